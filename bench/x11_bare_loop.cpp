// x11-bare-loop: the reference loops for vantrel's idle cost on X11.
//   x11-bare-loop 0|1 [MS]
// Sleeps MS milliseconds (8 unless given) in a loop, doing nothing else (0)
// or asking the server for the pointer once before each sleep (1), which is
// the least a poller can do. Ends on SIGTERM.
#include <X11/Xlib.h>

#include <signal.h>
#include <stdlib.h>
#include <time.h>

static volatile sig_atomic_t stop;

static void on_term(int)
{
	stop = 1;
}

int main(int argc, char **argv)
{
	if (argc < 2)
		return 2;
	int query = atoi(argv[1]);
	long ms = argc > 2 ? atol(argv[2]) : 8;
	Display *dpy = XOpenDisplay(NULL);
	if (!dpy)
		return 1;
	signal(SIGTERM, on_term);
	Window root = DefaultRootWindow(dpy), r, c;
	int rx, ry, wx, wy;
	unsigned mask;
	struct timespec ts = { ms / 1000, (ms % 1000) * 1000000L };
	while (!stop) {
		if (query)
			XQueryPointer(dpy, root, &r, &c, &rx, &ry, &wx, &wy, &mask);
		nanosleep(&ts, NULL);
	}
	XCloseDisplay(dpy);
	return 0;
}
