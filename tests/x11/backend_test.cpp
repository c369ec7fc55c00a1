// The X11 backend's boundary driven directly, in the engine's order of calls
// and out of it, against the X server on $DISPLAY (backend.sh starts an Xvfb
// for it). The test is the window manager: it frames each window itself,
// takes the configure requests on the frame, and carries them out as one of
// the managers' readings would, or drops them. So it sees every request that
// vantrel makes about the window, and every error that vantrel's connection
// meets (its error handler is wrapped).
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "engine.h"
#include "platform.h"
#include "x11_conn.h"
#include "x11_manager.h"

using namespace vantrel;

namespace {

Display *d;  // the test's own connection
Window root;
XErrorHandler backend_handler;
int backend_errors;  // errors on the backend's connection
Atom moveresize;     // _NET_WM_MOVERESIZE
int cancels;         // the backend's _NET_WM_MOVERESIZE_CANCEL messages seen on the root so far

int count_errors(Display *display, XErrorEvent *e)
{
	if (display == d)
		return 0;  // the test's own, about windows it has destroyed already
	backend_errors++;
	return backend_handler(display, e);
}

// what the test, as the manager, does with a configure request on a client
enum Reading {
	AS_ASKED,  // the frame where the request says
	CLIENT,    // the client itself at the point the request names (as fvwm may)
	DROP,      // nothing
	OFFSET,    // the client at the point, moved by the frame's (off_x, off_y) (mutter 48's reading)
};

// A client window in a frame of the test's own: the client's corner at
// (INSET_X, INSET_Y) in it, the frame's requests redirected to the test.
const int INSET_X = 4, INSET_Y = 20;
struct Framed {
	Window frame, client;
	Reading reading;
	int requests;  // configure requests about the client taken so far
	int off_x, off_y;  // with OFFSET
};

void sync_input(int x, int y)
{
	XTestFakeMotionEvent(d, -1, x, y, 0);
	XSync(d, False);
}

void alt(bool down)
{
	XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Alt_L), down, 0);
	XSync(d, False);
}

void button(unsigned b, bool down)
{
	XTestFakeButtonEvent(d, b, down, 0);
	XSync(d, False);
}

// The client's program asks the manager for a move of its own from (x, y)
// with the left button (_NET_WM_MOVERESIZE_MOVE), as a header bar does.
void ask_own_move(Window client, int x, int y)
{
	XEvent ev = {};
	ev.xclient.type = ClientMessage;
	ev.xclient.window = client;
	ev.xclient.message_type = moveresize;
	ev.xclient.format = 32;
	ev.xclient.data.l[0] = x;
	ev.xclient.data.l[1] = y;
	ev.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
	ev.xclient.data.l[3] = 1;
	XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
	XSync(d, False);
}

// Lets the backend take what the server has sent it by now, as the sleep
// before a step would: the pointer's round trip brings in the events made
// before it.
void backend_takes()
{
	POINT p;
	MSG msg;
	GetCursorPos(&p);
	PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
}

// Carries out one configure request about f's client as f's reading says.
int serve_one(Framed *f, const XConfigureRequestEvent &r)
{
	f->requests++;
	if (f->reading == DROP)
		return 1;
	int dx = f->reading == CLIENT ? INSET_X : 0, dy = f->reading == CLIENT ? INSET_Y : 0;
	if (f->reading == OFFSET) {
		dx = INSET_X - f->off_x;
		dy = INSET_Y - f->off_y;
	}
	XMoveResizeWindow(d, f->frame, r.x - dx, r.y - dy, (unsigned)r.width + 2 * INSET_X,
	                  (unsigned)r.height + INSET_Y + INSET_X);
	XResizeWindow(d, f->client, (unsigned)r.width, (unsigned)r.height);
	XSync(d, False);
	return 1;
}

// Takes the configure requests about f's client (and g's) for up to ms,
// carrying each out as its reading says, and counts the cancels of a move of
// the manager's own; returns how many requests came.
int serve(Framed *f, int ms, Framed *g = nullptr)
{
	int came = 0;
	struct timespec start, now;
	clock_gettime(CLOCK_MONOTONIC, &start);
	for (;;) {
		while (XPending(d)) {
			XEvent ev;
			XNextEvent(d, &ev);
			if (ev.type == ClientMessage && ev.xclient.message_type == moveresize && ev.xclient.data.l[2] == 11)
				cancels++;
			if (ev.type != ConfigureRequest)
				continue;
			if (ev.xconfigurerequest.window == f->client)
				came += serve_one(f, ev.xconfigurerequest);
			else if (g && ev.xconfigurerequest.window == g->client)
				came += serve_one(g, ev.xconfigurerequest);
		}
		clock_gettime(CLOCK_MONOTONIC, &now);
		long left = ms - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
		if (left <= 0)
			return came;
		struct pollfd fd = { ConnectionNumber(d), POLLIN, 0 };
		poll(&fd, 1, (int)left);
	}
}

void frame_at(const Framed &f, int *x, int *y)
{
	Window r;
	unsigned w, h, b, depth;
	XGetGeometry(d, f.frame, &r, x, y, &w, &h, &b, &depth);
}

// Takes f's requests until its frame is at (x, y), for up to ms.
bool frame_reaches(Framed *f, int x, int y, int ms = 2000)
{
	for (int waited = 0; waited < ms; waited += 20) {
		serve(f, 20);
		int fx, fy;
		frame_at(*f, &fx, &fy);
		if (fx == x && fy == y)
			return true;
	}
	return false;
}

