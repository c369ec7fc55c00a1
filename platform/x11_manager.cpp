// x11_manager.cpp: the X11 backend's dealings with the window manager (see
// x11_manager.h): what it offers, its reading of a configure request, learnt
// from the gesture's first one (the table x11_manager_readings), and the
// requests that place the gesture's window, held back while the manager is
// behind. Start with x11_manager_place.
#include "x11_manager.h"

#include <string.h>

#include <X11/Xatom.h>

#include "x11_clock.h"
#include "x11_place.h"
#include "x11_tree.h"

namespace vantrel {

enum { X11_MANAGER_SUPPORTED, X11_MANAGER_CHECK, X11_MANAGER_MOVERESIZE_WINDOW, X11_MANAGER_ATOMS };

static Display *x11_manager_display;
static Window x11_manager_root;
static Atom x11_manager_atoms[X11_MANAGER_ATOMS];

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
static struct {
	int stale;     // to be read at the next gesture
	Window check;  // the manager's check window; None: no such manager
	int moves;     // it offers _NET_MOVERESIZE_WINDOW
} x11_manager_offers = { 1, None, 0 };

// NOTE: managers disagree on what the position of a configure request
// names. What the first placement of a gesture does to the frame tells, from
// the ConfigureNotify that the tree selects anyway: the frame's offset on
// each axis from where the request should have put it is matched against
// the readings below, and the first that gives it is taken; that placement
// is then asked for again, and the later ones, corrected by it. Other
// offsets (a manager's snapping, say) are left alone. Each reading's offset
// is a sum of what the axis has: the frame's X border, the client's corner
// in the frame less the point that the request names (inset), that point
// less the frame window's corner (off), and the invisible border beyond the
// gravity's far edge (far).
static const struct {
	signed char border, inset, off, far;
} x11_manager_readings[] = {
	{ 1, 0, 0, 0 },   // inside the frame's X border: twm, evilwm
	{ -1, 0, 0, 0 },  // outside it: fluxbox
	{ 0, -1, 0, 0 },  // the client itself at the point: fvwm, for another client's first request
	                  // about a window it has just mapped
	{ 0, 0, 1, 0 },   // the frame window's own corner, whatever the gravity: icewm, pekwm
	{ 0, 0, 0, 1 },   // the frame beyond the point by its invisible border: mutter 43, now and then,
	                  // with a SouthEast-gravity client
};

// NOTE: mutter 48, once it has mapped a window of SouthEast gravity
// elsewhere than asked, puts its frame beyond the point that a request names
// by (10, 10), less than its invisible borders on those sides (14 and 17,
// the shadow that its frames client, mutter-x11-frames, draws): so an offset
// the same on both axes, beyond the point and within the invisible borders
// on the gravity's far sides, is a reading too.
static int x11_manager_beyond(int qx, int qy, int far_x, int far_y)
{
	return qx == qy && qx > 0 && qx <= far_x && qy <= far_y;
}

// what this gesture has learnt of the manager's reading
static struct {
	int requests;                 // placements of this gesture so far
	int first_x, first_y;         // its first request
	int first_fx, first_fy;       // the frame's place before it
	long first_configured;        // the frame's count of ConfigureNotify then; -1: learnt
	int quirk_x, quirk_y;         // the correction learnt
} x11_manager_learnt;

// A manager that carries out each request in turn, slower than the pointer
// moves, would fall further behind with each one it is sent before it has
// carried out the one before; so the sleep holds a step back a while for that
// (x11_manager_waits), and the step takes the motions together. The frame's
// ConfigureNotify (the client's, without a frame) tells: it carries the serial
// of the last request that the server had taken when the move made it. A
// request refused (an error for its serial), or one that the manager drops,
// never tells: the first is awaited no more, the second not past a bound.
static struct {
	int sent[4];                // the last request: x, y, width, height
	int expect_x, expect_y;     // where it puts the frame
	unsigned long awaited;      // its serial, while awaited; 0: none
	long awaited_ms;            // when it was made, in ms of CLOCK_MONOTONIC
	int before[4];              // where the request before it puts the frame: x, y, width, height
} x11_manager_request;

const long X11_MANAGER_AWAIT_MS = 100;

// Reads whether an EWMH manager runs (its check window names itself) and
// offers _NET_MOVERESIZE_WINDOW.
static void x11_manager_read_offers()
{
	long check = None, self = None;
	Atom check_atom = x11_manager_atoms[X11_MANAGER_CHECK];
	x11_manager_offers.moves = 0;
	x11_manager_offers.check = None;
	if (x11_place_longs(x11_manager_root, check_atom, XA_WINDOW, &check, 1) == 1 && check &&
	    x11_place_longs((Window)check, check_atom, XA_WINDOW, &self, 1) == 1 && self == check)
		x11_manager_offers.check = (Window)check;
	if (!x11_manager_offers.check)
		return;
	static long offered[1024];
	int n = x11_place_longs(x11_manager_root, x11_manager_atoms[X11_MANAGER_SUPPORTED], XA_ATOM, offered, 1024);
	for (int i = 0; i < n; i++)
		if ((Atom)offered[i] == x11_manager_atoms[X11_MANAGER_MOVERESIZE_WINDOW])
			x11_manager_offers.moves = 1;
	x11_manager_offers.stale = !x11_manager_offers.moves;
}

void x11_manager_send(Window w, Atom type, const long data[5])
{
	XEvent ev;
	memset(&ev, 0, sizeof ev);
	ev.xclient.type = ClientMessage;
	ev.xclient.window = w;
	ev.xclient.message_type = type;
	ev.xclient.format = 32;
	for (int i = 0; i < 5; i++)
		ev.xclient.data.l[i] = data[i];
	XSendEvent(x11_manager_display, x11_manager_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
	           &ev);
	XFlush(x11_manager_display);
}

// Asks for the gesture's window r at that place and size, in the terms of a
// configure request on it, as the manager best carries it out.
static void x11_manager_ask(const x11_place_reading *r, int x, int y, int width, int height)
{
	if (x11_manager_offers.moves && r->frame) {
		// the gravity, with x, y, width and height given, from a pager
		const long move[5] = { r->gravity | 0xf00 | 2 << 12, x, y, width, height };
		x11_manager_send(r->client, x11_manager_atoms[X11_MANAGER_MOVERESIZE_WINDOW], move);
		return;
	}
	XMoveResizeWindow(x11_manager_display, r->client, x, y, (unsigned)width, (unsigned)height);
	XFlush(x11_manager_display);
}

void x11_manager_begin()
{
	if (x11_manager_offers.stale)
		x11_manager_read_offers();
	memset(&x11_manager_learnt, 0, sizeof x11_manager_learnt);
	memset(&x11_manager_request, 0, sizeof x11_manager_request);
}

// The correction of one axis: the frame's offset q from where the first
// request should have put it, when one of the readings gives it; else none.
static int x11_manager_reading(int q, int border, int inset, int off, int far)
{
	for (const auto &r : x11_manager_readings) {
		int offset = r.border * border + r.inset * inset + r.off * off + r.far * far;
		if (offset && q == offset)
			return q;
	}
	return 0;
}

void x11_manager_step()
{
	// only before the second request, whose answer the frame's place could
	// also be
	const x11_place_reading *r = x11_place_gesture();
	int fx, fy;
	if (!r || x11_manager_learnt.requests != 1 || x11_manager_learnt.first_configured < 0 ||
	    x11_tree_position(r->frame, &fx, &fy) <= x11_manager_learnt.first_configured)
		return;
	// a restack (the raise on a press) also tells of the frame, not moved
	if (fx == x11_manager_learnt.first_fx && fy == x11_manager_learnt.first_fy)
		return;
	x11_manager_learnt.first_configured = -1;
	int raw_x = fx + r->off_x - x11_manager_learnt.first_x, raw_y = fy + r->off_y - x11_manager_learnt.first_y;
	int qx = x11_manager_reading(raw_x, r->border, r->left - r->off_x, r->off_x, r->far_x);
	int qy = x11_manager_reading(raw_y, r->border, r->top - r->off_y, r->off_y, r->far_y);
	if (!qx && !qy && x11_manager_beyond(raw_x, raw_y, r->far_x, r->far_y)) {
		qx = raw_x;
		qy = raw_y;
	}
	x11_manager_learnt.quirk_x = qx;
	x11_manager_learnt.quirk_y = qy;
	if (!qx && !qy)
		return;
	int *sent = x11_manager_request.sent;
	sent[0] -= qx;
	sent[1] -= qy;
	x11_manager_ask(r, sent[0], sent[1], sent[2], sent[3]);
}

void x11_manager_place(int x, int y, int width, int height)
{
	const x11_place_reading *r = x11_place_gesture();
	if (!r)
		return;
	if (x11_manager_learnt.requests == 0) {
		x11_manager_learnt.first_configured =
			r->frame ? x11_tree_position(r->frame, &x11_manager_learnt.first_fx, &x11_manager_learnt.first_fy)
			         : -1;
		x11_manager_learnt.first_x = x;
		x11_manager_learnt.first_y = y;
	} else {
		x11_manager_step();
		x11_manager_learnt.first_configured = -1;
	}
	if (x11_manager_learnt.requests) {
		int *before = x11_manager_request.before;
		before[0] = x11_manager_request.expect_x;
		before[1] = x11_manager_request.expect_y;
		before[2] = x11_manager_request.sent[2] + r->extra_w;
		before[3] = x11_manager_request.sent[3] + r->extra_h;
	}
	x11_manager_request.expect_x = x - r->off_x;
	x11_manager_request.expect_y = y - r->off_y;
	x -= x11_manager_learnt.quirk_x;
	y -= x11_manager_learnt.quirk_y;
	// NOTE: X has no window narrower or lower than 1 pixel; a size the engine
	// computed below that is clamped here.
	if (width < 1)
		width = 1;
	if (height < 1)
		height = 1;
	// (one that asks for the last again may change nothing, and tell nothing)
	int *sent = x11_manager_request.sent;
	if (!x11_manager_learnt.requests || x != sent[0] || y != sent[1] || width != sent[2] || height != sent[3]) {
		x11_manager_request.awaited = NextRequest(x11_manager_display);
		x11_manager_request.awaited_ms = x11_clock_ms();
	}
	x11_manager_learnt.requests++;
	sent[0] = x;
	sent[1] = y;
	sent[2] = width;
	sent[3] = height;
	x11_manager_ask(r, x, y, width, height);
}

int x11_manager_again()
{
	const x11_place_reading *r = x11_place_gesture();
	const int *sent = x11_manager_request.sent;
	if (!r || !x11_manager_learnt.requests)
		return 0;
	x11_manager_ask(r, sent[0], sent[1], sent[2], sent[3]);
	return 1;
}

int x11_manager_carried_out(int x, int y, int width, int height)
{
	const x11_place_reading *r = x11_place_gesture();
	const int *sent = x11_manager_request.sent;
	return !r || (x == x11_manager_request.expect_x && y == x11_manager_request.expect_y &&
	              width == sent[2] + r->extra_w && height == sent[3] + r->extra_h);
}

int x11_manager_asked(int x, int y, int width, int height)
{
	const int *before = x11_manager_request.before;
	return x11_manager_carried_out(x, y, width, height) ||
	       (x11_manager_learnt.requests > 1 && x == before[0] && y == before[1] && width == before[2] &&
	        height == before[3]);
}

int x11_manager_waits()
{
	if (x11_manager_request.awaited &&
	    (!x11_place_gesture() || x11_clock_ms() - x11_manager_request.awaited_ms > X11_MANAGER_AWAIT_MS))
		x11_manager_request.awaited = 0;
	return x11_manager_request.awaited != 0;
}

void x11_manager_event(const XEvent *ev)
{
	const x11_place_reading *r = x11_place_gesture();
	if (ev->type == ConfigureNotify && x11_manager_request.awaited && r &&
	    ev->xconfigure.serial >= x11_manager_request.awaited &&
	    ev->xconfigure.window == (r->frame ? r->frame : r->client))
		x11_manager_request.awaited = 0;
	if (ev->type == DestroyNotify && x11_manager_offers.check &&
	    ev->xdestroywindow.window == x11_manager_offers.check)
		x11_manager_offers.stale = 1;
}

void x11_manager_failed(unsigned long serial)
{
	if (serial == x11_manager_request.awaited)
		x11_manager_request.awaited = 0;
}

void x11_manager_start(Display *display, Window root)
{
	x11_manager_display = display;
	x11_manager_root = root;
	char *names[] = { (char *)"_NET_SUPPORTED", (char *)"_NET_SUPPORTING_WM_CHECK",
	                  (char *)"_NET_MOVERESIZE_WINDOW" };
	XInternAtoms(display, names, X11_MANAGER_ATOMS, False, x11_manager_atoms);
}

}  // namespace vantrel
