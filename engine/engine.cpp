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
int move_first;
int move_px, move_py;
int move_qx, move_qy;
int move_seen;
int move_ax, move_ay;
int move_bx, move_by;

// how far the pointer goes between the two marks of its recent way
static const int ENGINE_WAY = 64;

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
// Middles are kept doubled (twice the edge plus the size), so that one of
// an odd size is not rounded back onto the edge, where a tie goes to the
// monitor first in Windows' list.
static int engine_edge(int pt, int size, int start_size, int start_offset,
                       int middle2, int side, int mark)
{
	int edge = pt - engine_muldiv(start_offset, size, start_size);
	int back = 2 * (pt - mark);
	int least = middle2 + (side > 0 ? (back < 0 ? back : 0) : (back > 0 ? back : 0));
	int off = 2 * edge + size - least;
	if (side * off < 0)
		edge -= (off + (off > 0) - (off < 0)) / 2;
	return edge;
}

// Takes the change of scale to dpi that a placement made: its middle (cx,
// cy), doubled, from the middle of the one before it (px, py), with the
// pointer at (x, y) then. The edge it crossed lies on an axis its middle
// moved along, crossed the way it moved. An axis counts only where the
// pointer's recent way went at least half as far along it as along the
// other: a drift along the edge is not a crossing; on a diagonal way both
// count.
static void engine_crossed(int x, int y, int cx, int cy, int px, int py, uint32_t dpi)
{
	int dx = cx - px, dy = cy - py;
	int ux = abs(x - move_bx), uy = abs(y - move_by);
	move_sx = 2 * ux >= uy ? (dx > 0) - (dx < 0) : 0;
	move_sy = 2 * uy >= ux ? (dy > 0) - (dy < 0) : 0;
	move_cx = cx;
	move_cy = cy;
	move_mx = x;
	move_my = y;
	move_dpi = dpi;
	move_rescaled = 1;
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
			move_mx = move_ax = move_bx = pt.x;
			move_my = move_ay = move_by = pt.y;
			move_first = 1;
			move_seen = 0;
			move_px = move_qx = orig_rect.left + orig_rect.right;
			move_py = move_qy = orig_rect.top + orig_rect.bottom;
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
			// undo that: from the placement that changes the scale, the move
			// takes the window's own size, with the grabbed point in
			// proportion, and places it so at once, in the same step.
			int w0 = orig_rect.right - orig_rect.left;
			int h0 = orig_rect.bottom - orig_rect.top;
			if (move_first) {
				move_first = 0;
				move_dpi = GetDpiForWindow(orig_win);
			} else if (move_seen) {
				// NOTE: a placement is taken by the window's own thread, which
				// a busy program does late, so the scale looked up just after
				// it may still be the old place's. A window that has changed
				// scale since the last step's lookup saw none is seen so here,
				// before this step places it: the last placement made the
				// change, and this step's is the only one, at the window's own
				// size. Placing first at the start size would undo the
				// system's rescale, and the size read after it would be
				// either, as the program takes the placement or not yet.
				uint32_t seen = GetDpiForWindow(orig_win);
				if (seen && seen != move_dpi)
					engine_crossed(pmx, pmy, move_px, move_py, move_qx, move_qy, seen);
			}
			int x = pt.x - dmx, y = pt.y - dmy, w = w0, h = h0;
			if (move_rescaled) {
				RECT now;
				if (GetWindowRect(orig_win, &now)) {
					move_w = now.right - now.left;
					move_h = now.bottom - now.top;
				}
				w = move_w;
				h = move_h;
				x = engine_edge(pt.x, w, w0, dmx, move_cx, move_sx, move_mx);
				y = engine_edge(pt.y, h, h0, dmy, move_cy, move_sy, move_my);
			}
			MoveWindow(orig_win, x, y, w, h, TRUE);
			uint32_t dpi = GetDpiForWindow(orig_win);
			move_seen = dpi && dpi == move_dpi;
			if (dpi) {
				if (!move_dpi)
					move_dpi = dpi;
				if (abs(pt.x - move_ax) >= ENGINE_WAY || abs(pt.y - move_ay) >= ENGINE_WAY) {
					move_bx = move_ax;
					move_by = move_ay;
					move_ax = pt.x;
					move_ay = pt.y;
				}
				if (dpi != move_dpi) {
					engine_crossed(pt.x, pt.y, 2 * x + w, 2 * y + h, move_px, move_py, dpi);
					RECT now;
					if (GetWindowRect(orig_win, &now)) {
						move_w = now.right - now.left;
						move_h = now.bottom - now.top;
					}
					int x2 = engine_edge(pt.x, move_w, w0, dmx, move_cx, move_sx, move_mx);
					int y2 = engine_edge(pt.y, move_h, h0, dmy, move_cy, move_sy, move_my);
					if (x2 != x || y2 != y || move_w != w || move_h != h)
						MoveWindow(orig_win, x2, y2, move_w, move_h, TRUE);
					x = x2;
					y = y2;
					w = move_w;
					h = move_h;
				}
				move_qx = move_px;
				move_qy = move_py;
				move_px = 2 * x + w;
				move_py = 2 * y + h;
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