// Waits up to ms for one request about f's client.
bool served(Framed *f, int ms = 5000)
{
	struct timespec start, now;
	clock_gettime(CLOCK_MONOTONIC, &start);
	do {
		if (serve(f, 20))
			return true;
		clock_gettime(CLOCK_MONOTONIC, &now);
	} while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
	return false;
}

Framed frame_window(int x, int y, int width, int height, Reading reading, int gravity = NorthWestGravity)
{
	Framed f = {};
	f.reading = reading;
	f.frame = XCreateSimpleWindow(d, root, x, y, (unsigned)width + 2 * INSET_X,
	                              (unsigned)height + INSET_Y + INSET_X, 0, 0, 0x808080);
	f.client = XCreateSimpleWindow(d, f.frame, INSET_X, INSET_Y, (unsigned)width, (unsigned)height, 0, 0,
	                               0xffffff);
	long state[2] = { NormalState, None };
	Atom wm_state = XInternAtom(d, "WM_STATE", False);
	XChangeProperty(d, f.client, wm_state, wm_state, 32, PropModeReplace, (unsigned char *)state, 2);
	XSizeHints hints = {};
	hints.flags = PWinGravity;
	hints.win_gravity = gravity;
	XSetWMNormalHints(d, f.client, &hints);
	XSelectInput(d, f.frame, SubstructureRedirectMask);
	XMapWindow(d, f.client);
	XMapWindow(d, f.frame);
	XSync(d, False);
	backend_takes();
	return f;
}


// The engine's step with no gesture under way, the pointer at (x, y): the
// keys, the window under it, and its rectangle when a gesture begins.
HWND start_step(int x, int y, RECT *rect)
{
	sync_input(x, y);
	backend_takes();
	POINT pt;
	GetCursorPos(&pt);
	GetKeyState(VK_LMENU);
	GetKeyState(VK_LBUTTON);
	GetKeyState(VK_RBUTTON);
	HWND win = WindowFromPoint(pt);
	while (win && (GetWindowLongA(win, GWL_STYLE) & WS_CHILD))
		win = GetParent(win);
	GetWindowRect(win, rect);
	Sleep(0);
	return win;
}

// Left Alt and the left button held, the step that begins a move at (x, y).
HWND begin_move(int x, int y, RECT *rect)
{
	alt(true);
	button(1, true);
	return start_step(x, y, rect);
}

// The engine's step of a move, the pointer at (x, y): the keys, then the
// placement; with read set, the window's rectangle read before it, as the
// engine does after a change of scale.
void move_step(HWND win, int x, int y, int left, int top, int width, int height, bool read = false)
{
	sync_input(x, y);
	backend_takes();
	POINT pt;
	GetCursorPos(&pt);
	GetKeyState(VK_LMENU);
	GetKeyState(VK_LBUTTON);
	GetKeyState(VK_RBUTTON);
	if (read) {
		RECT now;
		GetWindowRect(win, &now);
	}
	MoveWindow(win, left, top, width, height, TRUE);
	Sleep(0);
}

// The step that sees the button up and ends the gesture. (No sleep: with
// left Alt up and no gesture under way, it would wait for the next event.)
void end_step()
{
	backend_takes();
	POINT pt;
	GetCursorPos(&pt);
	GetKeyState(VK_LMENU);
	GetKeyState(VK_LBUTTON);
	GetKeyState(VK_RBUTTON);
}

// The main loop's turn, as app/vantrel.cpp runs it with the default
// interval: the sleep, the messages, the engine's own step; then the
// requests about f's client (and g's) that came, carried out. The sleep may
// wait for the next event, as it does in vantrel: the test makes one first.
void turn(Framed *f, Framed *g = nullptr)
{
	Sleep(8);
	MSG msg;
	PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE);
	check_status();
	serve(f, 30, g);
}

// The pointer moved by raw motions to (x, y), then the loop's turn.
void motion_turn(int x, int y, Framed *f, Framed *g = nullptr)
{
	sync_input(x, y);
	turn(f, g);
}

class Backend : public ::testing::Test {
protected:
	void TearDown() override
	{
		button(1, false);
		alt(false);
		end_step();
		moving = resizing = 0;  // the engine's, where a case drove it
		for (Window w : windows)
			XDestroyWindow(d, w);
		XSync(d, False);
		backend_takes();
	}
	Framed add(int x, int y, Reading reading, int gravity = NorthWestGravity)
	{
		Framed f = frame_window(x, y, 300, 200, reading, gravity);
		windows[n++] = f.frame;
		return f;
	}
	Window windows[16] = {};
	int n = 0;
};

// The gesture goes on through a GetWindowRect: the manager's reading learnt
// from its first request (the client put at the point) still corrects the
// placement that follows the read, and the frame lands where the step says.
TEST_F(Backend, GetWindowRectDuringAMoveLeavesTheGestureGoingOn)
{
	Framed f = add(100, 100, CLIENT);
	RECT r;
	HWND win = begin_move(200, 200, &r);
	ASSERT_EQ((Window)(uintptr_t)win, f.client);
	// the client's size, about the frame's middle
	ASSERT_EQ(r.left, 100 + INSET_X);
	ASSERT_EQ(r.top, 100 + (INSET_Y + INSET_X) / 2);
	int w = r.right - r.left, h = r.bottom - r.top;
	move_step(win, 210, 205, r.left + 10, r.top + 5, w, h);
	ASSERT_TRUE(served(&f));
	backend_takes();  // the frame's place, which tells the reading
	move_step(win, 220, 210, r.left + 20, r.top + 10, w, h);
	ASSERT_TRUE(frame_reaches(&f, 100 + 20, 100 + 10)) << "the reading was not learnt";
	backend_takes();
	move_step(win, 240, 220, r.left + 40, r.top + 20, w, h, true);
	EXPECT_TRUE(frame_reaches(&f, 100 + 40, 100 + 20));
	backend_takes();
	move_step(win, 250, 230, r.left + 50, r.top + 30, w, h);
	EXPECT_TRUE(frame_reaches(&f, 100 + 50, 100 + 30));
}

