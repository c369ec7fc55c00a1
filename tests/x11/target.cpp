// x11-target: a window for the end-to-end tests to drag.
//   x11-target NAME X Y WIDTH HEIGHT
// Maps a top-level window at that place (asking the window manager, if any,
// to keep the position) with a sub-window inset by 40 pixels, and keeps
// NAME.rect in the current folder up to date: "left top right bottom sleft
// stop sright sbottom", the window's and the sub-window's rectangles inside
// their borders, in root coordinates, as the user sees them.
//   x11-target -swap-buttons 0|1
// Sets the pointer mapping to the usual one (0) or to swapped buttons 1 and 3.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Display *dpy;

static void abs_rect(Window w, int r[4])
{
	Window root, child;
	int x, y;
	unsigned width, height, border, depth;
	XGetGeometry(dpy, w, &root, &x, &y, &width, &height, &border, &depth);
	XTranslateCoordinates(dpy, w, root, 0, 0, &r[0], &r[1], &child);
	r[2] = r[0] + (int)width;
	r[3] = r[1] + (int)height;
}

int main(int argc, char **argv)
{
	if (argc == 3 && !strcmp(argv[1], "-swap-buttons") && (dpy = XOpenDisplay(NULL))) {
		unsigned char map[32];
		int n = XGetPointerMapping(dpy, map, sizeof map);
		for (int i = 0; i < n; i++)
			map[i] = (unsigned char)(i + 1);
		if (atoi(argv[2]) && n >= 3) {
			map[0] = 3;
			map[2] = 1;
		}
		int status = XSetPointerMapping(dpy, map, n);
		XCloseDisplay(dpy);
		return status == MappingSuccess ? 0 : 1;
	}
	if (argc != 6 || !(dpy = XOpenDisplay(NULL)))
		return 2;
	const char *name = argv[1];
	int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
	int screen = DefaultScreen(dpy);
	Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), x, y, w, h, 0,
	                                 BlackPixel(dpy, screen), WhitePixel(dpy, screen));
	Window sub = XCreateSimpleWindow(dpy, win, 40, 40, w - 80, h - 80, 0, BlackPixel(dpy, screen),
	                                 0x808080);
	XSizeHints hints;
	memset(&hints, 0, sizeof hints);
	hints.flags = USPosition | USSize | PMinSize;
	hints.x = x;
	hints.y = y;
	hints.width = w;
	hints.height = h;
	hints.min_width = 100;
	hints.min_height = 100;
	XSetWMNormalHints(dpy, win, &hints);
	XStoreName(dpy, win, name);
	XSelectInput(dpy, win, StructureNotifyMask);
	XMapWindow(dpy, sub);
	XMapWindow(dpy, win);

	char last[160] = "", path[256], tmp[256];
	snprintf(path, sizeof path, "%s.rect", name);
	snprintf(tmp, sizeof tmp, "%s.tmp", name);
	int mapped = 0, waited = 0;
	for (;;) {
		// a window manager that is still starting may drop the request
		if (!mapped && ++waited % 25 == 0)
			XMapWindow(dpy, win);
		while (XPending(dpy)) {
			XEvent ev;
			XNextEvent(dpy, &ev);
			if (ev.type == MapNotify)
				mapped = 1;
			if (ev.type == ConfigureNotify && ev.xconfigure.window == win) {
				// keep the sub-window inset as the window is resized
				int sw = ev.xconfigure.width - 80, sh = ev.xconfigure.height - 80;
				XResizeWindow(dpy, sub, sw > 1 ? sw : 1, sh > 1 ? sh : 1);
			}
		}
		if (mapped) {
			int r[4], s[4];
			abs_rect(win, r);
			abs_rect(sub, s);
			char line[160];
			snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d\n", r[0], r[1], r[2], r[3], s[0],
			         s[1], s[2], s[3]);
			if (strcmp(line, last)) {
				FILE *f = fopen(tmp, "w");
				if (f) {
					fputs(line, f);
					fclose(f);
					if (rename(tmp, path) == 0)
						strcpy(last, line);
				}
			}
		}
		struct pollfd p = { ConnectionNumber(dpy), POLLIN, 0 };
		poll(&p, 1, 20);
	}
}
