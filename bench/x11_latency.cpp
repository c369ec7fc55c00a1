// x11_latency: how long a dragged window takes to follow the pointer.
//   x11_latency MOVES
// Opens a window of its own at (200, 200), 400 x 300, and drives a left-Alt
// drag from its middle with XTEST. After a few untimed moves (a window
// manager may wait for a drag threshold), each of MOVES one-pixel motions is
// timed from the moment it is sent until the server has the window at its
// start plus the pointer's travel. Whoever does the moving
// (vantrel, or a window manager's own Alt+drag) is the thing measured.
// Prints "median_ms p99_ms timeouts".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <vector>

static Display *dpy;
static Window win;

static double now_ms()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static int window_x()
{
	Window child;
	int x, y;
	XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &x, &y, &child);
	return x;
}

// Waits up to limit_ms until the window is at x, asking the server every
// tenth of a millisecond: a manager need not tell the client that it moved
// it during an interactive move, so events would not do.
static bool wait_for_x(int want, double limit_ms)
{
	double end = now_ms() + limit_ms;
	struct timespec tick = { 0, 100000L };
	for (;;) {
		if (window_x() == want)
			return true;
		if (now_ms() > end)
			return false;
		nanosleep(&tick, NULL);
	}
}

int main(int argc, char **argv)
{
	int moves = argc > 1 ? atoi(argv[1]) : 300;
	if (moves < 1 || !(dpy = XOpenDisplay(NULL))) {
		fprintf(stderr, "usage: x11_latency MOVES, with a display\n");
		return 2;
	}
	int screen = DefaultScreen(dpy);
	win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 200, 200, 400, 300, 0,
	                          BlackPixel(dpy, screen), WhitePixel(dpy, screen));
	XSizeHints hints;
	memset(&hints, 0, sizeof hints);
	hints.flags = USPosition | USSize;
	hints.x = 200;
	hints.y = 200;
	XSetWMNormalHints(dpy, win, &hints);
	XSelectInput(dpy, win, StructureNotifyMask);
	XMapWindow(dpy, win);
	for (int mapped = 0; !mapped;) {
		XEvent ev;
		XNextEvent(dpy, &ev);
		mapped = ev.type == MapNotify;
	}
	XSync(dpy, False);
	struct timespec settle = { 0, 300 * 1000000L };
	nanosleep(&settle, NULL);

	Window child;
	int x0, y0;
	XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), 0, 0, &x0, &y0, &child);
	int px = x0 + 200, py = y0 + 150;
	KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L);
	XTestFakeMotionEvent(dpy, screen, px, py, CurrentTime);
	XSync(dpy, False);
	struct timespec pause = { 0, 60 * 1000000L };
	nanosleep(&pause, NULL);
	XTestFakeKeyEvent(dpy, alt, True, CurrentTime);
	XSync(dpy, False);
	nanosleep(&pause, NULL);
	XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
	XSync(dpy, False);
	nanosleep(&pause, NULL);

	int travel = 0;
	for (int i = 0; i < 12; i++) {  // untimed, past any drag threshold
		travel += 2;
		XTestFakeMotionEvent(dpy, screen, px + travel, py, CurrentTime);
		XSync(dpy, False);
		nanosleep(&pause, NULL);
	}
	wait_for_x(x0 + travel, 1000);

	std::vector<double> times;
	int timeouts = 0;
	unsigned seed = 1;
	for (int i = 0; i < moves; i++) {
		travel++;
		XTestFakeMotionEvent(dpy, screen, px + travel, py, CurrentTime);
		XFlush(dpy);
		double t0 = now_ms();
		if (wait_for_x(x0 + travel, 500))
			times.push_back(now_ms() - t0);
		else
			timeouts++;
		seed = seed * 1103515245u + 12345u;
		struct timespec gap = { 0, (long)(1 + (seed >> 16) % 10) * 1000000L };
		nanosleep(&gap, NULL);  // off any beat of the poller
	}
	XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
	XTestFakeKeyEvent(dpy, alt, False, CurrentTime);
	XSync(dpy, False);

	std::sort(times.begin(), times.end());
	double median = times.empty() ? 0 : times[times.size() / 2];
	double p99 = times.empty() ? 0 : times[std::min(times.size() - 1, times.size() * 99 / 100)];
	printf("%.2f %.2f %d\n", median, p99, timeouts);
	return 0;
}
