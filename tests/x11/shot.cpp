// x11-shot: a screenshot of the X screen, or of a part of it, as PNG.
//   x11-shot [-steady] [-pointer] FILE.png [X Y WIDTH HEIGHT]
// -steady waits (up to about three seconds) until two readings 50 ms apart are
// the same, so that a window manager has drawn what it was drawing. -pointer
// draws the pointer where it is, since the server leaves it out of what it
// gives: an arrow, and while left Alt is held, a key cap and a mouse with the
// buttons that are down.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../lib/png.h"

// 'X' black, '.' white, ' ' left as it is; the hot spot is the top-left
static const char *const arrow[] = {
	"X",
	"XX",
	"X.X",
	"X..X",
	"X...X",
	"X....X",
	"X.....X",
	"X......X",
	"X.......X",
	"X........X",
	"X.....XXXXX",
	"X..X..X",
	"X.X X..X",
	"XX  X..X",
	"X    X..X",
	"     X..X",
	"      XX",
};

// the key cap; 'a' is where the letters go
static const char *const keycap[] = {
	" XXXXXXXXXXXXXXXXXXXXXXXXXX ",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"X..........................X",
	"XX........................XX",
	" XXXXXXXXXXXXXXXXXXXXXXXXXX ",
};

// 'l' and 'r' are the left and right buttons, filled while they are down
static const char *const mouse[] = {
	" XXXXXXXXXX ",
	"XlllllXrrrrX",
	"XlllllXrrrrX",
	"XlllllXrrrrX",
	"XlllllXrrrrX",
	"XXXXXXXXXXXX",
	"X..........X",
	"X..........X",
	"X..........X",
	"X..........X",
	"X..........X",
	"X..........X",
	" X........X ",
	"  XXXXXXXX  ",
};

// "ALT" in three letters of 3 x 5, drawn twice as large
static const char *const letters[] = {
	".#.#..###",
	"#.##...#.",
	"####...#.",
	"#.##...#.",
	"#.####.#.",
};

static void put(unsigned char *rgb, int w, int h, int x, int y, int r, int g, int b)
{
	if (x < 0 || y < 0 || x >= w || y >= h)
		return;
	unsigned char *o = rgb + 3 * ((size_t)y * w + x);
	o[0] = (unsigned char)r;
	o[1] = (unsigned char)g;
	o[2] = (unsigned char)b;
}

// Draws a sprite of rows at (x, y); a button's pixels are red while it is
// down and white otherwise.
static void sprite(unsigned char *rgb, int w, int h, const char *const *rows, int n, int x, int y,
                   int left_down, int right_down)
{
	for (int j = 0; j < n; j++)
		for (int i = 0; rows[j][i]; i++) {
			char c = rows[j][i];
			int down = (c == 'l' && left_down) || (c == 'r' && right_down);
			if (c == 'X')
				put(rgb, w, h, x + i, y + j, 0, 0, 0);
			else if (down)
				put(rgb, w, h, x + i, y + j, 215, 70, 60);
			else if (c != ' ')
				put(rgb, w, h, x + i, y + j, 255, 255, 255);
		}
}

static void draw_pointer(Display *dpy, unsigned char *rgb, int x0, int y0, int w, int h)
{
	Window root, child;
	int x, y, wx, wy;
	unsigned mask;
	XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &wx, &wy, &mask);
	x -= x0;
	y -= y0;
	char keys[32];
	XQueryKeymap(dpy, keys);
	int alt = XKeysymToKeycode(dpy, XK_Alt_L);
	if (alt && keys[alt / 8] & (1 << (alt % 8))) {
		int kx = x - 12, ky = y + 20;
		sprite(rgb, w, h, keycap, sizeof keycap / sizeof *keycap, kx, ky, 0, 0);
		for (int j = 0; j < 10; j++)
			for (int i = 0; i < 18; i++)
				if (letters[j / 2][i / 2] == '#')
					put(rgb, w, h, kx + 3 + i + (i / 6) * 2, ky + 3 + j, 0, 0, 0);
		sprite(rgb, w, h, mouse, sizeof mouse / sizeof *mouse, x + 20, ky + 1, mask & Button1Mask,
		       mask & Button3Mask);
	}
	sprite(rgb, w, h, arrow, sizeof arrow / sizeof *arrow, x, y, 0, 0);
}

static XImage *grab(Display *dpy, int x, int y, int w, int h)
{
	return XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

static int same(const XImage *a, const XImage *b)
{
	return a->bytes_per_line == b->bytes_per_line && a->height == b->height &&
	       !memcmp(a->data, b->data, (size_t)a->bytes_per_line * a->height);
}

int main(int argc, char **argv)
{
	int steady = 0, pointer = 0;
	for (; argc > 1 && argv[1][0] == '-'; argc--, argv++) {
		if (!strcmp(argv[1], "-steady"))
			steady = 1;
		else if (!strcmp(argv[1], "-pointer"))
			pointer = 1;
		else
			argc = 0;
	}
	Display *dpy;
	if ((argc != 2 && argc != 6) || !(dpy = XOpenDisplay(NULL))) {
		fprintf(stderr, "usage: x11-shot [-steady] [-pointer] FILE.png [X Y WIDTH HEIGHT] (on an X display)\n");
		return 2;
	}
	int screen = DefaultScreen(dpy);
	int x = 0, y = 0, w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
	if (argc == 6) {
		x = atoi(argv[2]);
		y = atoi(argv[3]);
		w = atoi(argv[4]);
		h = atoi(argv[5]);
	}
	XImage *img = grab(dpy, x, y, w, h);
	for (int tries = 0; steady && img && tries < 60; tries++) {
		usleep(50000);
		XImage *again = grab(dpy, x, y, w, h);
		int settled = again && same(img, again);
		XDestroyImage(img);
		img = again;
		if (settled)
			break;
	}
	if (!img) {
		fprintf(stderr, "x11-shot: cannot read the screen\n");
		return 1;
	}
	unsigned char *rgb = (unsigned char *)malloc(3 * (size_t)w * h);
	if (!rgb)
		return 1;
	for (int j = 0; j < h; j++)
		for (int i = 0; i < w; i++) {
			unsigned long p = XGetPixel(img, i, j);
			unsigned char *o = rgb + 3 * ((size_t)j * w + i);
			o[0] = (unsigned char)((p & img->red_mask) >> __builtin_ctzl(img->red_mask));
			o[1] = (unsigned char)((p & img->green_mask) >> __builtin_ctzl(img->green_mask));
			o[2] = (unsigned char)((p & img->blue_mask) >> __builtin_ctzl(img->blue_mask));
		}
	if (pointer)
		draw_pointer(dpy, rgb, x, y, w, h);
	int status = png_write(argv[1], rgb, w, h);
	free(rgb);
	XDestroyImage(img);
	XCloseDisplay(dpy);
	return status;
}