// A resize takes the corner nearest the press on the window as the user sees
// it, frame and all: a press in the client's upper half, above the frame's
// middle, is nearer the top though it lies below the middle of the client's
// size at the frame's corner (the point that a request names); the bottom
// right corner stays.
TEST_F(Backend, AResizeTakesTheCornerOfTheFrameAsSeen)
{
	Framed f = add(100, 100, AS_ASKED);  // the frame 100 to 324 down, its middle at 212
	alt(true);
	sync_input(150, 206);
	button(3, true);
	turn(&f);
	ASSERT_TRUE(resizing);
	EXPECT_EQ(res_dir, DIR_NW);
	motion_turn(140, 196, &f);
	EXPECT_TRUE(frame_reaches(&f, 90, 90)) << "the top-left corner did not follow the pointer";
	Window r;
	int x, y;
	unsigned w, h, b, depth;
	XGetGeometry(d, f.client, &r, &x, &y, &w, &h, &b, &depth);
	EXPECT_EQ(w, 310u);
	EXPECT_EQ(h, 210u);
	button(3, false);
}

// Once the gesture's window or its frame has been destroyed or unmapped,
// the steps of the gesture ask nothing more about it: no request comes to
// the manager and none fails on the backend's connection.
TEST_F(Backend, NoRequestOnceTheWindowOrItsFrameHasGone)
{
	const struct {
		const char *what;
		bool frame, destroy;
	} cases[] = {
		{ "the frame unmapped", true, false },
		{ "the frame destroyed", true, true },
		{ "the client unmapped", false, false },
		{ "the client destroyed", false, true },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Framed f = add(x, 100, AS_ASKED);
		RECT r;
		HWND win = begin_move(x + 100, 200, &r);
		ASSERT_EQ((Window)(uintptr_t)win, f.client);
		int w = r.right - r.left, h = r.bottom - r.top;
		move_step(win, x + 110, 205, r.left + 10, r.top + 5, w, h);
		ASSERT_TRUE(served(&f));
		Window gone = c.frame ? f.frame : f.client;
		if (c.destroy)
			XDestroyWindow(d, gone);
		else
			XUnmapWindow(d, gone);
		XSync(d, False);
		int errors = backend_errors;
		for (int i = 1; i <= 3; i++)
			move_step(win, x + 110 + 10 * i, 205, r.left + 10 + 10 * i, r.top + 5, w, h);
		EXPECT_EQ(serve(&f, 300), 0);
		backend_takes();
		EXPECT_EQ(backend_errors, errors);
		button(1, false);
		alt(false);
		end_step();
		x += 20;
	}
}

// A window gone before the gesture's start could read it: the gesture asks
// nothing about it.
TEST_F(Backend, AGestureOnAWindowGoneBeforeItsReadAsksNothing)
{
	Framed f = add(100, 100, AS_ASKED);
	alt(true);
	button(1, true);
	RECT r = { 100, 100, 400, 300 };
	sync_input(200, 200);
	backend_takes();
	POINT pt;
	GetCursorPos(&pt);
	GetKeyState(VK_LMENU);
	GetKeyState(VK_LBUTTON);
	GetKeyState(VK_RBUTTON);
	HWND win = WindowFromPoint(pt);
	ASSERT_EQ((Window)(uintptr_t)win, f.client);
	XDestroyWindow(d, f.frame);
	XSync(d, False);
	EXPECT_FALSE(GetWindowRect(win, &r));
	GetCursorPos(&pt);  // the errors of the reads
	int errors = backend_errors;
	for (int i = 1; i <= 3; i++)
		move_step(win, 200 + 10 * i, 200, r.left + 10 * i, r.top, 300, 200);
	EXPECT_EQ(backend_errors, errors);
}

// A window destroyed between the backend's last look at the events and its
// next placement: that request fails, and the error tells the backend, which
// asks nothing more about the window for the rest of the gesture though it
// has not taken the window's DestroyNotify yet.
TEST_F(Backend, AGestureWhoseWindowFailsARequestEndsQuietly)
{
	Framed f = add(100, 100, AS_ASKED);
	RECT r;
	HWND win = begin_move(200, 200, &r);
	int w = r.right - r.left, h = r.bottom - r.top;
	XDestroyWindow(d, f.frame);
	XSync(d, False);
	int errors = backend_errors;
	POINT pt;
	for (int i = 1; i <= 4; i++) {
		// the engine's steps without the sleep between, which would take the
		// events: the pointer's round trip brings in only the error
		sync_input(200 + 10 * i, 200);
		GetCursorPos(&pt);
		GetKeyState(VK_LMENU);
		GetKeyState(VK_LBUTTON);
		GetKeyState(VK_RBUTTON);
		MoveWindow(win, r.left + 10 * i, r.top, w, h, TRUE);
	}
	GetCursorPos(&pt);
	EXPECT_EQ(backend_errors - errors, 1);
	EXPECT_EQ(x11_manager_waits(), 0);
}

