// libx11_round_trips.so: counts X round trips per poll step of a program,
// loaded with LD_PRELOAD. Every request that waits for the server's answer
// goes through Xlib's _XReply; every poll step of vantrel makes one at least
// (the pointer's) and ends in a ppoll (its sleep: even one that events read
// in already end at once polls, waiting for nothing, to take a signal), which
// a sleep that takes events as they come may call again, with no round trip
// between; a step whose sleep did not poll would be added to the next. At
// exit it prints, on standard error, how many steps made how many round trips:
// "round trips per step: N x K steps, ...".
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <time.h>

namespace {

const int MAX_TRIPS = 64;
int trips;
long histogram[MAX_TRIPS + 1];

}  // namespace

extern "C" int _XReply(void *dpy, void *rep, int extra, int discard)
{
	typedef int (*reply_fn)(void *, void *, int, int);
	static reply_fn next = (reply_fn)dlsym(RTLD_NEXT, "_XReply");
	trips++;
	return next(dpy, rep, extra, discard);
}

extern "C" int ppoll(struct pollfd *fds, nfds_t n, const struct timespec *ts, const sigset_t *mask)
{
	typedef int (*ppoll_fn)(struct pollfd *, nfds_t, const struct timespec *, const sigset_t *);
	static ppoll_fn next = (ppoll_fn)dlsym(RTLD_NEXT, "ppoll");
	if (trips)
		histogram[trips < MAX_TRIPS ? trips : MAX_TRIPS]++;
	trips = 0;
	return next(fds, n, ts, mask);
}

__attribute__((destructor)) static void report()
{
	fprintf(stderr, "round trips per step:");
	const char *sep = " ";
	for (int i = 0; i <= MAX_TRIPS; i++)
		if (histogram[i]) {
			fprintf(stderr, "%s%d x %ld steps", sep, i, histogram[i]);
			sep = ", ";
		}
	fprintf(stderr, "\n");
}
