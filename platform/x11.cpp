// x11.cpp: the boundary over Xlib, for X11 desktops with or without a
// window manager: the functions that the engine calls, and the gesture's
// start and end, which they tell the other files of. Start with
// GetCursorPos and GetWindowRect.
//
// Round trips are what a poll step costs, so a step asks the server one
// thing only: where the pointer is, over which child of the root, and which
// buttons and modifiers are down (x11_input.cpp, which keeps the keys held
// from the raw key events of XInput2). The rest is kept from events: the
// window tree (x11_tree.cpp). The display is opened by the first call, so
// that the command line is read before anything can fail (x11_conn.cpp); the
// sleep between steps waits on it (x11_wait.cpp). Where a window is, and
// where a gesture puts it, is x11_place.cpp's; the requests that put it
// there, x11_manager.cpp's; a program's own move of it, x11_selfmove.cpp's.
//
// NOTE: whether a gesture is under way is told by what the engine does, not
// by the order of its calls: a step that has looked up a window and then
// reads a rectangle, with none under way, begins one on that window (null
// included); a step that reads the keys during one and finds left Alt or the
// gesture's button up ends it. Nothing else begins or ends one: GetWindowRect
// during a gesture only reads.
#include "platform.h"  // before Xlib, whose macros are not ours

#include <limits.h>
#include <string.h>

#include <X11/Xlib.h>

#include "x11_conn.h"
#include "x11_input.h"
#include "x11_manager.h"
#include "x11_place.h"
#include "x11_selfmove.h"
#include "x11_tree.h"
#include "x11_wait.h"

namespace vantrel {

static int x11_step_looked_up;  // the window under the pointer was looked up; cleared by every pointer read

// the gesture
static int x11_gesture;             // under way
static unsigned x11_gesture_button; // its button's bit in the pointer's mask
static Window x11_gesture_window;   // None: it began on no window
static int x11_gesture_begun;       // its start is yet to be told to the others
static POINT x11_gesture_press;     // the pointer at its start
static int x11_gesture_bare;        // a button held at its start was pressed with left Alt up

// what a pointer read during the gesture found up, and the engine has not
// been told (GetKeyState)
static struct {
	unsigned keys;          // 1: left Alt, 2: the gesture's button
	POINT at;               // where the pointer was then
	unsigned long motions;  // the raw motions taken by then
} x11_gesture_up;

// The engine's handle of an X window.
static HWND x11_hwnd(Window w)
{
	return (HWND)(uintptr_t)w;
}

// The X window of the engine's handle.
static Window x11_window(HWND win)
{
	return (Window)(uintptr_t)win;
}

// Tells the others of a gesture begun in this step, before anything is asked
// of its window; GetWindowRect, which begins it, only reads.
static void x11_tell_begun()
{
	if (!x11_gesture_begun)
		return;
	x11_gesture_begun = 0;
	x11_manager_begin();
	// a press made with left Alt up whose move has moved the window since:
	// the user's own move, the manager's or its program's
	const x11_place_reading *r = x11_place_gesture();
	int users = r && x11_gesture_bare && x11_input_moved_bare(r->frame ? r->frame : r->client);
	x11_selfmove_begin(r ? x11_gesture_window : None, x11_gesture_press.x, x11_gesture_press.y,
	                   x11_gesture_button == Button1Mask ? 1 : 3, users);
}

// Keeps what the step's pointer read found up during the gesture, until the
// engine reads that key (GetKeyState); forgets a key found down again with
// the pointer where it went up, or moved since by a device's own motions:
// a poller would have read no key in between, or have read it down.
static void x11_keep_up(const x11_input_reading *read)
{
	unsigned up = (x11_input_alt_down(read->mask) ? 0 : 1) | (read->mask & x11_gesture_button ? 0 : 2);
	unsigned again = x11_gesture_up.keys & ~up;
	if (again && ((read->at.x == x11_gesture_up.at.x && read->at.y == x11_gesture_up.at.y) ||
	              x11_input_motions() != x11_gesture_up.motions))
		x11_gesture_up.keys &= ~again;
	if (up && !x11_gesture_up.keys) {
		x11_gesture_up.at = read->at;
		x11_gesture_up.motions = x11_input_motions();
	}
	x11_gesture_up.keys |= up;
}

// input

BOOL GetCursorPos(POINT *pt)
{
	x11_conn_open();
	x11_tell_begun();
	x11_step_looked_up = 0;
	if (!x11_input_read_pointer())
		return FALSE;  // the pointer is on another screen
	const x11_input_reading *read = x11_input_pointer();
	if (x11_gesture) {
		x11_manager_step();
		x11_keep_up(read);
	}
	x11_selfmove_step(read->at.x, read->at.y, read->mask, x11_input_alt_down(read->mask));
	*pt = read->at;
	return TRUE;
}

// NOTE: the engine reads the keys during a gesture only at a step that finds
// the pointer moved, and the sleep after a step that found the gesture's
// button or left Alt up waits for the next raw event (Sleep). A pointer
// warped meanwhile by another client (xdotool, a remote desktop, a pen's or
// a touchscreen's driver) makes none, so the next step may come only with
// the next press, the button down again over another window; a poller would
// have seen the pointer moved with the button up, and ended the gesture. So
// what a step's pointer read found up during the gesture is told as up at
// the next read of that key, whatever it is by then, unless the pointer is
// back where it went up or has moved by a device's own motions since
// (x11_keep_up).
int16_t GetKeyState(int vk)
{
	x11_conn_open();
	int16_t state = x11_input_key_state(vk);
	unsigned button = vk == VK_LBUTTON ? Button1Mask : vk == VK_RBUTTON ? Button3Mask : 0;
	if (x11_gesture && (x11_gesture_up.keys & (vk == VK_LMENU ? 1 : button == x11_gesture_button ? 2 : 0)))
		state = 0;
	if (x11_gesture && !state && (vk == VK_LMENU || button == x11_gesture_button)) {
		x11_gesture = 0;
		x11_tell_begun();
		x11_selfmove_end(vk != VK_LMENU && x11_input_alt_down(x11_input_pointer()->mask));
	}
	return state;
}

// windows

HWND WindowFromPoint(POINT pt)
{
	x11_conn_open();
	x11_step_looked_up = 1;
	Window root = x11_conn_root();
	const x11_input_reading *read = x11_input_pointer();
	Window child;
	int x, y;
	if (read->valid && pt.x == read->at.x && pt.y == read->at.y)
		child = read->child;
	else if (!XTranslateCoordinates(x11_conn_display(), root, root, pt.x, pt.y, &x, &y, &child))
		return 0;
	return x11_hwnd(x11_tree_window_at(child, pt.x, pt.y));
}

int32_t GetWindowLongA(HWND win, int index)
{
	x11_conn_open();
	if (!win || index != GWL_STYLE)
		return 0;
	Window up;
	return x11_tree_classify(x11_window(win), &up) ? 0 : WS_CHILD;
}

HWND GetParent(HWND win)
{
	x11_conn_open();
	if (!win)
		return 0;
	Window up;
	x11_tree_classify(x11_window(win), &up);
	return x11_hwnd(up);
}

// The rectangle has the size of a configure request on the client and the
// middle of the frame the user sees (x11_place.cpp), so that MoveWindow with
// it asks for exactly the present placement.
BOOL GetWindowRect(HWND win, RECT *rect)
{
	x11_conn_open();
	BOOL read = win && x11_place_rect(x11_window(win), rect) ? TRUE : FALSE;
	if (!x11_gesture && x11_step_looked_up) {
		const x11_input_reading *pointer = x11_input_pointer();
		x11_gesture = 1;
		x11_gesture_begun = 1;
		x11_gesture_button = pointer->mask & Button1Mask ? Button1Mask : Button3Mask;
		x11_gesture_window = x11_window(win);  // not read: never placed
		x11_gesture_press = pointer->at;
		x11_gesture_bare = x11_input_pressed_bare();
		x11_gesture_up.keys = 0;
		x11_place_begin(x11_gesture_window);
	}
	return read;
}

// The gesture's window is placed as its hints, its frame and its manager
// need; once it has gone, not at all. Another window is asked for as given.
BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL)
{
	x11_conn_open();
	x11_tell_begun();
	Window w = x11_window(win);
	if (!w)
		return FALSE;
	if (w == x11_gesture_window) {
		if (!x11_gesture || !x11_place_gesture() || x11_selfmove_users())
			return FALSE;
		const x11_input_reading *read = x11_input_pointer();
		x11_place_fit(&x, &y, &width, &height, read->valid ? &read->at : NULL);
		x11_selfmove_placing(read->valid ? read->at.x : INT_MIN, read->valid ? read->at.y : INT_MIN);
		x11_manager_place(x, y, width, height);
		return TRUE;
	}
	Display *display = x11_conn_display();
	XMoveResizeWindow(display, w, x, y, (unsigned)(width < 1 ? 1 : width), (unsigned)(height < 1 ? 1 : height));
	XFlush(display);
	return TRUE;
}