// A placement that the manager drops is awaited for a while only: the rest
// of the gesture is not held back for it.
TEST_F(Backend, ADroppedPlacementIsAwaitedForABoundOnly)
{
	Framed f = add(100, 100, DROP);
	RECT r;
	HWND win = begin_move(200, 200, &r);
	int w = r.right - r.left, h = r.bottom - r.top;
	move_step(win, 210, 205, r.left + 10, r.top + 5, w, h);
	ASSERT_TRUE(served(&f));
	EXPECT_EQ(x11_manager_waits(), 1);
	int waits = 1;
	for (int i = 0; i < 100 && waits; i++) {
		serve(&f, 20);
		backend_takes();
		waits = x11_manager_waits();
	}
	EXPECT_EQ(waits, 0) << "still awaited after 2 s";
}

// After a gesture, with left Alt held or not, another client's placement of
// the window stands, unless its program asked the manager for a move of its
// own during the gesture, which a manager may carry on past the release:
// then, while left Alt is held, the gesture's last placement is asked for
// again; once left Alt is up, no more.
TEST_F(Backend, AfterAGestureOnlyAProgramsOwnMoveIsUndone)
{
	const struct {
		const char *what;
		bool own_move;
		int alt_up;  // 0: held throughout, 1: up before the release is seen, 2: after
		bool undone;
		int press_y = 200;   // 105: on the title bar
		int later_ms = 0;    // the other client's move this much after the release
		bool middle = false; // the middle button pressed and let go before it
	} cases[] = {
		{ "no move of its own, left Alt held", false, 0, false },
		{ "no move of its own, left Alt up", false, 1, false },
		{ "a move of its own, left Alt held", true, 0, true },
		{ "a move of its own, left Alt up before the release is seen", true, 1, false },
		{ "a move of its own, left Alt up after the release", true, 2, false },
		{ "begun on the title bar, no move of its own, left Alt held", false, 0, false, 105 },
		{ "a move of its own, left Alt held, the other client 0.7 s later", true, 0, false, 200, 700 },
		{ "a move of its own, left Alt held, the middle button pressed first", true, 0, false, 200, 0, true },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Framed f = add(x, 100, AS_ASKED);
		RECT r;
		HWND win = begin_move(x + 100, c.press_y, &r);
		int w = r.right - r.left, h = r.bottom - r.top;
		if (c.own_move) {
			ask_own_move(f.client, x + 100, 200);
		}
		move_step(win, x + 130, 220, r.left + 30, r.top + 20, w, h);
		ASSERT_TRUE(served(&f));
		button(1, false);
		if (c.alt_up == 1)
			alt(false);
		end_step();
		if (c.alt_up == 2) {
			alt(false);
			end_step();
		}
		if (c.middle) {
			button(2, true);
			backend_takes();
			button(2, false);
			backend_takes();
		}
		usleep((useconds_t)c.later_ms * 1000);
		// another client's move, carried out by the manager
		XMoveWindow(d, f.frame, 600, 500);
		XSync(d, False);
		int requests = 0;
		for (int i = 0; i < 20; i++) {
			backend_takes();
			requests += serve(&f, 10);
		}
		EXPECT_EQ(requests > 0, c.undone);
		if (!c.undone) {
			int fx, fy;
			frame_at(f, &fx, &fy);
			EXPECT_EQ(fx, 600);
			EXPECT_EQ(fy, 500);
		}
		alt(false);
		end_step();
		x += 20;
	}
}

// A drag let go with the pointer still leaves the gesture under way for the
// engine, which reads no key while the pointer is still; the pointer then
// warped by another client (which makes no raw event) and a press over
// another window: the step that the press wakes is told the release, and
// the press drags the window under it, not the last one.
TEST_F(Backend, AWarpAfterTheReleaseThenAPressDragsTheWindowUnderIt)
{
	Framed a = add(100, 100, AS_ASKED), b = add(600, 100, AS_ASKED);
	alt(true);
	sync_input(200, 200);
	button(1, true);
	turn(&a, &b);  // begins on a
	motion_turn(230, 220, &a, &b);
	ASSERT_TRUE(frame_reaches(&a, 130, 120));
	button(1, false);
	turn(&a, &b);  // the pointer still: the engine reads no key
	XWarpPointer(d, None, root, 0, 0, 0, 0, 700, 200);
	XSync(d, False);
	button(1, true);
	turn(&a, &b);
	turn(&a, &b);
	motion_turn(730, 220, &a, &b);
	motion_turn(760, 240, &a, &b);
	serve(&a, 200, &b);
	int x, y;
	frame_at(a, &x, &y);
	EXPECT_EQ(x, 130);
	EXPECT_EQ(y, 120);
	frame_at(b, &x, &y);
	EXPECT_EQ(x, 660);
	EXPECT_EQ(y, 140);
}

// The same with left Alt let go and pressed again, the button held, the
// pointer warped between: the step after is told that Alt went up.
TEST_F(Backend, AWarpAfterLeftAltUpThenAltAgainDragsTheWindowUnderIt)
{
	Framed a = add(100, 100, AS_ASKED), b = add(600, 100, AS_ASKED);
	alt(true);
	sync_input(200, 200);
	button(1, true);
	turn(&a, &b);
	motion_turn(230, 220, &a, &b);
	ASSERT_TRUE(frame_reaches(&a, 130, 120));
	alt(false);
	turn(&a, &b);
	XWarpPointer(d, None, root, 0, 0, 0, 0, 700, 200);
	XSync(d, False);
	alt(true);
	turn(&a, &b);
	turn(&a, &b);
	motion_turn(730, 220, &a, &b);
	serve(&a, 200, &b);
	int x, y;
	frame_at(a, &x, &y);
	EXPECT_EQ(x, 130);
	EXPECT_EQ(y, 120);
	frame_at(b, &x, &y);
	EXPECT_EQ(x, 630);
	EXPECT_EQ(y, 120);
}

