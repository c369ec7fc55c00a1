// x11_place.cpp: the geometry of a client window and its frame, for the X11
// backend (see x11_place.h): its manager's frame and the frame's border, its
// window gravity, its size hints, the shadow of a window that draws its own
// frame. It keeps two readings: the last that GetWindowRect made, and the
// gesture's window's. Start with x11_place_rect, which reads a window's
// rectangle, the size of a configure request about the frame's middle, and
// x11_place_fit, which turns a placement into the request.
#include "x11_place.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Xatom.h>

#include "x11_hints.h"
#include "x11_tree.h"

namespace vantrel {

static Display *x11_place_display;
static Window x11_place_root;
static Atom x11_place_gtk_extents;  // _GTK_FRAME_EXTENTS
static Atom x11_place_net_extents;  // _NET_FRAME_EXTENTS

static x11_place_reading x11_place_last;     // client None: the last reading failed
static x11_place_reading x11_place_gesture_reading; // client None: the gesture has no window
static int x11_place_stale;  // the gesture's window's hints or extents changed since
static int x11_place_gone;   // it, or its frame, has gone

int x11_place_longs(Window w, Atom property, Atom type, long *out, int most)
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
static int x11_place_extents(Window w, Atom property, long extents[4])
{
	if (x11_place_longs(w, property, XA_CARDINAL, extents, 4) == 4)
		return 1;
	memset(extents, 0, 4 * sizeof extents[0]);
	return 0;
}

// Reads what w asks of its size and the extents of the shadow that it draws
// itself (a client-side decorated window); none when it says nothing.
static void x11_place_read_client(Window w, x11_place_reading *r)
{
	long supplied;
	if (!XGetWMNormalHints(x11_place_display, w, &r->hints, &supplied))
		r->hints.flags = 0;
	x11_place_extents(w, x11_place_gtk_extents, r->extents);
}

// How far the point a configure request names lies from the frame's left
// (top) edge, given the frame's extents before and after the client.
static int x11_place_offset(int gravity_side, int before, int after)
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

// The rectangle has the size of a configure request on the client and the
// middle of the frame the user sees, so that MoveWindow with it asks for
// exactly the present placement and a resize takes the corner of the window
// as seen: what a manager does with the request's position depends on the
// client's window gravity and on the size of the frame it drew around it.
int x11_place_rect(Window w, RECT *rect)
{
	x11_place_reading *r = &x11_place_last;
	r->client = None;
	Window root, child;
	int x, y, fx, fy, cx, cy;
	unsigned width, height, border, fw, fh, fborder = 0, depth;
	if (!XGetGeometry(x11_place_display, w, &root, &x, &y, &width, &height, &border, &depth))
		return 0;
	if (!XTranslateCoordinates(x11_place_display, w, x11_place_root, 0, 0, &cx, &cy, &child))
		return 0;
	cx -= (int)border;  // the outer corner of the client's border
	cy -= (int)border;
	Window frame = x11_tree_frame_of(w);
	if (frame == w || !XGetGeometry(x11_place_display, frame, &root, &fx, &fy, &fw, &fh, &fborder, &depth)) {
		// no frame, or one gone since the tree last heard of it
		frame = w;
		fborder = 0;
		fx = cx;
		fy = cy;
		fw = width + 2 * border;
		fh = height + 2 * border;
	}
	r->extra_w = (int)fw - (int)width;
	r->extra_h = (int)fh - (int)height;
	if (frame == w)
		r->extra_w = r->extra_h = 0;
	fw += 2 * fborder;
	fh += 2 * fborder;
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
	if (frame != w && fborder == 0 && x11_place_extents(w, x11_place_net_extents, ne) && ne[0] <= left &&
	    ne[1] <= right && ne[2] <= top && ne[3] <= bottom) {
		vleft = (int)ne[0];
		vright = (int)ne[1];
		vtop = (int)ne[2];
		vbottom = (int)ne[3];
		vx = cx - vleft;
		vy = cy - vtop;
	}

	x11_place_read_client(w, r);
	int gravity = NorthWestGravity;
	if ((r->hints.flags & PWinGravity) && r->hints.win_gravity >= NorthWestGravity &&
	    r->hints.win_gravity <= StaticGravity)
		gravity = r->hints.win_gravity;
	// 0: reference on the frame's left (top) edge, 1: its middle,
	// 2: its right (bottom) edge, 3: the client itself (StaticGravity)
	// by gravity, ForgetGravity to StaticGravity: horizontal, vertical
	static const signed char sides[][2] = {
		{ 0, 0 }, { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 },
		{ 2, 1 }, { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 3 },
	};
	int hside = sides[gravity][0], vside = sides[gravity][1];
	// NOTE: a window that draws its own frame draws its shadow inside its X
	// window too; the user sees, and grabs, the frame within.
	const long *e = r->extents;
	rect->left = vx + x11_place_offset(hside, vleft, vright) + (int)e[0];
	rect->top = vy + x11_place_offset(vside, vtop, vbottom) + (int)e[2];
	rect->right = rect->left + (int)width - (int)(e[0] + e[1]);
	rect->bottom = rect->top + (int)height - (int)(e[2] + e[3]);
	r->client = w;
	r->frame = frame != w ? frame : None;
	r->border = (int)fborder;
	r->left = left;
	r->top = top;
	r->far_x = hside == 2 ? right - vright : 0;
	r->far_y = vside == 2 ? bottom - vbottom : 0;
	r->off_x = rect->left - (int)e[0] - fx;  // the request names the X window
	r->off_y = rect->top - (int)e[2] - fy;
	// NOTE: the point a request names is the frame's corner (with most
	// gravities), but the size is the client's: a rectangle so made has its
	// middle a title bar's height above the window's, and a resize from a
	// press in the client's upper half but below that middle took a bottom
	// corner (under kwin_x11, mutter and xfwm4, with title bars of 29 to 41
	// pixels). So the rectangle is moved to the middle of the frame that the
	// user sees, the size still the client's; the placement moves it back.
	int seen_l = cx - vleft + (int)e[0], seen_r = cx + (int)(width + 2 * border) + vright - (int)e[1];
	int seen_t = cy - vtop + (int)e[2], seen_b = cy + (int)(height + 2 * border) + vbottom - (int)e[3];
	r->shift_x = (seen_l + seen_r - rect->left - rect->right) / 2;
	r->shift_y = (seen_t + seen_b - rect->top - rect->bottom) / 2;
	rect->left += r->shift_x;
	rect->right += r->shift_x;
	rect->top += r->shift_y;
	rect->bottom += r->shift_y;
	r->gravity = gravity;
	r->start = *rect;
	r->client_box.left = cx;
	r->client_box.top = cy;
	r->client_box.right = cx + (int)(width + 2 * border);
	r->client_box.bottom = cy + (int)(height + 2 * border);
	return 1;
}

void x11_place_begin(Window w)
{
	x11_place_gesture_reading = x11_place_last;
	if (!w || x11_place_last.client != w)
		x11_place_gesture_reading.client = None;
	x11_place_stale = 0;
	x11_place_gone = 0;
}

const x11_place_reading *x11_place_gesture()
{
	return x11_place_gesture_reading.client && !x11_place_gone ? &x11_place_gesture_reading : NULL;
}

// Whether a resize from lo to hi of an axis keeps the far edge (right,
// bottom) where it was at the gesture's start, from start_lo to start_hi:
// the engine keeps the edge opposite the dragged one. Where the request
// keeps both (the pointer has not moved along the axis), the one that the
// pointer at p is further from, as the engine chose it; with a tie, the
// near one.
static int x11_place_keeps_far(int lo, int hi, int start_lo, int start_hi, const int *p)
{
	if (lo != start_lo || hi != start_hi)
		return lo != start_lo && hi == start_hi;
	return p && abs(*p - lo) < abs(*p - hi);
}

void x11_place_fit(int *x, int *y, int *width, int *height, const POINT *pointer)
{
	x11_place_reading *r = &x11_place_gesture_reading;
	if (!x11_place_gesture())
		return;
	if (x11_place_stale) {
		x11_place_stale = 0;
		x11_place_read_client(r->client, r);
	}
	// A resize is fitted here to the sizes the client takes, as a manager's
	// own resize fits it; the corner that the engine keeps where it was
	// stays. A move keeps the size, whatever the hints.
	const long *e = r->extents;
	const RECT s = r->start;
	if (*width != s.right - s.left || *height != s.bottom - s.top) {
		int ew = (int)(e[0] + e[1]), eh = (int)(e[2] + e[3]);
		int fw = *width + ew, fh = *height + eh;
		x11_hints_fit(&r->hints, &fw, &fh);
		fw -= ew;
		fh -= eh;
		if (x11_place_keeps_far(*x, *x + *width, s.left, s.right, pointer ? &pointer->x : NULL))
			*x = *x + *width - fw;
		if (x11_place_keeps_far(*y, *y + *height, s.top, s.bottom, pointer ? &pointer->y : NULL))
			*y = *y + *height - fh;
		*width = fw;
		*height = fh;
	}
	*x -= (int)e[0] + r->shift_x;
	*y -= (int)e[2] + r->shift_y;
	*width += (int)(e[0] + e[1]);
	*height += (int)(e[2] + e[3]);
}

int x11_place_event(const XEvent *ev)
{
	const x11_place_reading *r = &x11_place_gesture_reading;
	if (!r->client)
		return 0;
	if (ev->type == PropertyNotify && ev->xproperty.window == r->client &&
	    (ev->xproperty.atom == XA_WM_NORMAL_HINTS || ev->xproperty.atom == x11_place_gtk_extents)) {
		x11_place_stale = 1;
		return 1;
	}
	Window gone = ev->type == DestroyNotify ? ev->xdestroywindow.window
	            : ev->type == UnmapNotify ? ev->xunmap.window : None;
	if (gone && (gone == r->client || gone == r->frame))
		x11_place_gone = 1;
	return 0;
}

void x11_place_failed(XID w)
{
	const x11_place_reading *r = &x11_place_gesture_reading;
	if (r->client && (w == r->client || w == r->frame))
		x11_place_gone = 1;
}

void x11_place_start(Display *display, Window root)
{
	x11_place_display = display;
	x11_place_root = root;
	char *names[] = { (char *)"_GTK_FRAME_EXTENTS", (char *)"_NET_FRAME_EXTENTS" };
	Atom atoms[2];
	XInternAtoms(display, names, 2, False, atoms);
	x11_place_gtk_extents = atoms[0];
	x11_place_net_extents = atoms[1];
}

}  // namespace vantrel
