// x11-shot: a screenshot of the X screen, or of a part of it, as PNG.
//   x11-shot FILE.png [X Y WIDTH HEIGHT]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdlib.h>

#include "../lib/png.h"

int main(int argc, char **argv)
{
	Display *dpy;
	if ((argc != 2 && argc != 6) || !(dpy = XOpenDisplay(NULL))) {
		fprintf(stderr, "usage: x11-shot FILE.png [X Y WIDTH HEIGHT] (on an X display)\n");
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
	XImage *img = XGetImage(dpy, RootWindow(dpy, screen), x, y, (unsigned)w, (unsigned)h, AllPlanes,
	                        ZPixmap);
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
	int status = png_write(argv[1], rgb, w, h);
	free(rgb);
	XDestroyImage(img);
	XCloseDisplay(dpy);
	return status;
}