// The raw events that wake the sleep: during a gesture the motions and the
// touches (a touchscreen's emulated pointer), besides the keys and buttons;
// with none under way, the keys and buttons only, so that a moving pointer
// wakes nothing.
TEST_F(Backend, TouchesAndMotionsAreSelectedDuringAGestureOnly)
{
	Framed a = add(100, 100, AS_ASKED);
	auto selected = [](int type) {
		int n = 0;
		XIEventMask *masks = XIGetSelectedEvents(x11_conn_display(), root, &n);
		bool on = false;
		for (int i = 0; i < n; i++)
			if (masks[i].deviceid == XIAllMasterDevices && masks[i].mask_len > type / 8)
				on = on || XIMaskIsSet(masks[i].mask, type);
		XFree(masks);
		return on;
	};
	const int gesture[] = { XI_RawMotion, XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd,
	                        XI_RawButtonPress, XI_RawButtonRelease, XI_RawKeyPress, XI_RawKeyRelease };
	alt(true);
	sync_input(200, 200);
	button(1, true);
	turn(&a);
	motion_turn(210, 210, &a);
	for (int type : gesture)
		EXPECT_TRUE(selected(type)) << "during the gesture, event type " << type;
	button(1, false);
	alt(false);
	motion_turn(220, 220, &a);  // ends it
	alt(true);
	alt(false);
	turn(&a);
	for (int type : gesture)
		EXPECT_EQ(selected(type), type == XI_RawButtonPress || type == XI_RawButtonRelease ||
		                          type == XI_RawKeyPress || type == XI_RawKeyRelease)
			<< "with no gesture, event type " << type;
}

// The signals are blocked outside the sleep's poll: one that came during
// the step is taken by the sleep after it, with no gesture under way, also
// where events read in already end that sleep at once, so that the next
// turn of the loop quits. (Without the poll it waits for a sleep that comes
// with nothing queued.)
TEST_F(Backend, ASignalDuringAStepIsTakenByTheSleepAfterIt)
{
	Framed a = add(100, 100, AS_ASKED);
	Window other = 0;
	const struct {
		const char *what;
		int event;  // 0: none; 1: a key that begins nothing; 2: a window mapped; 3: left Alt held
	} cases[] = {
		{ "nothing queued", 0 },
		{ "a key that begins nothing read in", 1 },
		{ "a window mapped read in", 2 },
		{ "left Alt held", 3 },
	};
	KeyCode control = XKeysymToKeycode(d, XK_Control_L);
	for (const auto &c : cases) {
		sync_input(200, 200);
		backend_takes();
		if (c.event == 1) {
			XTestFakeKeyEvent(d, control, True, 0);
			XTestFakeKeyEvent(d, control, False, 0);
			XSync(d, False);
		} else if (c.event == 2) {
			other = XCreateSimpleWindow(d, root, 600, 100, 50, 50, 0, 0, 0);
			XMapWindow(d, other);
			XSync(d, False);
		} else if (c.event == 3) {
			alt(true);
			backend_takes();
		}
		check_status();  // its pointer's reply brings the events in
		raise(SIGTERM);
		Sleep(8);
		MSG msg = {};
		EXPECT_TRUE(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) << c.what;
		if (c.event == 3)
			alt(false);
		serve(&a, 10);
	}
	XDestroyWindow(d, other);
	XSync(d, False);
	backend_takes();
}

// A press on the title bar that the manager drew begins its own move. Made
// with left Alt up, and moving the window by the time left Alt goes down
// (the test moves the frame, as the manager's move would), it is the user's:
// left Alt pressed and let go during it neither cancels that move nor
// places the window. Made with left Alt held, or before that move has moved
// the window, the gesture takes it: its start cancels the manager's move,
// and it places the window; in the client area, there is nothing of the
// manager's to cancel.
TEST_F(Backend, APressOnTheTitleBarWithLeftAltUpIsTheUsersOwnMove)
{
	const struct {
		const char *what;
		bool alt_first;
		int y;         // of the press: the title bar is 100 to 120
		bool managed;  // the manager's move has moved the window before left Alt
		bool cancelled, placed;
	} cases[] = {
		{ "on the title bar, left Alt pressed during the manager's move", false, 105, true, false, false },
		{ "on the title bar, left Alt pressed before the manager's move", false, 105, false, true, true },
		{ "on the title bar, left Alt held before", true, 105, false, true, true },
		{ "in the client area, left Alt pressed during it", false, 200, false, false, true },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Framed a = add(x, 100, AS_ASKED);
		int requests = a.requests, cancelled = cancels;
		sync_input(x + 100, c.y);
		if (c.alt_first)
			alt(true);
		button(1, true);
		if (c.managed) {
			sync_input(x + 110, c.y + 5);
			XMoveWindow(d, a.frame, x + 10, 105);
			XSync(d, False);
		}
		if (!c.alt_first)
			alt(true);
		turn(&a);  // begins
		for (int i = 1; i <= 3; i++)
			motion_turn(x + 100 + 20 * i, c.y + 10 * i, &a);
		alt(false);
		motion_turn(x + 180, c.y + 40, &a);  // ends
		button(1, false);
		end_step();
		serve(&a, 100);
		EXPECT_EQ(cancels > cancelled, c.cancelled);
		EXPECT_EQ(a.requests > requests, c.placed);
		x += 20;
	}
}

