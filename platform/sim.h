// sim.h: controls for the simulated desktop of sim.cpp. Only tests include it.
//
// The desktop holds up to SIM_MAX_WINDOWS windows, stacked in the order they
// were added (the last on top), a pointer, the levels of the keys and
// buttons, the thread's message queue, and a log of every boundary call with
// its arguments. A script of events, keyed by the number of Sleep calls made
// so far, lets a test drive main() itself through a gesture and a quit.
#ifndef VANTREL_SIM_H
#define VANTREL_SIM_H

#include "platform.h"

namespace vantrel {

const int SIM_MAX_WINDOWS = 64;
const int SIM_MAX_MESSAGES = 64;
const int SIM_MAX_CALLS = 1024;

enum sim_op {
	SIM_GET_CURSOR_POS = 1,
	SIM_GET_KEY_STATE,
	SIM_WINDOW_FROM_POINT,
	SIM_GET_WINDOW_LONG,
	SIM_GET_PARENT,
	SIM_GET_WINDOW_RECT,
	SIM_MOVE_WINDOW,
	SIM_PEEK_MESSAGE,
	SIM_TRANSLATE_MESSAGE,
	SIM_DISPATCH_MESSAGE,
	SIM_SLEEP,
};

// One boundary call. a[] holds its arguments in order (a window as its
// handle value, a point as x then y); result is what it returned (a window
// as its handle value, a message's identifier for Peek/Translate/Dispatch).
struct sim_call {
	int op;
	intptr_t a[6];
	intptr_t result;
};

enum sim_event_kind {
	SIM_EV_POINTER = 1,  // a, b: new pointer position
	SIM_EV_KEY,          // a: virtual key, b: 1 down, 0 up
	SIM_EV_POST,         // a: message identifier
	SIM_EV_REMOVE,       // a: handle value of the window to destroy
};

// Applied inside the Sleep call whose index (from 1) is at_sleep.
struct sim_event {
	int at_sleep;
	int kind;
	intptr_t a, b;
};

// Empties the desktop, the queue, the log and the script; the pointer goes
// to (0, 0) and every key up.
void sim_reset();

// Adds a window on top of the others, rect in screen coordinates, and
// returns its handle (never reused), or null when the desktop is full.
HWND sim_add_window(int32_t style, HWND parent, RECT rect);

// Destroys a window and its descendants; later calls on them fail.
void sim_remove_window(HWND win);

// The window's rectangle in screen coordinates; all zero for a vanished one.
RECT sim_window_rect(HWND win);

void sim_set_pointer(int x, int y);

// While fail is nonzero, GetCursorPos fails (as on the real platforms when the
// pointer is out of reach) and leaves its argument as it was.
void sim_fail_pointer(int fail);

// Sets a key or button level. Going down flips the toggle bit too, as the
// real platform does, so a test catches a caller that reads it.
void sim_set_key(int vk, int down);

// Appends a message to the thread's queue; returns 0 when it is full.
int sim_post_message(uint32_t id);

// Installs a script of n events sorted by at_sleep, replacing any earlier
// one; the array is the caller's and must outlive the run. Once the script is
// spent and more than limit further Sleeps have passed, Sleep posts WM_QUIT,
// so that a test of main() always ends.
void sim_script(const sim_event *events, int n, int limit);

// The log: calls made since the last sim_clear_log(). Calls past
// SIM_MAX_CALLS are counted but not kept.
void sim_clear_log();
int sim_call_count();
const sim_call *sim_call_at(int i);
int sim_count(int op);

}  // namespace vantrel

#endif
