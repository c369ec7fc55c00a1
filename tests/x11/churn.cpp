// x11-churn: makes and destroys windows by the thousand, as a long session
// does with its menus, tooltips and short-lived windows.
//   x11-churn N M
// Makes N windows in all, children counted, and destroys them, a batch of
// a few hundred at a time: override-redirect pop-ups mapped then destroyed
// (menus with their items, tooltips), top-level windows and children created
// and destroyed unmapped, and among them M managed top-levels with a child,
// mapped, each left to be taken in by the window manager (if one runs)
// before it is destroyed. Prints "N windows, M managed, R reparented" and
// exits 0; exits 1 when a managed window was not mapped within 10 s.
// Start reading at main.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

const int BATCH = 300;         // windows made between two syncs
const int MAX_GROUPS = BATCH;  // a group is at least one window
// NOTE: the desktops' managers take a second or two to show the first new
// window of a batch (mutter, kwin_x11, muffin), and hardly longer for ten:
// so the managed windows come together, in every tenth batch.
const int MANAGED_EVERY = 10;

// what a group of windows is: a top-level and its children
enum { MENU, TOOLTIP, UNMAPPED, HIDDEN_TOOLTIP, KINDS, MANAGED = KINDS };

struct group {
	int kind;
	Window top, child;  // child: the one destroyed on its own, if any
	int mapped;         // MANAGED: its MapNotify has come
};

static Display *dpy;
static Window root;
static group groups[MAX_GROUPS];
static int reparented;

// NOTE: requests about a window that the manager or this program has just
// destroyed fail, as the churn expects.
static int ignore_error(Display *, XErrorEvent *)
{
	return 0;
}

static Window make(Window parent, int x, int y, int w, int h, int override, long events)
{
	XSetWindowAttributes a;
	a.override_redirect = override;
	a.event_mask = events;
	a.background_pixel = 0xc0c0c0;
	return XCreateWindow(dpy, parent, x, y, (unsigned)w, (unsigned)h, 1, CopyFromParent,
	                     InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask | CWBackPixel, &a);
}

// Makes the windows of group g, maps those to be shown, and returns how many
// windows it made.
static int make_group(group *g, int kind, int n)
{
	int x = 20 + n % 900, y = 20 + n % 700;
	g->kind = kind;
	g->child = None;
	g->mapped = 0;
	switch (kind) {
	case MENU:
		g->top = make(root, x, y, 150, 100, True, 0);
		for (int i = 0; i < 3; i++)
			make(g->top, 2, 2 + 32 * i, 146, 30, False, 0);
		XMapSubwindows(dpy, g->top);
		XMapRaised(dpy, g->top);
		return 4;
	case TOOLTIP:
	case HIDDEN_TOOLTIP:
		g->top = make(root, x, y, 90, 20, True, 0);
		XMapRaised(dpy, g->top);
		return 1;
	case UNMAPPED:
		g->top = make(root, x, y, 200, 150, False, 0);
		g->child = make(g->top, 10, 10, 50, 50, False, 0);
		XMapWindow(dpy, g->child);
		return 2;
	default: {
		g->top = make(root, x, y, 160, 120, False, StructureNotifyMask);
		XSizeHints hints;
		hints.flags = USPosition | USSize;
		hints.x = x;
		hints.y = y;
		hints.width = 160;
		hints.height = 120;
		XSetWMNormalHints(dpy, g->top, &hints);
		XStoreName(dpy, g->top, "x11-churn");
		XMapWindow(dpy, make(g->top, 20, 20, 60, 40, False, 0));
		XMapWindow(dpy, g->top);
		return 2;
	}
	}
}

static void destroy_group(const group *g)
{
	if (g->kind == HIDDEN_TOOLTIP)
		XUnmapWindow(dpy, g->top);
	if (g->child != None)
		XDestroyWindow(dpy, g->child);
	XDestroyWindow(dpy, g->top);
}

static long now_ms()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Waits until the batch's managed windows are mapped, which under a manager
// means taken into a frame and shown; 0 when that takes longer than 10 s.
static int wait_mapped(int count, int managed)
{
	long start = now_ms(), asked = start;
	for (;;) {
		while (XPending(dpy)) {
			XEvent ev;
			XNextEvent(dpy, &ev);
			for (int i = 0; i < count; i++) {
				group *g = &groups[i];
				if (g->kind != MANAGED)
					continue;
				if (ev.type == ReparentNotify && ev.xreparent.window == g->top && ev.xreparent.parent != root)
					reparented++;
				if (ev.type == MapNotify && ev.xmap.window == g->top && !g->mapped) {
					g->mapped = 1;
					managed--;
				}
			}
		}
		long now = now_ms();
		if (managed == 0)
			return 1;
		if (now - start >= 10000)
			return 0;
		// NOTE: a manager that is still starting may drop the request
		if (now - asked >= 500) {
			for (int i = 0; i < count; i++)
				if (groups[i].kind == MANAGED && !groups[i].mapped)
					XMapWindow(dpy, groups[i].top);
			XFlush(dpy);
			asked = now;
		}
		struct pollfd p = { ConnectionNumber(dpy), POLLIN, 0 };
		poll(&p, 1, 100);
	}
}

int main(int argc, char **argv)
{
	if (argc != 3 || !(dpy = XOpenDisplay(NULL)))
		return 2;
	long n = atol(argv[1]), m = atol(argv[2]);
	XSetErrorHandler(ignore_error);
	root = DefaultRootWindow(dpy);
	long made = 0, managed = 0, kind = 0;
	for (long b = 0; made < n; b++) {
		int count = 0, batch = 0, batch_managed = 0;
		while (batch < BATCH && made < n && count < MAX_GROUPS) {
			// the managed ones keep up with their share of the rest
			int k = b % MANAGED_EVERY == MANAGED_EVERY - 1 && managed * n < m * (made + 1) ? MANAGED
			      : (int)(kind++ % KINDS);
			int w = make_group(&groups[count++], k, (int)made);
			if (k == MANAGED) {
				managed++;
				batch_managed++;
			}
			made += w;
			batch += w;
		}
		XSync(dpy, False);
		if (!wait_mapped(count, batch_managed)) {
			fprintf(stderr, "x11-churn: a managed window was not mapped within 10 s\n");
			return 1;
		}
		for (int i = 0; i < count; i++)
			destroy_group(&groups[i]);
		XSync(dpy, False);
	}
	printf("%ld windows, %ld managed, %d reparented\n", made, managed, reparented);
	XCloseDisplay(dpy);
	return 0;
}