// A gesture ended by left Alt up, its button still held, is over for the
// backend too: left Alt pressed again over another window begins one there,
// placed as its manager needs (this one puts the client at the point asked,
// which the gesture learns from its first request).
TEST_F(Backend, AGestureEndedByLeftAltUpIsOverThoughItsButtonIsHeld)
{
	Framed a = add(100, 100, AS_ASKED), b = add(600, 100, CLIENT);
	alt(true);
	sync_input(200, 200);
	button(1, true);
	turn(&a, &b);
	motion_turn(220, 210, &a, &b);
	ASSERT_TRUE(frame_reaches(&a, 120, 110));
	alt(false);
	motion_turn(240, 220, &a, &b);  // ends it, the button held
	sync_input(700, 200);
	alt(true);
	turn(&a, &b);  // begins on b
	for (int i = 1; i <= 4; i++)
		motion_turn(700 + 10 * i, 200 + 5 * i, &a, &b);
	EXPECT_TRUE(frame_reaches(&b, 640, 120)) << "b is not where the gesture puts it";
	int x, y;
	frame_at(a, &x, &y);
	EXPECT_EQ(x, 120);
	EXPECT_EQ(y, 110);
}

// A move that a program asked for, or that a press on the title bar began,
// is forgotten once the buttons are all up: a later gesture on that window
// from its client area sends no cancel, and is not watched after its
// release.
TEST_F(Backend, AMoveAskedForIsForgottenOnceTheButtonsGoUp)
{
	const struct {
		const char *what;
		bool asked;  // else a press on the title bar
	} cases[] = {
		{ "a program's move asked for", true },
		{ "a press on the title bar", false },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Framed f = add(x, 100, AS_ASKED);
		RECT r;
		HWND win = begin_move(x + 100, c.asked ? 200 : 105, &r);
		int w = r.right - r.left, h = r.bottom - r.top;
		if (c.asked) {
			ask_own_move(f.client, x + 100, 200);
		}
		move_step(win, x + 110, 205, r.left + 10, r.top + 5, w, h);
		ASSERT_TRUE(served(&f));
		button(1, false);
		alt(false);
		end_step();
		end_step();
		serve(&f, 50);
		int cancelled = cancels;
		win = begin_move(x + 150, 250, &r);
		move_step(win, x + 160, 255, r.left + 10, r.top + 5, w, h);
		ASSERT_TRUE(served(&f));
		button(1, false);
		end_step();
		serve(&f, 50);
		EXPECT_EQ(cancels, cancelled) << "a cancel for a move nobody began";
		XMoveWindow(d, f.frame, 600, 500);
		XSync(d, False);
		int requests = 0;
		for (int i = 0; i < 20; i++) {
			backend_takes();
			requests += serve(&f, 10);
		}
		EXPECT_EQ(requests, 0) << "another client's move undone";
		alt(false);
		end_step();
		x += 20;
	}
}

// A frame that goes between the tree's last news of it and the read of its
// geometry: the client is read as unframed, its rectangle its own.
TEST_F(Backend, AFrameGoneBeforeItIsReadLeavesTheClientUnframed)
{
	Framed f = add(100, 100, AS_ASKED, SouthEastGravity);
	XReparentWindow(d, f.client, root, 350, 250);
	XDestroyWindow(d, f.frame);
	XSync(d, False);
	RECT r;
	ASSERT_TRUE(GetWindowRect((HWND)(uintptr_t)f.client, &r));
	EXPECT_EQ(r.left, 350);
	EXPECT_EQ(r.top, 250);
	EXPECT_EQ(r.right, 650);
	EXPECT_EQ(r.bottom, 450);
	windows[n++] = f.client;
}

// A frame larger than the extents it tells (_NET_FRAME_EXTENTS: only a
// title bar, 10 pixels of the frame's 20 above the client), so that its
// insets beyond them are invisible borders (4 pixels on the right and
// below), and a client of SouthEast gravity, whose requests name the
// client's own corner then: a manager that puts the frame beyond that point
// by the same distance on both axes, within those borders, has its reading
// learnt from the first request, and the frame lands where the step says
// from the answer on; an offset on one axis alone (a snap), or beyond the
// borders, is no reading, and is left as it is.
TEST_F(Backend, AnOffsetBeyondTheGravitysPointWithinTheInvisibleBordersIsLearnt)
{
	const struct {
		int off_x, off_y;
		bool learnt;
	} cases[] = {
		{ 3, 3, true },
		{ 4, 4, true },
		{ 3, 0, false },
		{ 5, 5, false },
		{ -3, -3, false },
	};
	Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(testing::Message() << "offset (" << c.off_x << ", " << c.off_y << ")");
		Framed f = add(x, 100, OFFSET, SouthEastGravity);
		f.off_x = c.off_x;
		f.off_y = c.off_y;
		long told[4] = { 0, 0, 10, 0 };
		XChangeProperty(d, f.client, extents, XA_CARDINAL, 32, PropModeReplace, (unsigned char *)told, 4);
		XSync(d, False);
		RECT r;
		HWND win = begin_move(x + 100, 200, &r);
		ASSERT_EQ((Window)(uintptr_t)win, f.client);
		// the client's size, about the middle of the frame that the
		// extents tell: 10 pixels of title bar above the client
		ASSERT_EQ(r.left, x + INSET_X);
		ASSERT_EQ(r.top, 100 + INSET_Y - 10 / 2);
		int w = r.right - r.left, h = r.bottom - r.top;
		move_step(win, x + 110, 205, r.left + 10, r.top + 5, w, h);
		ASSERT_TRUE(served(&f));
		backend_takes();  // the frame's place, which tells the reading
		move_step(win, x + 120, 210, r.left + 20, r.top + 10, w, h);
		if (c.learnt)
			EXPECT_TRUE(frame_reaches(&f, x + 20, 110)) << "the reading was not learnt";
		else
			EXPECT_TRUE(frame_reaches(&f, x + 20 + c.off_x, 110 + c.off_y)) << "an offset was taken for a reading";
		button(1, false);
		alt(false);
		end_step();
		x += 220;
	}
}

