// x11_wait.cpp: the X11 backend's sleep between the steps (see x11_wait.h),
// which waits on the connection rather than the interval where an event
// tells what it waits for, and the events that it takes and hands on to the
// other files. Start with the NOTE above x11_wait_idle.
#include "x11_wait.h"

#include <poll.h>

#include "x11_clock.h"
#include "x11_conn.h"
#include "x11_input.h"
#include "x11_manager.h"
#include "x11_place.h"
#include "x11_selfmove.h"
#include "x11_tree.h"

namespace vantrel {

// Takes every event that has come, as x11_wait_take_events does; returns
// how many raw events among them came after the step's pointer read, and
// sets told when one of them was more than a raw button event with no
// gesture under way.
static int x11_wait_take(int *told)
{
	Display *display = x11_conn_display();
	int fresh = 0;
	while (XPending(display)) {
		XEvent ev;
		XNextEvent(display, &ev);
		// (a top-level window moving while a press made with left Alt up is
		// held: that press's move, the manager's or its program's)
		int x, y;
		if (ev.type == ConfigureNotify && ev.xconfigure.event == x11_conn_root() && x11_input_pressed_bare() &&
		    x11_tree_position(ev.xconfigure.window, &x, &y) >= 0 && (x != ev.xconfigure.x || y != ev.xconfigure.y))
			x11_input_moved(ev.xconfigure.window);
		int input = x11_input_event(&ev, &fresh);
		if (input != 2)
			*told = 1;
		if (!input && !x11_selfmove_event(&ev) && !x11_place_event(&ev)) {
			x11_manager_event(&ev);
			x11_tree_event(&ev);
		}
	}
	return fresh;
}

int x11_wait_take_events()
{
	int told = 0;
	return x11_wait_take(&told);
}

// A manager slower than the pointer is so asked for every other place at most.
void x11_wait_for_input(uint32_t ms, int forever)
{
	long end = x11_clock_ms() + (long)ms;
	struct pollfd fd;
	fd.fd = ConnectionNumber(x11_conn_display());
	fd.events = POLLIN;
	int fresh = 0;
	for (;;) {
		// (once the wait is over, a poll that waits for nothing still takes
		// a signal that came meanwhile, however fast the pointer comes)
		fresh += x11_wait_take_events();
		int over = fresh && (!x11_manager_waits() || fresh >= 2);
		long left = over ? 0 : end - x11_clock_ms();
		struct timespec ts;
		ts.tv_sec = left > 0 ? left / 1000 : 0;
		ts.tv_nsec = left > 0 ? left % 1000 * 1000000L : 0;
		fd.revents = 0;
		if (ppoll(&fd, 1, forever && !over ? NULL : &ts, x11_conn_unblocked()) <= 0 || over)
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
void x11_wait_idle(uint32_t ms)
{
	struct timespec ts;
	ts.tv_sec = ms / 1000;
	ts.tv_nsec = (long)(ms % 1000) * 1000000L;
	if (!x11_input_raw() || x11_input_alt_held()) {
		ppoll(NULL, 0, &ts, x11_conn_unblocked());  // ends early on a signal
		return;
	}
	// events read in already, with a reply say, leave nothing on the socket
	// to wake for; they are taken at once, and end the sleep through a poll
	// that waits for nothing, which still takes a signal that came meanwhile
	// (the signals are blocked outside the sleep's poll). A raw button event
	// alone, with left Alt up, begins nothing: it is kept, and the wait goes
	// on.
	struct pollfd fd;
	fd.fd = ConnectionNumber(x11_conn_display());
	fd.events = POLLIN;
	struct timespec none = { 0, 0 };
	for (;;) {
		int told = 0;
		x11_wait_take(&told);
		fd.revents = 0;
		if (ppoll(&fd, 1, told ? &none : NULL, x11_conn_unblocked()) <= 0 || told)
			return;  // something came, or a signal
	}
}

}  // namespace vantrel
