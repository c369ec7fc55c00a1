// x11_place.cpp: where a client window is, and where a gesture puts it, for
// the X11 backend (see x11_place.h): its manager's frame, its window
// gravity, its size hints, the shadow of a window that draws its own frame,
// what the managers make of a request, and the moves that programs ask the
// manager for. Start with x11_place_rect, which reads a window's rectangle
// in the terms of a configure request, and x11_place_move, which asks for a
// new one.
#include "x11_place.h"

#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "x11_hints.h"
#include "x11_tree.h"

namespace vantrel {

static Display *x11_place_display;
static Window x11_place_root;

// the window that x11_place_rect read last, which a gesture then places:
// what it asks of its size, and the shadow it draws around its frame
static Window x11_placed;
static int x11_placed_stale;        // its hints or extents changed since
static XSizeHints x11_placed_hints;  // flags 0: none
static long x11_placed_extents[4];   // _GTK_FRAME_EXTENTS: left, right, top, bottom
static RECT x11_placed_last;         // its last placement, as the engine sees it
static RECT x11_placed_start;        // and where it was read

// NOTE: managers disagree on what the position of a configure request
// names. Some that give their frame an X border of its own take it inside
// that border (twm, evilwm), where others take it outside (fluxbox); fvwm
// takes the first request from another client for a window it has just
// mapped as the place of the client itself, not of its frame; icewm and
// pekwm take it as the frame's corner whatever the client's gravity; mutter
// now and then puts a SouthEast-gravity client's frame beyond the point by
// its invisible borders. What the first placement of a gesture does to the
// frame tells, from the ConfigureNotify that the tree selects anyway: that
// placement is then asked for again, and the later ones, corrected by it.
// Other offsets (a manager's snapping, say) are left alone.
static Window x11_placed_frame;      // None: the client is not in a frame
static int x11_frame_border;
static int x11_frame_left, x11_frame_top;     // the client's corner in the frame
static int x11_far_x, x11_far_y;              // invisible border beyond the gravity's edges
static int x11_frame_off_x, x11_frame_off_y;  // the rectangle's corner less the frame's
static int x11_first_x, x11_first_y;          // the gesture's first request
static int x11_first_fx, x11_first_fy;        // the frame's place before it
static long x11_first_configured;             // the frame's count of ConfigureNotify then; -1: learnt
static int x11_requests;                      // placements of this gesture so far
static int x11_quirk_x, x11_quirk_y;

// NOTE: a program may answer a press on its own title bar (Chromium's tab
// strip, a GTK header bar) by asking the manager for a move of its own
// (_NET_WM_MOVERESIZE, a message to the root that vantrel sees too, for it
// selects the root's substructure). The manager's move would then run beside
// the gesture, by its own reckoning from where it began: a step behind the
// pointer when the program asked after the pointer had moved and before the
// gesture's step had placed the window for that, a step ahead when it asked
// after that step with the place of its press. Some managers carry out no
// request while their move lasts (kwin), and when the button goes up each
// puts the window where its move says. So such a move of the gesture's
// window is cancelled (_NET_WM_MOVERESIZE_CANCEL) as soon as both the
// program's message and the gesture are seen, before the pointer goes on
// (the manager puts the window back where its move began, which shows once
// it has moved it), and again before each placement while the button is
// held: a manager may begin its move only once the pointer goes, and drop a
// cancel that comes before (xfwm4). For a manager that would go on (icewm,
// fvwm and pekwm take no cancel), a gesture that ends with its button, left
// Alt still held, is watched for a moment, and while its window's frame is
// seen anywhere but where the last request put it, that request is made
// again.
static int x11_start_held;              // the last step saw left Alt and one gesture button down
static Window x11_selfmove;             // a window whose program asked for a move, a button held since
static long x11_selfmove_data[3];       // what it sent: x, y, button
static int x11_gesture_live;            // its button is held, and it has placed x11_placed
static int x11_sent[4];                 // that last request: x, y, width, height
static int x11_expect_x, x11_expect_y;  // where it puts the frame
static int x11_frame_extra_w, x11_frame_extra_h;  // the frame's size less the client's
static long x11_watch_until;            // in ms of CLOCK_MONOTONIC; 0: no watch
static int x11_reasserted;
static Atom x11_frame_extents;
static Atom x11_net_frame_extents;
static Atom x11_net_wm_moveresize;

// NOTE: some managers keep a window that a configure request would take past
// the screen's edge on the screen, though their own drag lets it go there
// (kwin); they carry out _NET_MOVERESIZE_WINDOW from a pager as asked. So
// where the manager offers that message (_NET_SUPPORTED names it), a gesture
// asks for its placements with it, in the terms of a configure request: the
// client's own gravity and all four of x, y, width and height (fluxbox takes
// a size left out as the frame's). What the manager offers is read at the
// start of a gesture until a manager that offers it is found (one may set
// its list a moment after it has begun), and again once its check window is
// destroyed (another manager); the root's properties are not watched, since
// each window that comes or goes changes some.
static Atom x11_net_supported;
static Atom x11_net_supporting_wm_check;
static Atom x11_net_moveresize_window;
static int x11_manager_stale = 1;  // to be read at the next gesture
static Window x11_manager_check;   // the manager's check window; None: no such manager
static int x11_manager_moves;      // it offers _NET_MOVERESIZE_WINDOW
static int x11_placed_gravity;     // the placed client's window gravity, for the message

// A manager that carries out each request in turn, slower than the pointer
// moves, would fall further behind with each one it is sent before it has
// carried out the one before; so the sleep holds a step back a while for that
// (x11_place_waits), and the step takes the motions together. The frame's
// ConfigureNotify (the client's, without a frame) tells: it carries the serial
// of the last request that the server had taken when the move made it.
static unsigned long x11_awaited;  // that request's serial; 0: none awaited

// How far the point a configure request names lies from the frame's left
// (top) edge, given the frame's extents before and after the client.
static int x11_offset(int gravity_side, int before, int after)
{
	switch (gravity_side) {
	case 0:
		return 0;
	case 1:
		return (before + after) / 2;
	case 2:
		return before + after;
	default:
		return before;  // StaticGravity: the client's own corner
	}
}

// Reads up to most 32-bit items of w's property of that name and type into
// out; returns how many it has, 0 when it has none of that type.
static int x11_read_longs(Window w, Atom property, Atom type, long *out, int most)
{
	Atom got;
	int format, n = 0;
	unsigned long items, after;
	unsigned char *data = NULL;
	if (XGetWindowProperty(x11_place_display, w, property, 0, most, False, type, &got, &format, &items,
	                       &after, &data) == Success && got == type && format == 32 && data) {
		n = (int)items;
		memcpy(out, data, (size_t)n * sizeof out[0]);  // Xlib hands 32-bit items as longs
	}
	if (data)
		XFree(data);
	return n;
}

// Reads extents (left, right, top, bottom) from w's property of that name;
// returns 0, and leaves them 0, when it has none.
static int x11_read_extents(Window w, Atom property, long extents[4])
{
	if (x11_read_longs(w, property, XA_CARDINAL, extents, 4) == 4)
		return 1;
	memset(extents, 0, 4 * sizeof extents[0]);
	return 0;
}

// The window that w's property of that name holds; None when it has none.
static Window x11_read_window(Window w, Atom property)
{
	long window;
	return x11_read_longs(w, property, XA_WINDOW, &window, 1) == 1 ? (Window)window : None;
}

// Reads whether an EWMH manager runs (its check window names itself) and
// offers _NET_MOVERESIZE_WINDOW.
static void x11_read_manager()
{
	x11_manager_moves = 0;
	x11_manager_check = None;
	Window check = x11_read_window(x11_place_root, x11_net_supporting_wm_check);
	if (check && x11_read_window(check, x11_net_supporting_wm_check) == check)
		x11_manager_check = check;
	if (!x11_manager_check)
		return;
	static long offered[1024];
	int n = x11_read_longs(x11_place_root, x11_net_supported, XA_ATOM, offered, 1024);
	for (int i = 0; i < n; i++)
		if ((Atom)offered[i] == x11_net_moveresize_window)
			x11_manager_moves = 1;
	x11_manager_stale = !x11_manager_moves;
}

// Sends the root a message about w that the manager acts on, as EWMH has it.
static void x11_send_manager(Window w, Atom type, const long data[5])
{
	XEvent ev;
	memset(&ev, 0, sizeof ev);
	ev.xclient.type = ClientMessage;
	ev.xclient.window = w;
	ev.xclient.message_type = type;
	ev.xclient.format = 32;
	for (int i = 0; i < 5; i++)
		ev.xclient.data.l[i] = data[i];
	XSendEvent(x11_place_display, x11_place_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
	           &ev);
}

// Asks for the placed window at that place and size, in the terms of a
// configure request on it, as the manager best carries it out.
static void x11_request(int x, int y, int width, int height)
{
	if (x11_manager_moves && x11_placed_frame) {
		// the gravity, with x, y, width and height given, from a pager
		const long move[5] = { x11_placed_gravity | 0xf00 | 2 << 12, x, y, width, height };
		x11_send_manager(x11_placed, x11_net_moveresize_window, move);
	} else {
		XMoveResizeWindow(x11_place_display, x11_placed, x, y, (unsigned)width, (unsigned)height);
	}
	XFlush(x11_place_display);
}

// Cancels the move or resize of the manager's own that the program of the
// placed window asked for; a manager puts the window back where its move
// began, as far as it has gone.
static void x11_cancel_selfmove()
{
	const long cancel[5] = { x11_selfmove_data[0], x11_selfmove_data[1], 11,  // _NET_WM_MOVERESIZE_CANCEL
	                         x11_selfmove_data[2], 2 };                      // from the user
	x11_send_manager(x11_placed, x11_net_wm_moveresize, cancel);
	XFlush(x11_place_display);
}

// Reads what w asks of its size and the extents of the shadow that it draws
// itself (a client-side decorated window); none when it says nothing.
static void x11_read_placed(Window w)
{
	long supplied;
	x11_placed = w;
	x11_placed_stale = 0;
	if (!XGetWMNormalHints(x11_place_display, w, &x11_placed_hints, &supplied))
		x11_placed_hints.flags = 0;
	x11_read_extents(w, x11_frame_extents, x11_placed_extents);
}

// Whether a resize from lo to hi of an axis keeps the far edge (right,
// bottom) where it was at the gesture's start, from start_lo to start_hi:
// the engine keeps the edge opposite the dragged one. Where the request
// keeps both (the pointer has not moved along the axis), the one that the
// pointer at p is further from, as the engine chose it; with a tie, the
// near one.
static int x11_keeps_far(int lo, int hi, int start_lo, int start_hi, const int *p)
{
	if (lo != start_lo || hi != start_hi)
		return lo != start_lo && hi == start_hi;
	return p && abs(*p - lo) < abs(*p - hi);
}

// The rectangle is given in the terms of a configure request on the client,
// so that MoveWindow with it asks for exactly the present placement: what a
// manager does with the request's position depends on the client's window
// gravity and on the size of the frame it drew around it.
int x11_place_rect(Window w, RECT *rect)
{
	Window root, child;
	int x, y, fx, fy, cx, cy;
	unsigned width, height, border, fw, fh, fborder, depth;
	if (!XGetGeometry(x11_place_display, w, &root, &x, &y, &width, &height, &border, &depth))
		return 0;
	if (!XTranslateCoordinates(x11_place_display, w, x11_place_root, 0, 0, &cx, &cy, &child))
		return 0;
	cx -= (int)border;  // the outer corner of the client's border
	cy -= (int)border;
	Window frame = x11_tree_frame_of(w);
	if (frame == w || !XGetGeometry(x11_place_display, frame, &root, &fx, &fy, &fw, &fh, &fborder, &depth)) {
		fx = cx;
		fy = cy;
		fw = width + 2 * border;
		fh = height + 2 * border;
		x11_frame_extra_w = x11_frame_extra_h = 0;
	} else {
		x11_frame_extra_w = (int)fw - (int)width;
		x11_frame_extra_h = (int)fh - (int)height;
		fw += 2 * fborder;
		fh += 2 * fborder;
	}
	int left = cx - fx, top = cy - fy;
	int right = (int)fw - left - (int)(width + 2 * border);
	int bottom = (int)fh - top - (int)(height + 2 * border);

	// NOTE: a manager may make its frame window larger than the frame it
	// draws, by borders it keeps invisible for a resize to grab (mutter),
	// and tell the visible frame in _NET_FRAME_EXTENTS; the reference point
	// of a configure request is then on that frame. A frame window no larger
	// than those extents is the frame, and so is one with an X border, which
	// managers count in or leave out of them as they please.
	int vx = fx, vy = fy, vleft = left, vtop = top, vright = right, vbottom = bottom;
	long ne[4];
	if (frame != w && fborder == 0 && x11_read_extents(w, x11_net_frame_extents, ne) && ne[0] <= left &&
	    ne[1] <= right && ne[2] <= top && ne[3] <= bottom) {
		vleft = (int)ne[0];
		vright = (int)ne[1];
		vtop = (int)ne[2];
		vbottom = (int)ne[3];
		vx = cx - vleft;
		vy = cy - vtop;
	}

	x11_read_placed(w);
	if (x11_manager_stale)
		x11_read_manager();
	int gravity = NorthWestGravity;
	if ((x11_placed_hints.flags & PWinGravity) && x11_placed_hints.win_gravity >= NorthWestGravity &&
	    x11_placed_hints.win_gravity <= StaticGravity)
		gravity = x11_placed_hints.win_gravity;
	x11_placed_gravity = gravity;
	// 0: reference on the frame's left (top) edge, 1: its middle,
	// 2: its right (bottom) edge, 3: the client itself (StaticGravity)
	int hside = 0, vside = 0;
	switch (gravity) {
	case NorthGravity: hside = 1; break;
	case NorthEastGravity: hside = 2; break;
	case WestGravity: vside = 1; break;
	case CenterGravity: hside = 1; vside = 1; break;
	case EastGravity: hside = 2; vside = 1; break;
	case SouthWestGravity: vside = 2; break;
	case SouthGravity: hside = 1; vside = 2; break;
	case SouthEastGravity: hside = 2; vside = 2; break;
	case StaticGravity: hside = 3; vside = 3; break;
	}
	// NOTE: a window that draws its own frame draws its shadow inside its X
	// window too; the user sees, and grabs, the frame within.
	const long *e = x11_placed_extents;
	rect->left = vx + x11_offset(hside, vleft, vright) + (int)e[0];
	rect->top = vy + x11_offset(vside, vtop, vbottom) + (int)e[2];
	rect->right = rect->left + (int)width - (int)(e[0] + e[1]);
	rect->bottom = rect->top + (int)height - (int)(e[2] + e[3]);
	x11_placed_last = x11_placed_start = *rect;
	x11_placed_frame = frame != w ? frame : None;
	x11_frame_border = (int)fborder;
	x11_frame_left = left;
	x11_frame_top = top;
	x11_far_x = hside == 2 ? right - vright : 0;
	x11_far_y = vside == 2 ? bottom - vbottom : 0;
	x11_frame_off_x = rect->left - (int)e[0] - fx;  // the request names the X window
	x11_frame_off_y = rect->top - (int)e[2] - fy;
	x11_requests = 0;
	x11_quirk_x = x11_quirk_y = 0;
	x11_gesture_live = 0;
	x11_watch_until = 0;
	x11_awaited = 0;
	if (x11_selfmove == w)
		x11_cancel_selfmove();
	return 1;
}

// The correction of one axis: the frame's offset q from where the first
// request should have put it, when it is one of the readings that managers
// make of a request: the position taken inside or outside the frame's
// border; the client itself put at the point the request names (inset: the
// client's corner less that point), or the frame window's own corner (off:
// that point less the frame window's corner), as if every client had
// NorthWest gravity and no frame drawn smaller than its window; or the
// frame placed beyond the point by its invisible border on that side (far),
// as mutter now and then does with a SouthEast-gravity client. Else none.
static int x11_quirk(int q, int border, int inset, int off, int far)
{
	const int readings[] = { border, -border, -inset, off, far };
	for (int r : readings)
		if (r && q == r)
			return q;
	return 0;
}

// Learns the manager's reading of a configure request from where its frame
// went for the gesture's first one, once it has moved; a reading other than
// the one assumed makes that request again, corrected, so that the first
// step lands where the pointer says too. Only before the second request,
// whose answer the frame's place could also be.
static void x11_learn()
{
	int fx, fy;
	if (x11_requests != 1 || x11_first_configured < 0 ||
	    x11_tree_position(x11_placed_frame, &fx, &fy) <= x11_first_configured)
		return;
	// a restack (the raise on a press) also tells of the frame, not moved
	if (fx == x11_first_fx && fy == x11_first_fy)
		return;
	x11_first_configured = -1;
	x11_quirk_x = x11_quirk(fx + x11_frame_off_x - x11_first_x, x11_frame_border,
	                        x11_frame_left - x11_frame_off_x, x11_frame_off_x, x11_far_x);
	x11_quirk_y = x11_quirk(fy + x11_frame_off_y - x11_first_y, x11_frame_border,
	                        x11_frame_top - x11_frame_off_y, x11_frame_off_y, x11_far_y);
	if (!x11_quirk_x && !x11_quirk_y)
		return;
	x11_sent[0] -= x11_quirk_x;
	x11_sent[1] -= x11_quirk_y;
	x11_request(x11_sent[0], x11_sent[1], x11_sent[2], x11_sent[3]);
}

void x11_place_move(Window w, int x, int y, int width, int height, const POINT *pointer)
{
	if (w == x11_placed) {
		if (x11_placed_stale)
			x11_read_placed(w);
		// A resize is fitted here to the sizes the client takes, as a
		// manager's own resize fits it; the corner that the engine keeps
		// where it was stays. A move keeps the size, whatever the hints.
		const long *e = x11_placed_extents;
		const RECT s = x11_placed_start;
		if (width != s.right - s.left || height != s.bottom - s.top) {
			int ew = (int)(e[0] + e[1]), eh = (int)(e[2] + e[3]);
			int fw = width + ew, fh = height + eh;
			x11_hints_fit(&x11_placed_hints, &fw, &fh);
			fw -= ew;
			fh -= eh;
			if (x11_keeps_far(x, x + width, s.left, s.right, pointer ? &pointer->x : NULL))
				x = x + width - fw;
			if (x11_keeps_far(y, y + height, s.top, s.bottom, pointer ? &pointer->y : NULL))
				y = y + height - fh;
			width = fw;
			height = fh;
		}
		x11_placed_last.left = x;
		x11_placed_last.top = y;
		x11_placed_last.right = x + width;
		x11_placed_last.bottom = y + height;
		x -= (int)e[0];
		y -= (int)e[2];
		width += (int)(e[0] + e[1]);
		height += (int)(e[2] + e[3]);

		if (x11_requests == 0) {
			x11_first_configured = x11_placed_frame
				? x11_tree_position(x11_placed_frame, &x11_first_fx, &x11_first_fy) : -1;
			x11_first_x = x;
			x11_first_y = y;
		} else {
			x11_learn();
			x11_first_configured = -1;
		}
		x11_requests++;
		x11_expect_x = x11_placed_last.left - (int)e[0] - x11_frame_off_x;
		x11_expect_y = x11_placed_last.top - (int)e[2] - x11_frame_off_y;
		x -= x11_quirk_x;
		y -= x11_quirk_y;
	}
	// NOTE: X has no window narrower or lower than 1 pixel; a size the engine
	// computed below that is clamped here.
	if (width < 1)
		width = 1;
	if (height < 1)
		height = 1;
	// a request on the client, which the manager, if there is one, carries out;
	// the server repaints what it exposes
	if (w == x11_placed) {
		if (x11_selfmove == w)
			x11_cancel_selfmove();
		// (one that asks for the last again may change nothing, and tell nothing)
		if (!x11_gesture_live || x != x11_sent[0] || y != x11_sent[1] || width != x11_sent[2] ||
		    height != x11_sent[3])
			x11_awaited = NextRequest(x11_place_display);
		x11_sent[0] = x;
		x11_sent[1] = y;
		x11_sent[2] = width;
		x11_sent[3] = height;
		x11_gesture_live = 1;
		x11_watch_until = 0;
		x11_request(x, y, width, height);
		return;
	}
	XMoveResizeWindow(x11_place_display, w, x, y, (unsigned)width, (unsigned)height);
	XFlush(x11_place_display);
}

static long x11_now_ms()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Starts the watch when the gesture's button goes up, ends the gesture when
// left Alt does first (the program's own move that may go on is the user's
// then), and makes the last request again where the frame went elsewhere,
// until a button goes down again.
void x11_place_step(unsigned mask, int alt_up)
{
	const int watch_ms = 500, most = 3;
	x11_learn();
	x11_start_held = !alt_up && !(mask & Button1Mask) != !(mask & Button3Mask);
	if (!(mask & (Button1Mask | Button2Mask | Button3Mask)))
		x11_selfmove = None;
	if (x11_gesture_live) {
		if (!(mask & (Button1Mask | Button3Mask))) {
			x11_gesture_live = 0;
			x11_watch_until = x11_now_ms() + watch_ms;
			x11_reasserted = 0;
		} else if (alt_up) {
			x11_gesture_live = 0;
		}
	}
	if (!x11_watch_until)
		return;
	// a button down again is the user's next act, which may be a move of the
	// manager's own
	if (x11_now_ms() > x11_watch_until || x11_reasserted >= most ||
	    (mask & (Button1Mask | Button2Mask | Button3Mask))) {
		x11_watch_until = 0;
		return;
	}
	int fx, fy, fw, fh;
	Window frame = x11_placed_frame ? x11_placed_frame : x11_placed;
	if (x11_tree_geometry(frame, &fx, &fy, &fw, &fh) < 0 ||
	    (fx == x11_expect_x && fy == x11_expect_y && fw == x11_sent[2] + x11_frame_extra_w &&
	     fh == x11_sent[3] + x11_frame_extra_h))
		return;
	x11_request(x11_sent[0], x11_sent[1], x11_sent[2], x11_sent[3]);
	x11_reasserted++;
}

void x11_place_start(Display *display, Window root)
{
	x11_place_display = display;
	x11_place_root = root;
	char *names[] = { (char *)"_GTK_FRAME_EXTENTS", (char *)"_NET_FRAME_EXTENTS",
	                  (char *)"_NET_WM_MOVERESIZE", (char *)"_NET_SUPPORTED",
	                  (char *)"_NET_SUPPORTING_WM_CHECK", (char *)"_NET_MOVERESIZE_WINDOW" };
	Atom atoms[6];
	XInternAtoms(display, names, 6, False, atoms);
	x11_frame_extents = atoms[0];
	x11_net_frame_extents = atoms[1];
	x11_net_wm_moveresize = atoms[2];
	x11_net_supported = atoms[3];
	x11_net_supporting_wm_check = atoms[4];
	x11_net_moveresize_window = atoms[5];
}

int x11_place_waits()
{
	return x11_awaited != 0;
}

int x11_place_event(const XEvent *ev)
{
	if (ev->type == ConfigureNotify && x11_awaited && ev->xconfigure.serial >= x11_awaited &&
	    ev->xconfigure.window == (x11_placed_frame ? x11_placed_frame : x11_placed))
		x11_awaited = 0;
	if (ev->type == ClientMessage && ev->xclient.message_type == x11_net_wm_moveresize) {
		if (ev->xclient.data.l[2] != 11) {  // a move or resize begun, not a cancel
			x11_selfmove = ev->xclient.window;
			for (int i = 0; i < 2; i++)
				x11_selfmove_data[i] = ev->xclient.data.l[i];
			x11_selfmove_data[2] = ev->xclient.data.l[3];
			if (x11_start_held && x11_selfmove == x11_placed)
				x11_cancel_selfmove();
		}
		return 1;
	}
	if (ev->type == DestroyNotify && x11_manager_check && ev->xdestroywindow.window == x11_manager_check)
		x11_manager_stale = 1;
	if (ev->type == PropertyNotify && ev->xproperty.window == x11_placed &&
	    (ev->xproperty.atom == XA_WM_NORMAL_HINTS || ev->xproperty.atom == x11_frame_extents)) {
		x11_placed_stale = 1;
		return 1;
	}
	// a window gone or hidden ends the watch: its id may come back as
	// another program's window
	Window gone = ev->type == DestroyNotify ? ev->xdestroywindow.window
	            : ev->type == UnmapNotify ? ev->xunmap.window : None;
	if (gone && (gone == x11_placed || gone == x11_placed_frame)) {
		x11_gesture_live = 0;
		x11_watch_until = 0;
		x11_awaited = 0;
	}
	return 0;
}

}  // namespace vantrel
