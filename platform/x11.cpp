// x11.cpp: the boundary over Xlib, for X11 desktops with or without a
// window manager. The display is opened by the first call, so that the
// command line is read before anything can fail here. Start with
// GetCursorPos and WindowFromPoint.
//
// Round trips are what a poll step costs, so a step asks the server one
// thing only: where the pointer is, over which child of the root, and which
// buttons and modifiers are down. The rest is kept from events: the window
// tree (x11_tree.cpp), and the keys held, from the raw key events of the
// XInput2 extension. Without that extension the keymap is asked for instead,
// while an Alt modifier is held.
#include "platform.h"  // before Xlib, whose macros are not ours

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "x11_tree.h"

namespace vantrel {

static Display *x11_display;
static Window x11_root;
static Atom x11_wm_state;
static volatile sig_atomic_t x11_signalled;
static volatile sig_atomic_t x11_quit_by_message;  // the loop will see x11_signalled
static sigset_t x11_unblocked;

// keyboard: the keycodes of Alt_L and the modifier bit they set
static KeyCode x11_alt_codes[8];
static int x11_nalt_codes;
static unsigned x11_alt_mask;  // 0: Alt_L is no modifier, so look at the keys alone
static int x11_xi_opcode;      // the XInput2 extension's events; 0: none
static char x11_keys[32];      // the keys down, kept from raw key events
static int x11_xkb_event = -1; // the XKB extension's event type, if it has one

// the window that the last GetWindowRect read, which a gesture then places:
// what it asks of its size, and the shadow it draws around its frame
static Window x11_placed;
static int x11_placed_stale;        // its hints or extents changed since
static XSizeHints x11_placed_hints;  // flags 0: none
static long x11_placed_extents[4];   // _GTK_FRAME_EXTENTS: left, right, top, bottom
static RECT x11_placed_last;         // its last placement, as the engine sees it

// NOTE: managers disagree on what the position of a configure request
// names. Some that give their frame an X border of its own take it inside
// that border (twm, evilwm), where others take it outside (fluxbox); fvwm
// takes the first request from another client for a window it has just
// mapped as the place of the client itself, not of its frame. What the
// first placement of a gesture does to the frame tells, from the
// ConfigureNotify that the tree selects anyway; the later placements of the
// gesture are corrected by it. Other offsets (a manager's snapping, say)
// are left alone.
static Window x11_placed_frame;      // None: the client is not in a frame
static int x11_frame_border;
static int x11_frame_left, x11_frame_top;     // the client's corner in the frame
static int x11_frame_off_x, x11_frame_off_y;  // the rectangle's corner less the frame's
static int x11_first_x, x11_first_y;          // the gesture's first request
static long x11_first_configured;             // the frame's count of ConfigureNotify before it
static int x11_requests;                      // placements of this gesture so far
static int x11_quirk_x, x11_quirk_y;

// NOTE: a program may answer a press on its own title bar (Chromium's tab
// strip, a GTK header bar) by asking the manager for a move of its own
// (_NET_WM_MOVERESIZE). The manager's move then runs beside the gesture, by
// its own reckoning from where it began, and when the button goes up it
// puts the window there. So a gesture that ends with its button, left Alt
// still held, is watched for a moment, and while its window's frame is seen
// anywhere but where the last request put it, that request is made again.
static int x11_gesture_live;            // its button is held, and it has placed x11_placed
static int x11_sent[4];                 // that last request: x, y, width, height
static int x11_expect_x, x11_expect_y;  // where it puts the frame
static int x11_frame_extra_w, x11_frame_extra_h;  // the frame's size less the client's
static long x11_watch_until;            // in ms of CLOCK_MONOTONIC; 0: no watch
static int x11_reasserted;
static Atom x11_frame_extents;
static Atom x11_net_frame_extents;

// what this step has learnt; cleared by every pointer read
static int x11_pointer_valid;
static POINT x11_pointer;
static Window x11_pointer_child;
static unsigned x11_pointer_mask;
static unsigned x11_mask_used;  // which keys have read the mask already
static int x11_step_looked_up;  // the window under the pointer was looked up

static HWND x11_hwnd(Window w)
{
	return (HWND)(uintptr_t)w;
}

static Window x11_window(HWND win)
{
	return (Window)(uintptr_t)win;
}

// NOTE: there is no way to check that another client's window still exists
// before touching it, so a window that vanishes in the middle of a step is
// bound to cause BadWindow (or BadDrawable, BadMatch) errors. They, and any
// other error from a request about someone else's window, are ignored: the
// request did nothing, and the engine tests no result.
static int x11_error_handler(Display *, XErrorEvent *)
{
	return 0;
}

static int x11_io_error_handler(Display *d)
{
	fprintf(stderr, "vantrel: lost the connection to display %s\n", DisplayString(d));
	exit(1);
}

// NOTE: until the loop can take a quit message, which needs the display
// opened first (and a server may be slow to answer), a signal ends the
// process at once: nothing is held yet that needs releasing.
static void x11_signal_handler(int)
{
	if (!x11_quit_by_message)
		_exit(0);
	x11_signalled = 1;
}

// Installs the handlers; runs before main, so that no signal once main has
// begun meets the default action.
static int x11_catch_signals()
{
	struct sigaction sa;
	memset(&sa, 0, sizeof sa);
	sa.sa_handler = x11_signal_handler;
	sigemptyset(&sa.sa_mask);
	sigaction(SIGINT, &sa, NULL);
	sigaction(SIGTERM, &sa, NULL);
	sigaction(SIGHUP, &sa, NULL);
	// a write to a server that has just gone must fail with EPIPE, so that
	// Xlib takes it as a lost connection, rather than end the process silently
	sa.sa_handler = SIG_IGN;
	sigaction(SIGPIPE, &sa, NULL);
	return 0;
}

static int x11_signals_caught = x11_catch_signals();

static void x11_read_keyboard()
{
	int min, max, per;
	x11_nalt_codes = 0;
	x11_alt_mask = 0;
	XDisplayKeycodes(x11_display, &min, &max);
	KeySym *syms = XGetKeyboardMapping(x11_display, (KeyCode)min, max - min + 1, &per);
	if (syms) {
		for (int code = min; code <= max && x11_nalt_codes < 8; code++)
			for (int i = 0; i < per; i++)
				if (syms[(code - min) * per + i] == XK_Alt_L) {
					x11_alt_codes[x11_nalt_codes++] = (KeyCode)code;
					break;
				}
		XFree(syms);
	}
	XModifierKeymap *mods = XGetModifierMapping(x11_display);
	if (mods) {
		for (int m = 0; m < 8; m++)
			for (int i = 0; i < mods->max_keypermod; i++)
				for (int j = 0; j < x11_nalt_codes; j++)
					if (mods->modifiermap[m * mods->max_keypermod + i] == x11_alt_codes[j])
						x11_alt_mask |= 1u << m;
		XFreeModifiermap(mods);
	}
	if (x11_xi_opcode)
		XQueryKeymap(x11_display, x11_keys);  // the raw events go on from here
}

// Asks for the raw key presses and releases on the root, which the server
// sends whoever has the keyboard grabbed; leaves x11_xi_opcode 0 without
// XInput 2.2.
static void x11_select_raw_keys()
{
	int event, error, major = 2, minor = 2;
	if (!XQueryExtension(x11_display, "XInputExtension", &x11_xi_opcode, &event, &error) ||
	    XIQueryVersion(x11_display, &major, &minor) != Success || major * 10 + minor < 22) {
		x11_xi_opcode = 0;
		return;
	}
	unsigned char bits[XIMaskLen(XI_LASTEVENT)];
	memset(bits, 0, sizeof bits);
	XISetMask(bits, XI_RawKeyPress);
	XISetMask(bits, XI_RawKeyRelease);
	XIEventMask mask;
	mask.deviceid = XIAllMasterDevices;
	mask.mask_len = sizeof bits;
	mask.mask = bits;
	XISelectEvents(x11_display, x11_root, &mask, 1);
}

static void x11_raw_key(XEvent *ev)
{
	if (!XGetEventData(x11_display, &ev->xcookie))
		return;
	const XIRawEvent *raw = (const XIRawEvent *)ev->xcookie.data;
	int code = raw->detail;
	if (code > 0 && code < 256) {
		if (ev->xcookie.evtype == XI_RawKeyPress)
			x11_keys[code / 8] |= (char)(1 << (code % 8));
		else if (ev->xcookie.evtype == XI_RawKeyRelease)
			x11_keys[code / 8] &= (char)~(1 << (code % 8));
	}
	XFreeEventData(x11_display, &ev->xcookie);
}

// Opens the display on first use; may call exit.
static void x11_open()
{
	if (x11_display)
		return;
	// before the connection, which a server that goes away can break already
	XSetErrorHandler(x11_error_handler);
	XSetIOErrorHandler(x11_io_error_handler);
	x11_display = XOpenDisplay(NULL);
	if (!x11_display) {
		const char *name = XDisplayName(NULL);
		fprintf(stderr, "vantrel: cannot open display %s\n", *name ? name : "(DISPLAY is not set)");
		exit(1);
	}
	// NOTE: in a Wayland session this display is XWayland's, which holds only
	// the windows of X11 programs; the others are out of reach, and the user
	// would not know why they do not move.
	const char *session = getenv("XDG_SESSION_TYPE");
	const char *wayland = getenv("WAYLAND_DISPLAY");
	if ((session && !strcmp(session, "wayland")) || (wayland && *wayland))
		fprintf(stderr, "vantrel: a Wayland session: only X11 programs' windows (through XWayland) can be moved\n");
	x11_root = DefaultRootWindow(x11_display);
	x11_wm_state = XInternAtom(x11_display, "WM_STATE", False);
	x11_frame_extents = XInternAtom(x11_display, "_GTK_FRAME_EXTENTS", False);
	x11_net_frame_extents = XInternAtom(x11_display, "_NET_FRAME_EXTENTS", False);
	x11_select_raw_keys();
	// NOTE: a server with XKB tells of a new keymap to clients that use XKB
	// (as Xlib does once it has read the keymap) with XkbMapNotify, not
	// always with the core MappingNotify; ask for it.
	int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
	if (XkbQueryExtension(x11_display, &opcode, &x11_xkb_event, &error, &major, &minor))
		XkbSelectEvents(x11_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
	x11_read_keyboard();
	x11_tree_start(x11_display, x11_root, x11_wm_state);

	// NOTE: from here the signals stay blocked except inside Sleep, so one
	// that comes between the queue check and the sleep still cuts the sleep
	// short; one that came before is taken there too.
	sigset_t block;
	sigemptyset(&block);
	sigaddset(&block, SIGINT);
	sigaddset(&block, SIGTERM);
	sigaddset(&block, SIGHUP);
	sigprocmask(SIG_BLOCK, &block, &x11_unblocked);
	sigdelset(&x11_unblocked, SIGINT);
	sigdelset(&x11_unblocked, SIGTERM);
	sigdelset(&x11_unblocked, SIGHUP);
	x11_quit_by_message = 1;
}

static void x11_forget_step()
{
	x11_pointer_valid = 0;
	x11_mask_used = 0;
	x11_step_looked_up = 0;
}

// Whether a keycode of Alt_L is down, as the raw key events tell.
static int x11_alt_held()
{
	for (int i = 0; i < x11_nalt_codes; i++)
		if (x11_keys[x11_alt_codes[i] / 8] & (1 << (x11_alt_codes[i] % 8)))
			return 1;
	return 0;
}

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

// Reads extents (left, right, top, bottom) from w's property of that name;
// returns 0, and leaves them 0, when it has none.
static int x11_read_extents(Window w, Atom property, long extents[4])
{
	memset(extents, 0, 4 * sizeof extents[0]);
	Atom type;
	int format, found = 0;
	unsigned long n, after;
	unsigned char *data = NULL;
	if (XGetWindowProperty(x11_display, w, property, 0, 4, False, XA_CARDINAL, &type, &format,
	                       &n, &after, &data) == Success && type == XA_CARDINAL &&
	    format == 32 && n == 4) {
		memcpy(extents, data, 4 * sizeof extents[0]);
		found = 1;
	}
	if (data)
		XFree(data);
	return found;
}

// Reads what w asks of its size and the extents of the shadow that it draws
// itself (a client-side decorated window); none when it says nothing.
static void x11_read_placed(Window w)
{
	long supplied;
	x11_placed = w;
	x11_placed_stale = 0;
	if (!XGetWMNormalHints(x11_display, w, &x11_placed_hints, &supplied))
		x11_placed_hints.flags = 0;
	x11_read_extents(w, x11_frame_extents, x11_placed_extents);
}

// The size nearest to size, within min and max, that is base plus a whole
// number of inc.
static int x11_fit(int size, int min, int max, int base, int inc)
{
	if (max > 0 && size > max)
		size = max;
	if (size < min)
		size = min;
	if (inc > 1 && size > base) {
		size = base + (size - base) / inc * inc;
		if (size < min)
			size += inc;
	}
	return size;
}

// The visible size (the client's less its shadow, extra) that the hints
// allow nearest to size: the width with the width's hints, and so on.
static int x11_fit_axis(int size, int extra, int horizontal)
{
	const XSizeHints *h = &x11_placed_hints;
	int min = 1, max = 0, base = 0, inc = 1;
	if (h->flags & PMinSize)
		min = horizontal ? h->min_width : h->min_height;
	if (h->flags & PBaseSize)
		base = horizontal ? h->base_width : h->base_height;
	if (!(h->flags & PMinSize) && (h->flags & PBaseSize))
		min = base;
	if (!(h->flags & PBaseSize) && (h->flags & PMinSize))
		base = min;
	if (h->flags & PMaxSize)
		max = horizontal ? h->max_width : h->max_height;
	if (h->flags & PResizeInc)
		inc = horizontal ? h->width_inc : h->height_inc;
	return x11_fit(size + extra, min < 1 ? 1 : min, max, base, inc) - extra;
}

// input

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
static void x11_watch_gesture(unsigned mask)
{
	const int watch_ms = 500, most = 3;
	if (x11_gesture_live) {
		if (!(mask & (Button1Mask | Button3Mask))) {
			x11_gesture_live = 0;
			x11_watch_until = x11_now_ms() + watch_ms;
			x11_reasserted = 0;
		} else if (x11_alt_mask && !(mask & x11_alt_mask)) {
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
	XMoveResizeWindow(x11_display, x11_placed, x11_sent[0], x11_sent[1],
	                  (unsigned)x11_sent[2], (unsigned)x11_sent[3]);
	XFlush(x11_display);
	x11_reasserted++;
}

BOOL GetCursorPos(POINT *pt)
{
	x11_open();
	x11_forget_step();
	Window root, child;
	int rx, ry, wx, wy;
	unsigned mask;
	if (!XQueryPointer(x11_display, x11_root, &root, &child, &rx, &ry, &wx, &wy, &mask))
		return FALSE;  // the pointer is on another screen
	x11_pointer.x = rx;
	x11_pointer.y = ry;
	x11_pointer_child = child;
	x11_pointer_mask = mask;
	x11_pointer_valid = 1;
	x11_watch_gesture(mask);
	*pt = x11_pointer;
	return TRUE;
}

int16_t GetKeyState(int vk)
{
	x11_open();
	unsigned bit = vk == VK_LMENU ? 1 : vk == VK_LBUTTON ? 2 : vk == VK_RBUTTON ? 4 : 0;
	if (!bit)
		return 0;
	if (!x11_pointer_valid || (x11_mask_used & bit)) {
		// not read with this step's pointer: ask again
		Window root, child;
		int rx, ry, wx, wy;
		XQueryPointer(x11_display, x11_root, &root, &child, &rx, &ry, &wx, &wy, &x11_pointer_mask);
		x11_mask_used = 0;
	}
	x11_mask_used |= bit;
	unsigned mask = x11_pointer_mask;

	// NOTE: the mask holds the logical buttons, after the pointer mapping, so
	// a user's swapped buttons are already honoured.
	if (vk == VK_LBUTTON)
		return mask & Button1Mask ? (int16_t)0x8000 : 0;
	if (vk == VK_RBUTTON)
		return mask & Button3Mask ? (int16_t)0x8000 : 0;

	// Alt_L and Alt_R usually set the same modifier: only the keys tell them
	// apart, and without raw key events the keymap is asked for them, only
	// while that modifier is held.
	if (x11_alt_mask && !(mask & x11_alt_mask))
		return 0;
	if (x11_xi_opcode)
		return x11_alt_held() ? (int16_t)0x8000 : 0;
	char asked[32];
	XQueryKeymap(x11_display, asked);
	for (int i = 0; i < x11_nalt_codes; i++)
		if (asked[x11_alt_codes[i] / 8] & (1 << (x11_alt_codes[i] % 8)))
			return (int16_t)0x8000;
	return 0;
}

// windows

HWND WindowFromPoint(POINT pt)
{
	x11_open();
	x11_step_looked_up = 1;  // only a step with no gesture under way looks
	Window child;
	int x, y;
	if (x11_pointer_valid && pt.x == x11_pointer.x && pt.y == x11_pointer.y)
		child = x11_pointer_child;
	else if (!XTranslateCoordinates(x11_display, x11_root, x11_root, pt.x, pt.y, &x, &y, &child))
		return 0;
	return x11_hwnd(x11_tree_window_at(child, pt.x, pt.y));
}

int32_t GetWindowLongA(HWND win, int index)
{
	x11_open();
	if (!win || index != GWL_STYLE)
		return 0;
	Window up;
	return x11_tree_classify(x11_window(win), &up) ? 0 : WS_CHILD;
}

HWND GetParent(HWND win)
{
	x11_open();
	if (!win)
		return 0;
	Window up;
	x11_tree_classify(x11_window(win), &up);
	return x11_hwnd(up);
}

// The rectangle is given in the terms of a configure request on the client,
// so that MoveWindow with it asks for exactly the present placement: what a
// manager does with the request's position depends on the client's window
// gravity and on the size of the frame it drew around it.
BOOL GetWindowRect(HWND win, RECT *rect)
{
	x11_open();
	Window w = x11_window(win), root, child;
	int x, y, fx, fy, cx, cy;
	unsigned width, height, border, fw, fh, fborder, depth;
	if (!win || !XGetGeometry(x11_display, w, &root, &x, &y, &width, &height, &border, &depth))
		return FALSE;
	if (!XTranslateCoordinates(x11_display, w, x11_root, 0, 0, &cx, &cy, &child))
		return FALSE;
	cx -= (int)border;  // the outer corner of the client's border
	cy -= (int)border;
	Window frame = x11_tree_frame_of(w);
	if (frame == w || !XGetGeometry(x11_display, frame, &root, &fx, &fy, &fw, &fh, &fborder, &depth)) {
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
	int gravity = NorthWestGravity;
	if (x11_placed_hints.flags & PWinGravity)
		gravity = x11_placed_hints.win_gravity;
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
	x11_placed_last = *rect;
	x11_placed_frame = frame != w ? frame : None;
	x11_frame_border = (int)fborder;
	x11_frame_left = left;
	x11_frame_top = top;
	x11_frame_off_x = rect->left - (int)e[0] - fx;  // the request names the X window
	x11_frame_off_y = rect->top - (int)e[2] - fy;
	x11_requests = 0;
	x11_quirk_x = x11_quirk_y = 0;
	x11_gesture_live = 0;
	x11_watch_until = 0;
	return TRUE;
}

// The correction of one axis: the frame's offset from where the first request
// should have put it, when it is the frame's border, or what it is when the
// client itself went there (inset: the client's corner less the point the
// request names), else none.
static int x11_quirk(int placed, int asked, int border, int inset)
{
	int q = placed - asked;
	return (border && (q == border || q == -border)) || (inset && q == -inset) ? q : 0;
}

BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL)
{
	x11_open();
	if (!win)
		return FALSE;
	Window w = x11_window(win);
	if (w == x11_placed) {
		if (x11_placed_stale)
			x11_read_placed(w);
		// Sizes the client does not take are fitted here, as a manager's own
		// resize fits them: an edge that the request keeps where the last
		// placement had it stays, and the other one gives.
		const long *e = x11_placed_extents;
		const RECT last = x11_placed_last;
		int fw = x11_fit_axis(width, (int)(e[0] + e[1]), 1);
		int fh = x11_fit_axis(height, (int)(e[2] + e[3]), 0);
		if (x != last.left && x + width == last.right)
			x = last.right - fw;
		if (y != last.top && y + height == last.bottom)
			y = last.bottom - fh;
		width = fw;
		height = fh;
		x11_placed_last.left = x;
		x11_placed_last.top = y;
		x11_placed_last.right = x + width;
		x11_placed_last.bottom = y + height;
		x -= (int)e[0];
		y -= (int)e[2];
		width += (int)(e[0] + e[1]);
		height += (int)(e[2] + e[3]);

		// measured only before the second request, which the frame's place
		// cannot yet reflect
		int fx, fy;
		long configured = x11_placed_frame ? x11_tree_position(x11_placed_frame, &fx, &fy) : -1;
		if (x11_requests == 0) {
			x11_first_configured = configured;
			x11_first_x = x;
			x11_first_y = y;
		} else if (x11_requests == 1 && configured > x11_first_configured && x11_first_configured >= 0) {
			x11_quirk_x = x11_quirk(fx + x11_frame_off_x, x11_first_x, x11_frame_border,
			                        x11_frame_left - x11_frame_off_x);
			x11_quirk_y = x11_quirk(fy + x11_frame_off_y, x11_first_y, x11_frame_border,
			                        x11_frame_top - x11_frame_off_y);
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
		x11_sent[0] = x;
		x11_sent[1] = y;
		x11_sent[2] = width;
		x11_sent[3] = height;
		x11_gesture_live = 1;
		x11_watch_until = 0;
	}
	XMoveResizeWindow(x11_display, w, x, y, (unsigned)width, (unsigned)height);
	XFlush(x11_display);
	return TRUE;
}

// messages and time

BOOL PeekMessageA(MSG *msg, HWND, uint32_t, uint32_t, uint32_t remove)
{
	x11_open();
	if (x11_signalled) {
		if (remove & PM_REMOVE)
			x11_signalled = 0;
		memset(msg, 0, sizeof *msg);
		msg->message = WM_QUIT;
		return TRUE;
	}
	// XPending reads what has come without a round trip
	while (XPending(x11_display)) {
		XEvent ev;
		XNextEvent(x11_display, &ev);
		if (ev.type == MappingNotify) {
			XRefreshKeyboardMapping(&ev.xmapping);
			x11_read_keyboard();
		} else if (ev.type == x11_xkb_event) {
			x11_read_keyboard();
		} else if (ev.type == PropertyNotify && ev.xproperty.window == x11_placed &&
		           (ev.xproperty.atom == XA_WM_NORMAL_HINTS ||
		            ev.xproperty.atom == x11_frame_extents)) {
			x11_placed_stale = 1;
		} else if (ev.type == GenericEvent && ev.xcookie.extension == x11_xi_opcode) {
			x11_raw_key(&ev);
		} else {
			// a window gone or hidden ends the watch: its id may come back
			// as another program's window
			Window gone = ev.type == DestroyNotify ? ev.xdestroywindow.window
			            : ev.type == UnmapNotify ? ev.xunmap.window : None;
			if (gone && (gone == x11_placed || gone == x11_placed_frame)) {
				x11_gesture_live = 0;
				x11_watch_until = 0;
			}
			x11_tree_event(&ev);
		}
	}
	return FALSE;
}

BOOL TranslateMessage(const MSG *)
{
	return FALSE;
}

intptr_t DispatchMessageA(const MSG *)
{
	return 0;
}

// NOTE: after a step that found no gesture under way and left Alt up,
// nothing can start before Alt goes down, and a raw key event tells of that
// at once: so the sleep waits on the connection, however long, instead of
// the interval, and costs no wake-up until some event comes (a key, a change
// to the tree, a keymap). Without raw key events only polling sees Alt.
void Sleep(uint32_t ms)
{
	x11_open();
	struct timespec ts;
	ts.tv_sec = ms / 1000;
	ts.tv_nsec = (long)(ms % 1000) * 1000000L;
	if (!x11_xi_opcode || !x11_step_looked_up || x11_alt_held()) {
		ppoll(NULL, 0, &ts, &x11_unblocked);  // ends early on a signal
		return;
	}
	// events read in already, with a reply say, leave nothing on the socket
	// to wake for; they are taken at once
	struct timespec none = { 0, 0 };
	struct pollfd fd;
	fd.fd = ConnectionNumber(x11_display);
	fd.events = POLLIN;
	fd.revents = 0;
	ppoll(&fd, 1, XEventsQueued(x11_display, QueuedAfterFlush) ? &none : NULL, &x11_unblocked);
}

}  // namespace vantrel
