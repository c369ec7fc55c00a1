// libno_xinput2.so: hides the XInput extension from a program, loaded with
// LD_PRELOAD, so that the tests can run vantrel as on a server without it.
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <string.h>

extern "C" Bool XQueryExtension(Display *dpy, const char *name, int *opcode, int *event, int *error)
{
	typedef Bool (*query_fn)(Display *, const char *, int *, int *, int *);
	static query_fn next = (query_fn)dlsym(RTLD_NEXT, "XQueryExtension");
	if (!strcmp(name, "XInputExtension"))
		return False;
	return next(dpy, name, opcode, event, error);
}