// A top-level window with no frame, as with no manager: the server carries
// out every request about it as asked.
Window bare_window(int x, int y)
{
	Window w = XCreateSimpleWindow(d, root, x, y, 300, 200, 0, 0, 0xffffff);
	long state[2] = { NormalState, None };
	Atom wm_state = XInternAtom(d, "WM_STATE", False);
	XChangeProperty(d, w, wm_state, wm_state, 32, PropModeReplace, (unsigned char *)state, 2);
	XMapWindow(d, w);
	XSync(d, False);
	backend_takes();
	return w;
}

void bare_at(Window w, int *x, int *y)
{
	Window r;
	unsigned width, height, b, depth;
	XGetGeometry(d, w, &r, x, y, &width, &height, &b, &depth);
}

// Lets the backend take its events, 10 ms apart, until w is at (x, y), for up
// to a second; leaves where w is in *wx, *wy.
void bare_reaches(Window w, int x, int y, int *wx, int *wy)
{
	for (int i = 0; i < 100; i++) {
		usleep(10000);
		backend_takes();
		bare_at(w, wx, wy);
		if (*wx == x && *wy == y)
			return;
	}
}

// With no manager, a program that moves its window itself while it is dragged
// (as GTK does then, from a reckoning a step ahead): the gesture puts it back
// where the pointer says, held and just after the release with left Alt
// held, and leaves it where the program puts it after a release with left
// Alt up, and when a manager redirects the root's substructure (for the
// place is then the manager's). A program that puts its window back at every
// request has the last word after three. With no place of the program's
// during the gesture, another client's move after the release stands.
TEST_F(Backend, WithNoManagerAProgramsOwnPlacesDuringAGestureAreUndone)
{
	const struct {
		const char *what;
		bool program;     // the program places the window a step ahead during the gesture
		bool release;     // and once more after the release
		bool alt_up;      // left Alt up before the release is seen
		bool redirected;  // the root's substructure redirected, as by a manager
		int fights;       // the program puts the window back this often at most after it is placed
		bool undone;      // where it ends: where the gesture put it, not where the program or other client did
	} cases[] = {
		{ "held, left Alt held at the release", true, true, false, false, 0, true },
		{ "left Alt up before the release", true, true, true, false, 0, false },
		{ "a manager redirects the root's substructure", true, false, false, true, 0, false },
		{ "the program puts it back at every request", true, false, false, false, 100, false },
		{ "no place of the program's, another client's after the release", false, true, false, false, 0, false },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Window w = bare_window(x, 100);
		windows[n++] = w;
		if (c.redirected) {
			XSelectInput(d, root, SubstructureNotifyMask | SubstructureRedirectMask);
			XSync(d, False);
		}
		RECT r;
		HWND win = begin_move(x + 100, 200, &r);
		ASSERT_EQ((Window)(uintptr_t)win, w);
		int width = r.right - r.left, height = r.bottom - r.top;
		move_step(win, x + 130, 220, r.left + 30, r.top + 20, width, height);
		XEvent ev;
		if (c.redirected) {
			// the test, as the manager, carries the request out
			for (int i = 0; i < 100 && !XCheckTypedEvent(d, ConfigureRequest, &ev); i++)
				usleep(10000);
			XMoveResizeWindow(d, w, ev.xconfigurerequest.x, ev.xconfigurerequest.y,
			                  (unsigned)ev.xconfigurerequest.width, (unsigned)ev.xconfigurerequest.height);
			XSync(d, False);
		}
		int wx, wy;
		bare_reaches(w, x + 30, 120, &wx, &wy);
		ASSERT_EQ(wx, x + 30);
		ASSERT_EQ(wy, 120);
		// the program's place, a step ahead; the steps that find the pointer
		// still follow
		int fought = 0;
		if (c.program) {
			XMoveWindow(d, w, x + 60, 140);
			XSync(d, False);
			for (int i = 0; i < 30; i++) {
				usleep(10000);
				backend_takes();
				bare_at(w, &wx, &wy);
				if (wx == x + 30 && wy == 120 && fought < c.fights) {
					XMoveWindow(d, w, x + 60, 140);
					XSync(d, False);
					fought++;
				}
			}
			bare_at(w, &wx, &wy);
			EXPECT_EQ(wx == x + 30 && wy == 120, !c.redirected && !c.fights) << "held: at " << wx << ", " << wy;
			if (c.fights) {
				EXPECT_EQ(fought, 3) << "the requests made again after the placement";
			}
			if (c.redirected) {
				int asked = 0;
				while (XCheckTypedEvent(d, ConfigureRequest, &ev))
					asked++;
				EXPECT_EQ(asked, 0) << "requests made again where a manager placed the window";
			}
		}
		button(1, false);
		if (c.alt_up)
			alt(false);
		end_step();
		int ex = c.program ? x + 60 : 600, ey = c.program ? 140 : 500;
		if (c.release) {
			// the program's place at the release, or another client's move
			XMoveWindow(d, w, ex, ey);
			XSync(d, False);
			for (int i = 0; i < 30; i++) {
				usleep(10000);
				backend_takes();
			}
			bare_at(w, &wx, &wy);
			if (c.undone) {
				EXPECT_EQ(wx, x + 30);
				EXPECT_EQ(wy, 120);
			} else {
				EXPECT_EQ(wx, ex);
				EXPECT_EQ(wy, ey);
			}
		}
		if (c.redirected) {
			XSelectInput(d, root, SubstructureNotifyMask);
			XSync(d, False);
		}
		alt(false);
		end_step();
		x += 20;
	}
}

