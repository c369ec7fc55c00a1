// engine.cpp: the drag engine. Start reading at check_status(), which the
// main loop calls between sleeps: it samples the input by polling only, so
// the windows under the pointer still get every click.
#include <stdlib.h>

#include "engine.h"

namespace vantrel {

int omx, omy;
int dmx, dmy;
int pmx, pmy;
int moving, resizing;
HWND orig_win;
RECT orig_rect;
int res_dir;
uint32_t move_dpi;
int move_rescaled;
int move_w, move_h;
int move_cx, move_cy;
int move_sx, move_sy;
int move_mx, move_my;

static int key_down(int vk)
{
	return (GetKeyState(vk) & 0x8000) != 0;  // the toggle bit is not a level
}

// a * b / c rounded to the nearest integer, halves away from zero, as
// MulDiv does; a when c is 0
static int engine_muldiv(int a, int b, int c)
{
	if (!c)
		return a;
	int64_t p = (int64_t)a * b;
	if ((p < 0) != (c < 0))
		return (int)((p - c / 2) / c);
	return (int)((p + c / 2) / c);
}

// One axis of a move after a change of scale: the left (or top) edge of the
// window of that size, with the grab offset in proportion to it, unless that
// puts the window's middle back past the last change's middle on the side
// it came from (side), further than the pointer has gone back past where it
// was then (mark). Windows gives a window the scale of the monitor holding
// most of it, so the grabbed point under the pointer could flip it back.
static int engine_edge(int pt, int size, int start_size, int start_offset,
                       int middle, int side, int mark)
{
	int edge = pt - engine_muldiv(start_offset, size, start_size);
	int back = pt - mark;
	int least = middle + (side > 0 ? (back < 0 ? back : 0) : (back > 0 ? back : 0));
	int off = edge + size / 2 - least;
	if (side * off < 0)
		edge -= off;
	return edge;
}

HWND get_topmost(HWND win)
{
	while (win) {
		int32_t style = GetWindowLongA(win, GWL_STYLE);
		if (!(style & WS_CHILD))
			break;
		win = GetParent(win);
	}
	return win;
}

int get_res_dir(int x, int y, int left, int top, int right, int bottom)
{
	static const int dirs[2][2] = {
		{ DIR_NW, DIR_SW },
		{ DIR_NE, DIR_SE },
	};
	int horiz = abs(x - left) >= abs(x - right);
	int vert = abs(y - top) >= abs(y - bottom);
	return dirs[horiz][vert];
}

void check_status()
{
	POINT pt = { pmx, pmy };  // a failed read then counts as a still pointer

	GetCursorPos(&pt);
	if ((moving || resizing) && pt.x == pmx && pt.y == pmy)
		return;

	int mod_press = key_down(VK_LMENU);
	int left_press = key_down(VK_LBUTTON);
	int right_press = key_down(VK_RBUTTON);

	if (!moving && !resizing) {
		HWND win = get_topmost(WindowFromPoint(pt));
		if (mod_press && left_press != right_press) {
			orig_win = win;
			GetWindowRect(win, &orig_rect);
			omx = pt.x;
			omy = pt.y;
			dmx = pt.x - orig_rect.left;
			dmy = pt.y - orig_rect.top;
			moving = left_press;
			resizing = right_press;
			move_dpi = 0;
			move_rescaled = 0;
			move_w = orig_rect.right - orig_rect.left;
			move_h = orig_rect.bottom - orig_rect.top;
			move_sx = move_sy = 0;
			move_mx = pt.x;
			move_my = pt.y;
			if (resizing)
				res_dir = get_res_dir(pt.x, pt.y, orig_rect.left, orig_rect.top,
				                      orig_rect.right, orig_rect.bottom);
		}
	} else if (moving) {
		if (!mod_press || !left_press) {
			moving = 0;
		} else {
			// NOTE: Windows, or the window's program, resizes a window that
			// passes onto a monitor of another scale, and the start size would
			// undo that: from the step that sees the change, the move takes
			// the window's own size, with the grabbed point in proportion.
			uint32_t dpi = GetDpiForWindow(orig_win);
			if (!move_dpi)
				move_dpi = dpi;
			if (dpi && dpi != move_dpi) {
				int cx = engine_edge(pmx, move_w, orig_rect.right - orig_rect.left, dmx,
				                     move_cx, move_sx, move_mx) + move_w / 2;
				int cy = engine_edge(pmy, move_h, orig_rect.bottom - orig_rect.top, dmy,
				                     move_cy, move_sy, move_my) + move_h / 2;
				move_sx = (pmx > move_mx) - (pmx < move_mx);
				move_sy = (pmy > move_my) - (pmy < move_my);
				move_cx = cx;
				move_cy = cy;
				move_mx = pmx;
				move_my = pmy;
				move_dpi = dpi;
				move_rescaled = 1;
			}
			if (!move_rescaled) {
				MoveWindow(orig_win, pt.x - dmx, pt.y - dmy,
				           orig_rect.right - orig_rect.left,
				           orig_rect.bottom - orig_rect.top, TRUE);
			} else {
				RECT now;
				if (GetWindowRect(orig_win, &now)) {
					move_w = now.right - now.left;
					move_h = now.bottom - now.top;
				}
				MoveWindow(orig_win,
				           engine_edge(pt.x, move_w, orig_rect.right - orig_rect.left, dmx,
				                       move_cx, move_sx, move_mx),
				           engine_edge(pt.y, move_h, orig_rect.bottom - orig_rect.top, dmy,
				                       move_cy, move_sy, move_my),
				           move_w, move_h, TRUE);
			}
		}
	} else {
		if (!mod_press || !right_press) {
			resizing = 0;
		} else {
			int dx = pt.x - omx;
			int dy = pt.y - omy;
			int x = orig_rect.left;
			int y = orig_rect.top;
			if (res_dir == DIR_NW || res_dir == DIR_SW) {
				dx = -dx;
				x -= dx;
			}
			if (res_dir == DIR_NE || res_dir == DIR_NW) {
				dy = -dy;
				y -= dy;
			}
			MoveWindow(orig_win, x, y,
			           orig_rect.right - orig_rect.left + dx,
			           orig_rect.bottom - orig_rect.top + dy, TRUE);
		}
	}
	pmx = pt.x;
	pmy = pt.y;
}

}  // namespace vantrel
