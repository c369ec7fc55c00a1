// x11-keys: exact key input for the end-to-end tests, through XTEST.
//   x11-keys down|up KEY...   press or release exactly these keycodes, in order
//   x11-keys held             print the keycodes that are down now
//   x11-keys code KEYSYM      print the first keycode that carries KEYSYM
// KEY is a keycode, or a keysym name that stands for the first keycode that
// carries it. Unlike xdotool, nothing else is pressed on the way: a keysym that
// sits at a shifted level does not bring its modifier along.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static Display *dpy;

static int keycode(const char *key)
{
	if (isdigit((unsigned char)key[0]))
		return atoi(key);
	KeySym sym = XStringToKeysym(key);
	return sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
}

int main(int argc, char **argv)
{
	if (argc < 2 || !(dpy = XOpenDisplay(NULL))) {
		fprintf(stderr, "usage: x11-keys down|up KEY... | held | code KEYSYM (on an X display)\n");
		return 2;
	}
	int event, error, major, minor;
	const char *what = argv[1];
	if (!strcmp(what, "held")) {
		char keys[32];
		XQueryKeymap(dpy, keys);
		const char *sep = "";
		for (int code = 0; code < 256; code++)
			if (keys[code / 8] & (1 << (code % 8))) {
				printf("%s%d", sep, code);
				sep = " ";
			}
		printf("\n");
	} else if (!strcmp(what, "code") && argc == 3) {
		int code = keycode(argv[2]);
		if (!code)
			return 1;
		printf("%d\n", code);
	} else if ((!strcmp(what, "down") || !strcmp(what, "up")) && argc > 2 &&
	           XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
		for (int i = 2; i < argc; i++) {
			int code = keycode(argv[i]);
			if (code < 8 || code > 255) {
				fprintf(stderr, "x11-keys: no keycode for %s\n", argv[i]);
				return 1;
			}
			XTestFakeKeyEvent(dpy, (unsigned)code, !strcmp(what, "down"), CurrentTime);
		}
		XSync(dpy, False);
	} else {
		fprintf(stderr, "x11-keys: bad arguments\n");
		return 2;
	}
	XCloseDisplay(dpy);
	return 0;
}
