// x11_alt_delay: how long after a left Alt press a program's next poll step
// begins.
//   x11_alt_delay CLOCK_FILE PRESSES
// The program runs with libx11_step_clock.so, which keeps the time of its
// latest step in CLOCK_FILE. Each of PRESSES presses of left Alt through
// XTEST comes after a pause of 40 to 80 ms with the key up, off any beat of
// a poller, and is timed from just before it is sent to the first step that
// begins after it. Prints "median_ms p99_ms max_ms lost".
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <vector>

static uint64_t now_ns()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return (uint64_t)ts.tv_sec * 1000000000u + (uint64_t)ts.tv_nsec;
}

static void pause_ms(long ms)
{
	struct timespec ts = { ms / 1000, (ms % 1000) * 1000000L };
	nanosleep(&ts, NULL);
}

int main(int argc, char **argv)
{
	Display *dpy;
	int presses = argc > 2 ? atoi(argv[2]) : 0;
	int fd = argc > 2 ? open(argv[1], O_RDONLY) : -1;
	if (presses < 1 || fd < 0 || !(dpy = XOpenDisplay(NULL))) {
		fprintf(stderr, "usage: x11_alt_delay CLOCK_FILE PRESSES, with a display\n");
		return 2;
	}
	void *p = mmap(NULL, sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
	if (p == MAP_FAILED)
		return 2;
	const uint64_t *step = (const uint64_t *)p;
	KeyCode alt = XKeysymToKeycode(dpy, XK_Alt_L);
	std::vector<double> delays;
	int lost = 0;
	unsigned seed = 1;
	struct timespec tick = { 0, 20000L };
	for (int i = 0; i < presses; i++) {
		seed = seed * 1103515245u + 12345u;
		pause_ms(40 + (long)((seed >> 16) % 41));
		uint64_t t0 = now_ns();
		XTestFakeKeyEvent(dpy, alt, True, CurrentTime);
		XFlush(dpy);
		uint64_t seen;
		while ((seen = __atomic_load_n(step, __ATOMIC_ACQUIRE)) <= t0 && now_ns() - t0 < 200000000u)
			nanosleep(&tick, NULL);
		if (seen > t0)
			delays.push_back((double)(seen - t0) / 1e6);
		else
			lost++;
		pause_ms(20);
		XTestFakeKeyEvent(dpy, alt, False, CurrentTime);
		XFlush(dpy);
	}
	XSync(dpy, False);
	std::sort(delays.begin(), delays.end());
	size_t n = delays.size();
	printf("%.2f %.2f %.2f %d\n", n ? delays[n / 2] : 0, n ? delays[std::min(n - 1, n * 99 / 100)] : 0,
	       n ? delays[n - 1] : 0, lost);
	return 0;
}
