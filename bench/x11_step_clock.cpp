// libx11_step_clock.so: tells another process when a program's poll steps
// begin, loaded with LD_PRELOAD. Each step of vantrel begins with one
// XQueryPointer; the monotonic time of the latest, in nanoseconds, is kept in
// the first 8 bytes of the file that $VANTREL_STEP_CLOCK names, which the
// reader maps too (bench/x11_alt_delay.cpp).
#include <X11/Xlib.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

namespace {

uint64_t *clock_word;

__attribute__((constructor)) void map_clock()
{
	const char *path = getenv("VANTREL_STEP_CLOCK");
	if (!path)
		return;
	int fd = open(path, O_RDWR);
	if (fd < 0)
		return;
	void *p = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
	close(fd);
	if (p != MAP_FAILED)
		clock_word = (uint64_t *)p;
}

}  // namespace

extern "C" Bool XQueryPointer(Display *dpy, Window w, Window *root, Window *child, int *rx, int *ry,
                              int *wx, int *wy, unsigned *mask)
{
	typedef Bool (*query_fn)(Display *, Window, Window *, Window *, int *, int *, int *, int *,
	                         unsigned *);
	static query_fn next = (query_fn)dlsym(RTLD_NEXT, "XQueryPointer");
	if (clock_word) {
		struct timespec ts;
		clock_gettime(CLOCK_MONOTONIC, &ts);
		__atomic_store_n(clock_word, (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec,
		                 __ATOMIC_RELEASE);
	}
	return next(dpy, w, root, child, rx, ry, wx, wy, mask);
}
