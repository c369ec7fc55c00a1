// sim.h: controls for the simulated desktop of sim.cpp. Only tests include it.
//
// The desktop holds up to SIM_MAX_WINDOWS windows, stacked in the order they
// were added (the last on top), a pointer, the levels of the keys and
// buttons, the thread's message queue, and a log of every boundary call with
// its arguments. A script of events, keyed by the number of Sleep calls made
// so far, lets a test drive main() itself through a gesture and a quit.
// Monitors with a scale each are optional: without them no window has a
// scale and nothing is ever rescaled.
#ifndef VANTREL_SIM_H
#define VANTREL_SIM_H

#include "platform.h"

namespace vantrel {

const int SIM_MAX_WINDOWS = 64;
const int SIM_MAX_MESSAGES = 64;
const int SIM_MAX_CALLS = 1024;
const int SIM_MAX_MONITORS = 8;

enum sim_op {
	SIM_GET_CURSOR_POS = 1,
	SIM_GET_KEY_STATE,
	SIM_WINDOW_FROM_POINT,
	SIM_GET_WINDOW_LONG,
	SIM_GET_PARENT,
	SIM_GET_WINDOW_RECT,
	SIM_MOVE_WINDOW,
	SIM_GET_DPI_FOR_WINDOW,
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

// Adds a monitor, rect in screen coordinates, shown at dpi (96 is 100%, 144
// is 150%); the first added is the primary one. Returns 0 and adds nothing
// when the rectangle is empty, dpi is 0 or the desktop has SIM_MAX_MONITORS.
//
// A top-level window has the DPI of the monitor that holds the largest part
// of its area; on a tie, of the one added first, as a scan of the monitors in
// order finds it; on no monitor, the primary's. Its DPI is judged when it is
// added, when a monitor is added (which rescales nothing), and after each
// MoveWindow that places it. When it changes, from old to new, the size
// changes with it and the top-left corner stays where it was placed:
//  - a program that is not DPI aware (the default) has its window redrawn by
//    the system: its own size, in 96-DPI pixels, is size * 96 / old, and the
//    window shows it at the new scale, that times new / 96;
//  - a per-monitor-aware program is sent WM_DPICHANGED with a suggested
//    rectangle of size * new / old, and takes it.
// Every product is rounded to the nearest pixel, halves away from zero, as
// MulDiv does. Controls inside keep their rectangles relative to the window.
int sim_add_monitor(RECT rect, uint32_t dpi);

// Sets whether a window's program is per-monitor DPI aware.
void sim_set_dpi_aware(HWND win, int aware);

// A per-monitor-aware program that is busy takes its suggested rectangle only
// in the steps-th GetCursorPos call after the change; 0, the default, takes it
// inside the MoveWindow that made it.
void sim_set_dpi_lag(HWND win, int steps);

// A busy program takes each placement that MoveWindow asks for only after
// the calls-th boundary call that follows it, as a window's own thread takes
// an asynchronous placement while the caller goes on; until then the window
// is where it was, at its old scale. Placements are taken in order; 0, the
// default, takes each inside the MoveWindow that asks for it.
void sim_set_place_lag(HWND win, int calls);

// Sets the size a window keeps to, as a program that answers
// WM_GETMINMAXINFO does: each placement, and each rescale, cuts a width or
// height outside [min, max] to the limit, keeping the top-left corner. A
// limit of 0 is none.
void sim_set_size_limits(HWND win, int min_w, int min_h, int max_w, int max_h);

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
