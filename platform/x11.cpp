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
// while an Alt modifier is held. During a gesture its raw pointer events end
// the sleep, so that a step follows each motion. Where a window is, and where
// a gesture puts it, is x11_place.cpp's; the requests that put it there,
// x11_manager.cpp's; a program's own move of it, x11_selfmove.cpp's.
//
// NOTE: whether a gesture is under way is told by what the engine does, not
// by the order of its calls: a step that has looked up a window and then
// reads a rectangle, with none under way, begins one on that window (null
// included); a step that reads the keys during one and finds left Alt or the
// gesture's button up ends it. Nothing else begins or ends one: GetWindowRect
// during a gesture only reads.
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

#include "x11_manager.h"
#include "x11_place.h"
#include "x11_selfmove.h"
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
static int x11_raw_pointer;    // its raw motion and button events are selected too
static char x11_keys[32];      // the keys down, kept from raw key events
static int x11_xkb_event = -1; // the XKB extension's event type, if it has one


// what this step has learnt; cleared by every pointer read
static int x11_pointer_valid;
static POINT x11_pointer;
static Window x11_pointer_child;
static unsigned x11_pointer_mask;
static unsigned x11_mask_used;  // which keys have read the mask already
static unsigned long x11_pointer_serial;  // the request that read it
static int x11_step_looked_up;  // the window under the pointer was looked up