// With no manager, a place of the program's that the pointer has moved on
// from by the next step: that step places the window anew, and the place
// before is not asked for again (the window would go back a step for a
// moment at each motion of a program's own move that keeps up).
TEST_F(Backend, WithNoManagerAProgramsPlaceIsLeftToTheNextPlacementWhenThePointerMoves)
{
	Window w = bare_window(100, 100);
	windows[n++] = w;
	RECT r;
	HWND win = begin_move(200, 200, &r);
	int width = r.right - r.left, height = r.bottom - r.top;
	move_step(win, 230, 220, r.left + 30, r.top + 20, width, height);
	int wx, wy;
	bare_reaches(w, 130, 120, &wx, &wy);
	ASSERT_EQ(wx, 130);
	ASSERT_EQ(wy, 120);
	XSelectInput(d, w, StructureNotifyMask);
	XMoveWindow(d, w, 160, 140);  // the program's, as for the pointer's next place
	XSync(d, False);
	move_step(win, 260, 240, r.left + 60, r.top + 40, width, height);
	for (int i = 0; i < 20; i++) {
		usleep(10000);
		backend_takes();
	}
	int back = 0, places = 0;
	XEvent ev;
	while (XCheckTypedWindowEvent(d, w, ConfigureNotify, &ev)) {
		places++;
		back += ev.xconfigure.x == 130 && ev.xconfigure.y == 120;
	}
	XSelectInput(d, w, NoEventMask);
	EXPECT_EQ(back, 0) << "of " << places << " places";
	bare_at(w, &wx, &wy);
	EXPECT_EQ(wx, 160);
	EXPECT_EQ(wy, 140);
}

// With no manager, a gesture released with the pointer still is under way
// until a step finds the pointer moved (the engine reads no key before).
// After one during which the program placed the window itself, its place at
// the release is undone while left Alt is held; after one with no such
// place, another client's move then stands, left Alt held or up.
TEST_F(Backend, WithNoManagerAReleaseWithThePointerStillIsWatchedOnlyAfterAProgramsPlace)
{
	const struct {
		const char *what;
		bool alt_up;
		bool program;  // the program placed the window during the gesture
		bool undone;
	} cases[] = {
		{ "no place of the program's, left Alt held", false, false, false },
		{ "no place of the program's, left Alt up", true, false, false },
		{ "a place of the program's, left Alt held", false, true, true },
		{ "a place of the program's, left Alt up", true, true, false },
	};
	int x = 100;
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		Window w = bare_window(x, 100);
		windows[n++] = w;
		RECT r;
		HWND win = begin_move(x + 100, 200, &r);
		move_step(win, x + 130, 220, r.left + 30, r.top + 20, r.right - r.left, r.bottom - r.top);
		int wx, wy;
		bare_reaches(w, x + 30, 120, &wx, &wy);
		ASSERT_EQ(wx, x + 30);
		if (c.program) {
			XMoveWindow(d, w, x + 60, 140);
			XSync(d, False);
			bare_reaches(w, x + 30, 120, &wx, &wy);
			ASSERT_EQ(wx, x + 30) << "held, the program's place was not undone";
		}
		button(1, false);
		if (c.alt_up)
			alt(false);
		backend_takes();
		// the program's place at the release, or another client's move
		XMoveWindow(d, w, 600, 500);
		XSync(d, False);
		for (int i = 0; i < 30; i++) {
			usleep(10000);
			backend_takes();  // the pointer still: the engine reads no key
		}
		bare_at(w, &wx, &wy);
		if (c.undone) {
			EXPECT_EQ(wx, x + 30);
			EXPECT_EQ(wy, 120);
		} else {
			EXPECT_EQ(wx, 600);
			EXPECT_EQ(wy, 500);
		}
		if (c.undone) {
			// the watch over, another client's move, then the step that ends
			// the gesture (the pointer moved), left Alt held: it stands
			usleep(600000);
			XMoveWindow(d, w, 700, 600);
			XSync(d, False);
			sync_input(x + 131, 220);
			end_step();
			for (int i = 0; i < 30; i++) {
				usleep(10000);
				backend_takes();
			}
			bare_at(w, &wx, &wy);
			EXPECT_EQ(wx, 700) << "a second watch, from the gesture's end";
			EXPECT_EQ(wy, 600);
		}
		end_step();
		alt(false);
		end_step();
		x += 20;
	}
}

}  // namespace

int main(int argc, char **argv)
{
	::testing::InitGoogleTest(&argc, argv);
	d = XOpenDisplay(NULL);
	if (!d) {
		fprintf(stderr, "backend_test: cannot open the display\n");
		return 1;
	}
	root = DefaultRootWindow(d);
	moveresize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
	XSelectInput(d, root, SubstructureNotifyMask);  // the messages to the manager
	POINT p;
	GetCursorPos(&p);  // opens the backend's connection, with its handler
	backend_handler = XSetErrorHandler(count_errors);
	alarm(120);  // a sleep that waits for an event which never comes ends the test
	return RUN_ALL_TESTS();
}