// X11 gives a window no scale of its own: there is nothing to tell.
uint32_t GetDpiForWindow(HWND)
{
	return 0;
}

// messages and time

// A signal is the quit message; the events that have come are taken.
BOOL PeekMessageA(MSG *msg, HWND, uint32_t, uint32_t, uint32_t remove)
{
	x11_conn_open();
	if (x11_conn_quit(remove & PM_REMOVE)) {
		memset(msg, 0, sizeof *msg);
		msg->message = WM_QUIT;
		return TRUE;
	}
	x11_wait_take_events();
	return FALSE;
}

// There is no message but the quit, which the loop takes itself.
BOOL TranslateMessage(const MSG *)
{
	return FALSE;
}

// There is no message to dispatch.
intptr_t DispatchMessageA(const MSG *)
{
	return 0;
}

// During a gesture the sleep ends at the next raw pointer event; without one,
// as x11_wait_idle says.
void Sleep(uint32_t ms)
{
	x11_conn_open();
	x11_tell_begun();
	int gesture = x11_input_raw() && x11_gesture;
	x11_input_follow_pointer(gesture);
	if (gesture) {
		// NOTE: a gesture whose button or left Alt the step's pointer read
		// found up ends at the next step that finds the pointer moved; till
		// then every step finds it still and does nothing. So the sleep waits
		// for a raw event, however long, and a user who lets go and leaves the
		// pointer costs nothing. (A pointer warped by another client makes no
		// raw event: the step after the next key, button or motion sees it,
		// and is told the release, GetKeyState.) Not while the watch after a
		// gesture lasts, which needs its steps.
		const x11_input_reading *read = x11_input_pointer();
		int over = read->valid && (!(read->mask & x11_gesture_button) || !x11_input_alt_down(read->mask));
		x11_wait_for_input(ms, over && !x11_selfmove_watching());
		return;
	}
	x11_wait_idle(ms);
}

}  // namespace vantrel