// the gesture
static int x11_gesture;             // under way
static unsigned x11_gesture_button; // its button's bit in the pointer's mask
static Window x11_gesture_window;   // None: it began on no window
static int x11_gesture_begun;       // its start is yet to be told to the others
static POINT x11_gesture_press;     // the pointer at its start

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
// bound to cause BadWindow (or BadDrawable, BadMatch) errors. The request
// did nothing, and the engine tests no result; but one about the gesture's
// window tells that it has gone, and the gesture then asks nothing more of
// it, and one for the placement awaited that it will not come.
static int x11_error_handler(Display *, XErrorEvent *e)
{
	x11_manager_failed(e->serial);
	if (e->error_code == BadWindow || e->error_code == BadDrawable)
		x11_place_failed(e->resourceid);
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

// Asks for the raw key presses and releases on the root, and with pointer
// set for the raw motions and button presses and releases too, which the
// server sends whoever has the keyboard or the pointer grabbed.
static void x11_select_raw(int pointer)
{
	unsigned char bits[XIMaskLen(XI_LASTEVENT)];
	memset(bits, 0, sizeof bits);
	XISetMask(bits, XI_RawKeyPress);
	XISetMask(bits, XI_RawKeyRelease);
	if (pointer) {
		XISetMask(bits, XI_RawMotion);
		XISetMask(bits, XI_RawButtonPress);
		XISetMask(bits, XI_RawButtonRelease);
	}
	XIEventMask mask;
	mask.deviceid = XIAllMasterDevices;
	mask.mask_len = sizeof bits;
	mask.mask = bits;
	XISelectEvents(x11_display, x11_root, &mask, 1);
	XFlush(x11_display);
	x11_raw_pointer = pointer;
}

// Leaves x11_xi_opcode 0 without XInput 2.2.
static void x11_select_raw_keys()
{
	int event, error, major = 2, minor = 2;
	if (!XQueryExtension(x11_display, "XInputExtension", &x11_xi_opcode, &event, &error) ||
	    XIQueryVersion(x11_display, &major, &minor) != Success || major * 10 + minor < 22) {
		x11_xi_opcode = 0;
		return;
	}
	x11_select_raw(0);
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

// Keeps the keys from a raw event; returns 1 when the event came after the
// step's pointer read.
// NOTE: an event carries the serial of the last request that the server had
// taken when it made the event. So one read in with the reply to the
// pointer's request, or queued before it, came before that reply, which has
// told of it already.
static int x11_raw_event(XEvent *ev)
{
	if (ev->xcookie.evtype == XI_RawKeyPress || ev->xcookie.evtype == XI_RawKeyRelease)
		x11_raw_key(ev);
	return ev->xcookie.serial >= x11_pointer_serial;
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
	x11_select_raw_keys();
	// NOTE: a server with XKB tells of a new keymap to clients that use XKB
	// (as Xlib does once it has read the keymap) with XkbMapNotify, not
	// always with the core MappingNotify; ask for it.
	int opcode, error, major = XkbMajorVersion, minor = XkbMinorVersion;
	if (XkbQueryExtension(x11_display, &opcode, &x11_xkb_event, &error, &major, &minor))
		XkbSelectEvents(x11_display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
	x11_read_keyboard();
	x11_tree_start(x11_display, x11_root, x11_wm_state);
	x11_place_start(x11_display, x11_root);
	x11_manager_start(x11_display, x11_root);
	x11_selfmove_start(x11_display);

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

// Tells the others of a gesture begun in this step, before anything is asked
// of its window; GetWindowRect, which begins it, only reads.
static void x11_tell_begun()
{
	if (!x11_gesture_begun)
		return;
	x11_gesture_begun = 0;
	x11_manager_begin();
	x11_selfmove_begin(x11_place_gesture() ? x11_gesture_window : None, x11_gesture_press.x,
	                   x11_gesture_press.y, x11_gesture_button == Button1Mask ? 1 : 3);
}

// Takes every event that has come, without a round trip; returns how many
// raw events among them came after the step's pointer read.
static int x11_take_events()
{
	int fresh = 0;
	while (XPending(x11_display)) {
		XEvent ev;
		XNextEvent(x11_display, &ev);
		if (ev.type == MappingNotify) {
			XRefreshKeyboardMapping(&ev.xmapping);
			x11_read_keyboard();
		} else if (ev.type == x11_xkb_event) {
			x11_read_keyboard();
		} else if (ev.type == GenericEvent && ev.xcookie.extension == x11_xi_opcode) {
			fresh += x11_raw_event(&ev);
		} else if (!x11_selfmove_event(&ev) && !x11_place_event(&ev)) {
			x11_manager_event(&ev);
			x11_tree_event(&ev);
		}
	}
	return fresh;
}

// Whether a keycode of Alt_L is down, as the raw key events tell.
static int x11_alt_held()
{
	for (int i = 0; i < x11_nalt_codes; i++)
		if (x11_keys[x11_alt_codes[i] / 8] & (1 << (x11_alt_codes[i] % 8)))
			return 1;
	return 0;
}

// Whether left Alt is held, as the mask read with the pointer and the raw key
// events tell, without a round trip.
static int x11_alt_down(unsigned mask)
{
	return (!x11_alt_mask || (mask & x11_alt_mask)) && (!x11_xi_opcode || x11_alt_held());
}

// input


BOOL GetCursorPos(POINT *pt)
{
	x11_open();
	x11_tell_begun();
	x11_forget_step();
	Window root, child;
	int rx, ry, wx, wy;
	unsigned mask;
	x11_pointer_serial = NextRequest(x11_display);
	if (!XQueryPointer(x11_display, x11_root, &root, &child, &rx, &ry, &wx, &wy, &mask))
		return FALSE;  // the pointer is on another screen
	x11_pointer.x = rx;
	x11_pointer.y = ry;
	x11_pointer_child = child;
	x11_pointer_mask = mask;
	x11_pointer_valid = 1;
	if (x11_gesture)
		x11_manager_step();
	x11_selfmove_step(mask, x11_alt_down(mask));
	*pt = x11_pointer;
	return TRUE;
}

// The state of a key or button, read with the step's pointer.
static int16_t x11_key_state(int vk)
{
	unsigned bit = vk == VK_LMENU ? 1 : vk == VK_LBUTTON ? 2 : vk == VK_RBUTTON ? 4 : 0;
	if (!bit)
		return 0;
	if (!x11_pointer_valid || (x11_mask_used & bit)) {
		// not read with this step's pointer: ask again
		Window root, child;
		int rx, ry, wx, wy;
		x11_pointer_serial = NextRequest(x11_display);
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

int16_t GetKeyState(int vk)
{
	x11_open();
	int16_t state = x11_key_state(vk);
	unsigned button = vk == VK_LBUTTON ? Button1Mask : vk == VK_RBUTTON ? Button3Mask : 0;
	if (x11_gesture && !state && (vk == VK_LMENU || button == x11_gesture_button)) {
		x11_gesture = 0;
		x11_tell_begun();
		x11_selfmove_end(vk != VK_LMENU && x11_alt_down(x11_pointer_mask));
	}
	return state;
}

// windows

HWND WindowFromPoint(POINT pt)
{
	x11_open();
	x11_step_looked_up = 1;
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


// The rectangle is given in the terms of a configure request on the client
// (x11_place.cpp), so that MoveWindow with it asks for exactly the present
// placement.
BOOL GetWindowRect(HWND win, RECT *rect)
{
	x11_open();
	BOOL read = win && x11_place_rect(x11_window(win), rect) ? TRUE : FALSE;
	if (!x11_gesture && x11_step_looked_up) {
		x11_gesture = 1;
		x11_gesture_begun = 1;
		x11_gesture_button = x11_pointer_mask & Button1Mask ? Button1Mask : Button3Mask;
		x11_gesture_window = x11_window(win);  // not read: never placed
		x11_gesture_press = x11_pointer;
		x11_place_begin(x11_gesture_window);
	}
	return read;
}

// The gesture's window is placed as its hints, its frame and its manager
// need; once it has gone, not at all. Another window is asked for as given.
BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL)
{
	x11_open();
	x11_tell_begun();
	Window w = x11_window(win);
	if (!w)
		return FALSE;
	if (w == x11_gesture_window) {
		if (!x11_gesture || !x11_place_gesture())
			return FALSE;
		x11_place_fit(&x, &y, &width, &height, x11_pointer_valid ? &x11_pointer : NULL);
		x11_selfmove_placing();
		x11_manager_place(x, y, width, height);
		return TRUE;
	}
	XMoveResizeWindow(x11_display, w, x, y, (unsigned)(width < 1 ? 1 : width),
	                  (unsigned)(height < 1 ? 1 : height));
	XFlush(x11_display);
	return TRUE;
}

// X11 gives a window no scale of its own: there is nothing to tell.
uint32_t GetDpiForWindow(HWND)
{
	return 0;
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
	x11_take_events();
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

static long x11_ns_until(const struct timespec *end)
{
	struct timespec now;
	clock_gettime(CLOCK_MONOTONIC, &now);
	return (long)(end->tv_sec - now.tv_sec) * 1000000000L + (end->tv_nsec - now.tv_nsec);
}

// Waits on the connection for up to ms (with forever set, however long),
// taking what comes, until a raw event has come that is newer than the
// step's pointer read, and either the last placement has been carried out or
// a second such event has come: a manager slower than the pointer is then
// asked for every other place at most.
static void x11_wait_for_input(uint32_t ms, int forever)
{
	struct timespec end;
	clock_gettime(CLOCK_MONOTONIC, &end);
	end.tv_sec += ms / 1000;
	end.tv_nsec += (long)(ms % 1000) * 1000000L;
	if (end.tv_nsec >= 1000000000L) {
		end.tv_sec++;
		end.tv_nsec -= 1000000000L;
	}
	struct pollfd fd;
	fd.fd = ConnectionNumber(x11_display);
	fd.events = POLLIN;
	int fresh = 0;
	for (;;) {
		// (once the wait is over, a poll that waits for nothing still takes
		// a signal that came meanwhile, however fast the pointer comes)
		fresh += x11_take_events();
		int over = fresh && (!x11_manager_waits() || fresh >= 2);
		long left = over ? 0 : x11_ns_until(&end);
		struct timespec ts;
		ts.tv_sec = left > 0 ? left / 1000000000L : 0;
		ts.tv_nsec = left > 0 ? left % 1000000000L : 0;
		fd.revents = 0;
		if (ppoll(&fd, 1, forever && !over ? NULL : &ts, &x11_unblocked) <= 0 || over)
			return;  // the time is up, or a signal came
	}
}

// NOTE: after a step that found no gesture under way and left Alt up,
// nothing can start before Alt goes down, and a raw key event tells of that
// at once: so the sleep waits on the connection, however long, instead of
// the interval, and costs no wake-up until some event comes (a key, a change
// to the tree, a keymap). Without raw key events only polling sees Alt.
// During a gesture the raw pointer events are asked for too, and the first
// that comes ends the sleep (the second, while the last placement is still
// being carried out): the next step follows the pointer at once, and takes
// every motion queued by then together, so that a slow manager or server
// makes the steps coarser, not late. They are asked for only then, so that
// a pointer moving with no gesture under way wakes nothing.
void Sleep(uint32_t ms)
{
	x11_open();
	x11_tell_begun();
	int gesture = x11_xi_opcode && x11_gesture;
	if (x11_xi_opcode && gesture != x11_raw_pointer)
		x11_select_raw(gesture);
	if (gesture) {
		// NOTE: a gesture whose button or left Alt the step's pointer read
		// found up ends at the next step that finds the pointer moved; till
		// then every step finds it still and does nothing. So the sleep waits
		// for a raw event, however long, and a user who lets go and leaves the
		// pointer costs nothing. (A pointer warped by another client makes no
		// raw event: the step after the next key, button or motion sees it.)
		// Not while the watch after a gesture lasts, which needs its steps.
		int over = x11_pointer_valid && (!(x11_pointer_mask & x11_gesture_button) ||
		                                 !x11_alt_down(x11_pointer_mask));
		x11_wait_for_input(ms, over && !x11_selfmove_watching());
		return;
	}
	struct timespec ts;
	ts.tv_sec = ms / 1000;
	ts.tv_nsec = (long)(ms % 1000) * 1000000L;
	if (!x11_xi_opcode || x11_alt_held()) {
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
