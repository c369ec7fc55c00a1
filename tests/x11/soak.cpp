// x11-soak: a seeded soak of vantrel under a real window manager, for the
// end-to-end tests (tests/x11/soak.sh starts the server and the manager).
//   x11-soak VANTREL X11_TARGET X11_RECORD CASES SECONDS [OPTION...]
// Starts three x11-target windows (A and B plain, C moving itself through
// _NET_WM_MOVERESIZE once the pointer has gone 5 pixels from a press, as a
// header bar does), learns where this manager puts a window that another
// client moves, resizes or maximises, then starts the recorder (x11-record)
// and vantrel, and drives them with sequences of gestures as hands make
// them: raw motions through XTEST (lines, jitter, curves, drift, pauses) and
// warps (XWarpPointer), left Alt and both buttons pressed and let go in any
// order, mid-drag too, presses on the client, the title bar and the frame,
// other clients' moves, resizes and maximises between gestures and 50 ms
// after a release, and windows whose program ends mid-drag.
// A model kept from the inputs alone says after each gesture where every
// window must be: a left-Alt move keeps the grabbed point under the pointer,
// a resize keeps the opposite corner, a step of a poller sees each level and
// the pointer once it has been still for a while; with no left Alt vantrel
// does nothing, and the manager's own move (a press on its title bar, or a
// program's request) keeps the grabbed point under the pointer within its
// snapping; another client's request puts the window where the same request
// put it before vantrel ran. The record of vantrel's requests must hold no
// change of any window outside a gesture (but in the watch after a program's
// own move) or of any window but the gesture's, and no grab.
// First the kept cases of CASES that name this manager are replayed, then
// random sequences, from the seed of $X11_SOAK_SEED or the clock, for
// SECONDS. A failure prints its seed and sequence, is shrunk to its shortest
// sequence that still fails the same check, and printed as a line for CASES.
// (A random gesture presses no right button on a title bar: kwin_x11 opens
// its menu of the window for it, which takes the next press.) The options:
//   -wm NAME        the manager, as CASES names it (none)
//   -title          the manager draws title bars that a press drags
//   -maximise       it carries out another client's _NET_WM_STATE maximise
//   -gestures N     gestures in a random sequence (6)
//   -replay LINE    replays that one sequence only, and prints each step
//   -search         goes on after a failure, unshrunk, to the next seed
// Ends 0 when every check held; prints "ok - " and "FAILED - " lines, and
// "xfail - " for a kept case marked as failing still that fails (one that
// passes is an "ok - ", which says so), and for a random failure that
// shrinks to such a case.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <errno.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// ---- a gesture, as the generator makes it and a kept case spells it ----

struct soak_segment {
	int dx, dy;   // the pointer's travel
	int steps;    // motions, 2 ms apart
	int shape;    // 0 line, 1 jitter, 2 curve, 3 drift
	int pause;    // ms still after it
};

enum { SOAK_ALT_UP = 1, SOAK_ALT_DOWN, SOAK_OTHER_DOWN, SOAK_OTHER_UP };

struct soak_mid {
	int after;  // after that segment
	int what;   // SOAK_ALT_UP ...
};

struct soak_gesture {
	int win;           // 0 A, 1 B, 2 C
	int region;        // 0 client, 1 title bar, 2 frame
	int fx, fy;        // the press point, in thousandths across the region
	int button;        // 1 or 3
	int alt;           // 0 none, 1 before the press, 2 after it (a mid event), 3 held from before
	int warp;          // the pointer goes to the press point by a warp (1) or by motions
	int nseg;
	soak_segment seg[5];
	int nmid;
	soak_mid mid[4];
	int order;         // 0 button then Alt, 1 Alt then button, 2 button only, Alt kept held
	int between;       // pixels of motion between the two releases
	int nudge;         // pixels of motion after the releases
	int other;         // 0 none, 1 move, 2 resize, 3 maximise, by another client
	int other_when;    // 0 50 ms after the release, 1 after the check
	int ox, oy;        // where to, in thousandths of the room
	int vanish;        // -1, or the segment after which the window's program ends
};

static const int soak_most = 64;
static soak_gesture soak_seq[soak_most];
static int soak_len;

// ---- the display, the windows and the programs ----

static Display *soak_dpy;
static Display *soak_marks;  // the marks' connection
static Window soak_root;
static int soak_sw, soak_sh;
static int soak_alt_code;
static const char *soak_vantrel, *soak_target, *soak_recorder;
static const char *soak_wm = "none";
static int soak_has_title, soak_maximises, soak_verbose;
static int soak_managed;  // a manager runs: it carries out a program's own move

struct soak_rect {
	int l, t, r, b;
};

struct soak_window {
	const char *name;
	int home[4];   // x y w h asked at its start
	int selfmove;
	pid_t pid;
	Window id;
	int alive;
	soak_rect want;  // the model's client rectangle
	int loose;       // its place came from the manager's own move: within snapping
};
static soak_window soak_wins[3] = {
	{ "A", { 90, 110, 330, 250 }, 0, 0, 0, 0, { 0, 0, 0, 0 }, 0 },
	{ "B", { 620, 110, 330, 250 }, 0, 0, 0, 0, { 0, 0, 0, 0 }, 0 },
	{ "C", { 350, 560, 330, 250 }, 1, 0, 0, 0, { 0, 0, 0, 0 }, 0 },
};

static pid_t soak_vantrel_pid, soak_recorder_pid;
static FILE *soak_trace;

static int soak_passed, soak_failed;
static long soak_count_gestures, soak_count_moves, soak_count_resizes, soak_count_manager;
static long soak_count_warps, soak_count_others, soak_count_vanished, soak_count_seeds;

static long soak_now_ms()
{
	struct timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

static void soak_sleep_ms(long ms)
{
	if (ms <= 0)
		return;
	struct timespec ts = { ms / 1000, (ms % 1000) * 1000000L };
	while (nanosleep(&ts, &ts) < 0 && errno == EINTR) {
	}
}

static int soak_ignore_error(Display *, XErrorEvent *)
{
	return 0;
}

// a window's rectangle inside its border, in root coordinates; 0 when gone
static int soak_geometry(Window w, soak_rect *r)
{
	Window root, child;
	int x, y;
	unsigned width, height, border, depth;
	if (!XGetGeometry(soak_dpy, w, &root, &x, &y, &width, &height, &border, &depth))
		return 0;
	if (!XTranslateCoordinates(soak_dpy, w, soak_root, 0, 0, &x, &y, &child))
		return 0;
	r->l = x;
	r->t = y;
	r->r = x + (int)width;
	r->b = y + (int)height;
	return 1;
}

// the client and each of its ancestors below the root, the last its frame
static int soak_chain(Window w, Window *out, int most)
{
	int n = 0;
	while (w && w != soak_root && n < most) {
		out[n++] = w;
		Window root, parent, *kids = NULL;
		unsigned nk;
		if (!XQueryTree(soak_dpy, w, &root, &parent, &kids, &nk))
			return n;
		if (kids)
			XFree(kids);
		w = parent;
	}
	return n;
}

static Window soak_frame(Window w)
{
	Window chain[16];
	int n = soak_chain(w, chain, 16);
	return n ? chain[n - 1] : None;
}

// The client window of that name below w, never a frame: mutter 48's frames
// (drawn by mutter-x11-frames) carry the title of the client inside them, so
// of the windows with the name, the one that holds none of the others.
static Window soak_find(Window w, const char *name)
{
	Window root, parent, *kids = NULL;
	unsigned nk;
	Window found = None;
	if (XQueryTree(soak_dpy, w, &root, &parent, &kids, &nk)) {
		for (unsigned i = 0; i < nk && !found; i++)
			found = soak_find(kids[i], name);
		if (kids)
			XFree(kids);
	}
	if (found)
		return found;
	char *got = NULL;
	if (XFetchName(soak_dpy, w, &got) && got) {
		int same = !strcmp(got, name);
		XFree(got);
		if (same)
			return w;
	}
	return None;
}

static pid_t soak_spawn(const char *out, const char *const argv[])
{
	pid_t pid = fork();
	if (pid == 0) {
		FILE *f = out ? freopen(out, "a", stdout) : NULL;
		if (out && f)
			dup2(fileno(stdout), 2);
		execv(argv[0], (char *const *)argv);
		_exit(127);
	}
	return pid;
}

static void soak_end(pid_t *pid, int sig)
{
	if (*pid > 0) {
		kill(*pid, sig);
		waitpid(*pid, NULL, 0);
	}
	*pid = 0;
}

static int soak_rect_eq(soak_rect a, soak_rect b)
{
	return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b;
}

// waits (bounded) until the windows stay put for 150 ms
static void soak_settle()
{
	soak_rect last[3];
	long still_since = soak_now_ms(), until = still_since + 3000;
	for (int i = 0; i < 3; i++)
		if (!soak_wins[i].alive || !soak_geometry(soak_wins[i].id, &last[i]))
			last[i] = soak_rect{ 0, 0, 0, 0 };
	while (soak_now_ms() < until) {
		soak_sleep_ms(20);
		int moved = 0;
		for (int i = 0; i < 3; i++) {
			soak_rect r = { 0, 0, 0, 0 };
			if (soak_wins[i].alive)
				soak_geometry(soak_wins[i].id, &r);
			if (!soak_rect_eq(r, last[i]))
				moved = 1;
			last[i] = r;
		}
		if (moved)
			still_since = soak_now_ms();
		else if (soak_now_ms() - still_since >= 150)
			return;
	}
}

// starts the window's program and waits (bounded) for it to come to rest
static int soak_start_window(int i)
{
	soak_window *w = &soak_wins[i];
	char x[16], y[16], cw[16], ch[16];
	snprintf(x, sizeof x, "%d", w->home[0]);
	snprintf(y, sizeof y, "%d", w->home[1]);
	snprintf(cw, sizeof cw, "%d", w->home[2]);
	snprintf(ch, sizeof ch, "%d", w->home[3]);
	const char *argv[] = { soak_target, w->name, x, y, cw, ch, w->selfmove ? "-selfmove" : NULL, "5", NULL };
	w->pid = soak_spawn("targets.log", argv);
	w->id = None;
	for (long until = soak_now_ms() + 10000; soak_now_ms() < until && !w->id; soak_sleep_ms(20)) {
		Window id = soak_find(soak_root, w->name);
		XWindowAttributes a;
		if (id && XGetWindowAttributes(soak_dpy, id, &a) && a.map_state == IsViewable)
			w->id = id;
	}
	if (!w->id)
		return 0;
	w->alive = 1;
	soak_sleep_ms(200);  // a manager may place it again once it shows
	soak_settle();
	soak_geometry(w->id, &w->want);
	w->loose = 0;
	return 1;
}

static void soak_vanish(int i)
{
	soak_end(&soak_wins[i].pid, SIGKILL);
	soak_wins[i].alive = 0;
	XSync(soak_dpy, False);
	soak_count_vanished++;
}

// ---- what another client's request does under this manager, learnt first ----

static int soak_move_off[2];                 // where a move to (x, y) puts the client, less (x, y)
static int soak_size_off[2], soak_size_tl[2];  // a resize: the size less the one asked, the corner's shift
static soak_rect soak_maximised;
static int soak_maximise_ok;

static void soak_other_move(Window w, int x, int y)
{
	XMoveWindow(soak_dpy, w, x, y);
	XFlush(soak_dpy);
}

static void soak_other_resize(Window w, int width, int height)
{
	XResizeWindow(soak_dpy, w, (unsigned)width, (unsigned)height);
	XFlush(soak_dpy);
}

static void soak_other_maximise(Window w, int add)
{
	XEvent e;
	memset(&e, 0, sizeof e);
	e.xclient.type = ClientMessage;
	e.xclient.window = w;
	e.xclient.message_type = XInternAtom(soak_dpy, "_NET_WM_STATE", False);
	e.xclient.format = 32;
	e.xclient.data.l[0] = add;
	e.xclient.data.l[1] = (long)XInternAtom(soak_dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False);
	e.xclient.data.l[2] = (long)XInternAtom(soak_dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
	e.xclient.data.l[3] = 1;
	XSendEvent(soak_dpy, soak_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
	XFlush(soak_dpy);
}

static void soak_learn()
{
	Window a = soak_wins[0].id;
	soak_rect r0 = { 0, 0, 0, 0 }, r = { 0, 0, 0, 0 };
	soak_geometry(a, &r0);
	soak_other_move(a, 200, 200);
	soak_sleep_ms(100);
	soak_settle();
	soak_geometry(a, &r);
	soak_move_off[0] = r.l - 200;
	soak_move_off[1] = r.t - 200;
	soak_other_resize(a, 300, 260);
	soak_sleep_ms(100);
	soak_settle();
	soak_rect s = { 0, 0, 0, 0 };
	soak_geometry(a, &s);
	soak_size_off[0] = s.r - s.l - 300;
	soak_size_off[1] = s.b - s.t - 260;
	soak_size_tl[0] = s.l - r.l;
	soak_size_tl[1] = s.t - r.t;
	XMoveResizeWindow(soak_dpy, a, r0.l - soak_move_off[0], r0.t - soak_move_off[1],
	                  (unsigned)(r0.r - r0.l - soak_size_off[0]), (unsigned)(r0.b - r0.t - soak_size_off[1]));
	soak_sleep_ms(100);
	soak_settle();
	if (soak_maximises) {
		soak_other_maximise(a, 1);
		soak_sleep_ms(200);
		soak_settle();
		soak_geometry(a, &soak_maximised);
		soak_other_maximise(a, 0);
		soak_sleep_ms(200);
		soak_settle();
		soak_geometry(a, &r);
		soak_maximise_ok = soak_rect_eq(r, r0) && soak_maximised.r - soak_maximised.l > r0.r - r0.l;
	}
	soak_geometry(a, &soak_wins[0].want);
	printf("# %s: another client's move lands off by (%d, %d); a resize by (%d, %d), its corner by (%d, %d);"
	       " a maximise %s [%d %d %d %d]\n",
	       soak_wm, soak_move_off[0], soak_move_off[1], soak_size_off[0], soak_size_off[1], soak_size_tl[0],
	       soak_size_tl[1], soak_maximise_ok ? "is undone and gives" : "is left out, it gave", soak_maximised.l,
	       soak_maximised.t, soak_maximised.r, soak_maximised.b);
}

// ---- the record of vantrel's requests ----

static const char soak_mark_prefix[] = "X11_RECORD_MARK ";

static void soak_mark(const char *fmt, ...)
{
	char name[128], text[64];
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(text, sizeof text, fmt, ap);
	va_end(ap);
	snprintf(name, sizeof name, "%s%s", soak_mark_prefix, text);
	// NOTE: the recorder sees only the clients that connected after it had
	// begun: the marks go through a connection of their own, opened after
	// vantrel's, in their place after this connection's input (its round trip)
	XSync(soak_dpy, False);
	XInternAtom(soak_marks, name, True);
}

// what the record has shown so far: whether a gesture of the model's lasts
// (from the mark before the level that starts it to the mark before the
// motion that ends it: a step that saw the pointer still places nothing),
// the windows it may change, and the first fault
static struct {
	int outside;
	unsigned long allowed[16];
	int nallowed;
	int watch;  // after a gesture on a program that moves itself: its window may still be placed
	char fault[512];
} soak_rec = { 1, { 0 }, 0, 0, "" };
static char soak_last_device[64];
static int soak_check_no;

static int soak_rec_allowed(unsigned long id)
{
	for (int i = 0; i < soak_rec.nallowed; i++)
		if (soak_rec.allowed[i] == id)
			return 1;
	return 0;
}

static void soak_rec_line(char *line)
{
	line[strcspn(line, "\n")] = 0;
	char a[64] = "", b[64] = "", c[64] = "";
	sscanf(line, "%63s %63s %63s", a, b, c);
	if (!strcmp(a, "key") || !strcmp(a, "button"))
		snprintf(soak_last_device, sizeof soak_last_device, "%.60s", line);
	if (!strcmp(a, "mark") && !strcmp(b, "g")) {
		soak_rec.outside = 0;
		soak_rec.nallowed = 0;
		soak_rec.watch = 0;
		char *p = strstr(line, "mark g");
		p += 6;
		char *end;
		for (unsigned long id; soak_rec.nallowed < 16 && (id = strtoul(p, &end, 16)) && end != p; p = end)
			soak_rec.allowed[soak_rec.nallowed++] = id;
	}
	if (!strcmp(a, "mark") && !strcmp(b, "e"))
		soak_rec.outside = 1;
	if (!strcmp(a, "mark") && !strcmp(b, "w"))
		soak_rec.watch = 1;
	if (!strcmp(a, "mark") && !strcmp(b, "q"))
		soak_rec.watch = 0;
	if (strcmp(a, "request"))
		return;
	if (!strcmp(c, "-") || soak_rec.fault[0])
		return;
	if (!strcmp(c, "input") || !strcmp(c, "server") || !strcmp(c, "unknown")) {
		snprintf(soak_rec.fault, sizeof soak_rec.fault, "record: vantrel asked for [%.300s] (after %.60s)", line,
		         soak_last_device);
		return;
	}
	unsigned long id = strtoul(c, NULL, 16);
	if (soak_rec.outside && !(soak_rec.watch && soak_rec_allowed(id)))
		snprintf(soak_rec.fault, sizeof soak_rec.fault, "record: outside a gesture, vantrel sent [%.300s] (after %.60s)",
		         line, soak_last_device);
	else if (!soak_rec_allowed(id))
		snprintf(soak_rec.fault, sizeof soak_rec.fault,
		         "record: vantrel sent [%.300s] about a window not the gesture's (after %.60s)", line, soak_last_device);
}

// reads the record up to a new mark; its first fault, or ""
static const char *soak_rec_read()
{
	char want[32];
	static char line[1024];
	static size_t have;  // a line that the recorder has written part of
	snprintf(want, sizeof want, "mark c%d", ++soak_check_no);
	soak_mark("c%d", soak_check_no);
	XSync(soak_dpy, False);
	for (long until = soak_now_ms() + 5000; soak_now_ms() < until;) {
		if (!fgets(line + have, (int)(sizeof line - have), soak_trace)) {
			clearerr(soak_trace);
			soak_sleep_ms(5);
			continue;
		}
		have = strlen(line);
		if (line[have - 1] != '\n' && have < sizeof line - 1)
			continue;
		have = 0;
		if (!strncmp(line, want, strlen(want)) && (line[strlen(want)] == '\n' || !line[strlen(want)]))
			return soak_rec.fault;
		soak_rec_line(line);
	}
	return "record: the recorder wrote no mark within 5 s";
}

// ---- the model and the input ----

static struct {
	int alt, b1, b3;
	int x, y;          // the pointer
	int active;        // vantrel's gesture: 0 none, 1 a move, 2 a resize
	int win;           // its window, -1 none
	soak_rect orig, frame;
	int omx, omy, pmx, pmy;
	int east, south;
	int mgr, mgr_win;  // the manager's own move, begun without Alt
	soak_rect mgr_orig;
	int mgr_x, mgr_y;
	int pending;       // the window under the pointer as the next start finds it
	long title_press;  // when the last press on a title bar went down
	long quiet_at;     // the check waits for this time (past any watch)
	int maximised;     // the window that another client has maximised, -1 none
	soak_rect unmaximised;
	int selfmoved;     // the gesture pressed button 1 on a program that moves itself
} soak_m;

static char soak_fault[600];
static int soak_fault_kind;  // which check: 1 a place, 2 the record, 3 vantrel gone

static int soak_fail(int kind, const char *fmt, ...)
{
	if (soak_fault[0])
		return 0;
	va_list ap;
	va_start(ap, fmt);
	vsnprintf(soak_fault, sizeof soak_fault, fmt, ap);
	va_end(ap);
	soak_fault_kind = kind;
	return 0;
}

// which of our windows holds frame f, a child of the root; -1 none
static int soak_framed(Window f)
{
	for (int i = 0; i < 3; i++)
		if (soak_wins[i].alive && f && soak_frame(soak_wins[i].id) == f)
			return i;
	return -1;
}

// which of our windows the pointer is over, by the root's child under it; -1
// none. With through set, as the gesture's start finds it: a pop-up on top
// (an override-redirect child of the root that frames none of ours, such as
// marco's menu of a window, left open by a right press on a frame) is looked
// through to the window below, as vantrel looks through pop-ups.
static int soak_under_pointer(int through)
{
	Window root, child;
	int rx, ry, wx, wy;
	unsigned mask;
	XQueryPointer(soak_dpy, soak_root, &root, &child, &rx, &ry, &wx, &wy, &mask);
	int i = soak_framed(child);
	XWindowAttributes a;
	if (i >= 0 || !through || !child || !XGetWindowAttributes(soak_dpy, child, &a) || !a.override_redirect)
		return i;
	Window parent, *kids = NULL;
	unsigned nk = 0;
	if (!XQueryTree(soak_dpy, soak_root, &root, &parent, &kids, &nk))
		return -1;
	int below = -1, k = (int)nk - 1;
	while (k >= 0 && kids[k] != child)
		k--;
	// (the root's children bottom to top: from the pop-up down)
	for (k--; k >= 0; k--) {
		if (!XGetWindowAttributes(soak_dpy, kids[k], &a) || a.map_state != IsViewable || rx < a.x ||
		    ry < a.y || rx >= a.x + a.width + 2 * a.border_width || ry >= a.y + a.height + 2 * a.border_width)
			continue;
		below = soak_framed(kids[k]);
		if (below >= 0 || !a.override_redirect)
			break;
	}
	if (kids)
		XFree(kids);
	return below;
}

// what part of window i the pointer is over: 0 the client, 1 its title bar, 2 the rest of its frame
static int soak_part(int i)
{
	soak_rect r;
	if (!soak_geometry(soak_wins[i].id, &r))
		return 0;
	if (soak_m.x >= r.l && soak_m.x < r.r && soak_m.y >= r.t && soak_m.y < r.b)
		return 0;
	if (soak_m.y < r.t && soak_m.x >= r.l && soak_m.x < r.r)
		return 1;
	return 2;
}

// One step of a poller that sees the levels and the pointer as they are now,
// as the engine's: the start, the move or resize, the end.
static void soak_step()
{
	if (soak_m.mgr && soak_wins[soak_m.mgr_win].alive) {
		soak_window *w = &soak_wins[soak_m.mgr_win];
		int dx = soak_m.x - soak_m.mgr_x, dy = soak_m.y - soak_m.mgr_y;
		w->want = soak_rect{ soak_m.mgr_orig.l + dx, soak_m.mgr_orig.t + dy, soak_m.mgr_orig.r + dx,
		                     soak_m.mgr_orig.b + dy };
		w->loose = 1;
	}
	if (soak_m.active && soak_m.x == soak_m.pmx && soak_m.y == soak_m.pmy)
		return;
	if (!soak_m.active) {
		if (soak_m.alt && soak_m.b1 != soak_m.b3) {
			soak_m.win = soak_m.pending;
			soak_m.active = soak_m.b1 ? 1 : 2;
			soak_m.omx = soak_m.x;
			soak_m.omy = soak_m.y;
			if (soak_m.win >= 0) {
				soak_window *w = &soak_wins[soak_m.win];
				soak_m.orig = w->want;
				Window f = soak_frame(w->id);
				soak_rect cr;
				if (!soak_geometry(f, &soak_m.frame) || !soak_geometry(w->id, &cr))
					soak_m.frame = soak_m.orig;
				else  // the frame around the model's place
					soak_m.frame = soak_rect{ soak_m.orig.l - (cr.l - soak_m.frame.l),
					                          soak_m.orig.t - (cr.t - soak_m.frame.t),
					                          soak_m.orig.r + (soak_m.frame.r - cr.r),
					                          soak_m.orig.b + (soak_m.frame.b - cr.b) };
				soak_m.east = abs(soak_m.x - soak_m.frame.l) >= abs(soak_m.x - soak_m.frame.r);
				soak_m.south = abs(soak_m.y - soak_m.frame.t) >= abs(soak_m.y - soak_m.frame.b);
				if (soak_m.active == 1)
					soak_count_moves++;
				else
					soak_count_resizes++;
			}
		}
	} else if (soak_m.active == 1 ? !soak_m.alt || !soak_m.b1 : !soak_m.alt || !soak_m.b3) {
		soak_m.active = 0;
	} else if (soak_m.win >= 0 && soak_wins[soak_m.win].alive) {
		int dx = soak_m.x - soak_m.omx, dy = soak_m.y - soak_m.omy;
		soak_rect o = soak_m.orig, n = o;
		if (soak_m.active == 1) {
			n = soak_rect{ o.l + dx, o.t + dy, o.r + dx, o.b + dy };
		} else {
			if (soak_m.east)
				n.r += dx;
			else
				n.l += dx;
			if (soak_m.south)
				n.b += dy;
			else
				n.t += dy;
		}
		soak_wins[soak_m.win].want = n;
	}
	soak_m.pmx = soak_m.x;
	soak_m.pmy = soak_m.y;
}

// the still time after each input, for many steps of vantrel's to see it
static const int soak_still = 60;

// vantrel alone places the window while the gesture lasts: the step can wait for it there
static int soak_vantrel_places()
{
	return soak_m.active && soak_m.win >= 0 && soak_wins[soak_m.win].alive && !soak_m.mgr &&
	       (soak_m.active == 1 ? soak_m.alt && soak_m.b1 : soak_m.alt && soak_m.b3);
}

static void soak_wait_place()
{
	if (!soak_vantrel_places())
		return;
	soak_window *w = &soak_wins[soak_m.win];
	soak_rect r;
	for (long until = soak_now_ms() + 1500; soak_now_ms() < until; soak_sleep_ms(5))
		if (soak_geometry(w->id, &r) && soak_rect_eq(r, w->want))
			return;
}

// the marks of a gesture's start, before the level that starts it: the
// windows it may change, and whether it may watch afterwards
static void soak_before_level(int alt, int b1, int b3)
{
	if (soak_m.active || !(alt && b1 != b3))
		return;
	soak_m.pending = soak_under_pointer(1);
	char ids[64] = "";
	if (soak_m.pending >= 0) {
		Window chain[8];
		int n = soak_chain(soak_wins[soak_m.pending].id, chain, 8);
		for (int i = 0; i < n && strlen(ids) < 48; i++)
			snprintf(ids + strlen(ids), sizeof ids - strlen(ids), " %lx", (unsigned long)chain[i]);
	}
	soak_mark("g%s", ids);
	soak_m.selfmoved = b1 && soak_m.pending >= 0 && soak_wins[soak_m.pending].selfmove;
	if (soak_m.selfmoved)
		soak_mark("w");
}

static void soak_key(int down)
{
	if (soak_m.alt == down)
		return;
	soak_before_level(down, soak_m.b1, soak_m.b3);
	XTestFakeKeyEvent(soak_dpy, (unsigned)soak_alt_code, down, CurrentTime);
	XFlush(soak_dpy);
	soak_m.alt = down;
	soak_sleep_ms(soak_still);
	soak_step();
}

static void soak_button(int b, int down)
{
	int *level = b == 1 ? &soak_m.b1 : &soak_m.b3;
	if (*level == down)
		return;
	soak_before_level(soak_m.alt, b == 1 ? down : soak_m.b1, b == 3 ? down : soak_m.b3);
	if (down && b == 1 && !soak_m.alt && !soak_m.mgr && soak_managed) {
		// the manager's own move: a press on its title bar, or on a program that asks for one
		int i = soak_under_pointer(0);
		if (i >= 0 && ((soak_has_title && soak_part(i) == 1) || (soak_wins[i].selfmove && soak_part(i) == 0))) {
			soak_m.mgr = 1;
			soak_m.mgr_win = i;
			soak_m.mgr_orig = soak_wins[i].want;
			soak_m.mgr_x = soak_m.x;
			soak_m.mgr_y = soak_m.y;
			soak_count_manager++;
		}
	}
	if (down && b == 1 && !soak_m.alt && !soak_m.mgr) {
		int i = soak_under_pointer(0);
		if (i >= 0 && soak_wins[i].selfmove)
			soak_m.quiet_at = soak_now_ms() + 700;  // its program's move, without a manager
	}
	XTestFakeButtonEvent(soak_dpy, (unsigned)b, down, CurrentTime);
	XFlush(soak_dpy);
	*level = down;
	if (!down && b == 1 && soak_m.mgr)
		soak_m.mgr = 0;
	soak_sleep_ms(down ? 100 : soak_still);  // a manager that holds presses to replay them may be slow
	soak_step();
}

// the room a gesture leaves the pointer: the window stays 40 pixels inside
// the screen and between 200 and 600 pixels across
static void soak_room(int *lo_x, int *hi_x, int *lo_y, int *hi_y)
{
	*lo_x = 2;
	*hi_x = soak_sw - 3;
	*lo_y = 2;
	*hi_y = soak_sh - 3;
	const int margin = 40, least = 200, most = 600;
	if (soak_vantrel_places()) {
		soak_rect f = soak_m.frame, o = soak_m.orig;
		int w = o.r - o.l, h = o.b - o.t;
		int lx, hx, ly, hy;  // the travel since the start
		if (soak_m.active == 1) {
			lx = margin - f.l;
			hx = soak_sw - margin - f.r;
			ly = margin - f.t;
			hy = soak_sh - margin - f.b;
		} else {
			if (soak_m.east) {
				lx = least - w;
				hx = most - w < soak_sw - margin - f.r ? most - w : soak_sw - margin - f.r;
			} else {
				lx = margin - f.l > w - most ? margin - f.l : w - most;
				hx = w - least;
			}
			if (soak_m.south) {
				ly = least - h;
				hy = most - h < soak_sh - margin - f.b ? most - h : soak_sh - margin - f.b;
			} else {
				ly = margin - f.t > h - most ? margin - f.t : h - most;
				hy = h - least;
			}
		}
		*lo_x = lx + soak_m.omx > *lo_x ? lx + soak_m.omx : *lo_x;
		*hi_x = hx + soak_m.omx < *hi_x ? hx + soak_m.omx : *hi_x;
		*lo_y = ly + soak_m.omy > *lo_y ? ly + soak_m.omy : *lo_y;
		*hi_y = hy + soak_m.omy < *hi_y ? hy + soak_m.omy : *hi_y;
	}
	if (soak_m.mgr) {
		soak_rect o = soak_m.mgr_orig;
		Window f = soak_frame(soak_wins[soak_m.mgr_win].id);
		soak_rect fr, cr;
		int el = 0, et = 0, er = 0, eb = 0;
		if (soak_geometry(f, &fr) && soak_geometry(soak_wins[soak_m.mgr_win].id, &cr)) {
			el = cr.l - fr.l;
			et = cr.t - fr.t;
			er = fr.r - cr.r;
			eb = fr.b - cr.b;
		}
		int lx = margin + el - o.l + soak_m.mgr_x, hx = soak_sw - margin - er - o.r + soak_m.mgr_x;
		int ly = margin + et - o.t + soak_m.mgr_y, hy = soak_sh - margin - eb - o.b + soak_m.mgr_y;
		*lo_x = lx > *lo_x ? lx : *lo_x;
		*hi_x = hx < *hi_x ? hx : *hi_x;
		*lo_y = ly > *lo_y ? ly : *lo_y;
		*hi_y = hy < *hi_y ? hy : *hi_y;
	}
	if (*lo_x > *hi_x)
		*hi_x = *lo_x = soak_m.x;
	if (*lo_y > *hi_y)
		*hi_y = *lo_y = soak_m.y;
}

static int soak_clamp(int v, int lo, int hi)
{
	return v < lo ? lo : v > hi ? hi : v;
}

static uint64_t soak_jitter_state = 1;
static int soak_jitter(int n)
{
	soak_jitter_state = soak_jitter_state * 6364136223846793005ULL + 1442695040888963407ULL;
	return (int)((soak_jitter_state >> 33) % (uint64_t)(2 * n + 1)) - n;
}

// motions through XTEST along a path of that shape to (x1, y1)
static void soak_path(int x1, int y1, int steps, int shape)
{
	int x0 = soak_m.x, y0 = soak_m.y;
	if (steps < 1)
		steps = 1;
	soak_jitter_state = (uint64_t)(x1 * 7919 + y1 * 104729 + steps * 31 + shape);
	int cx = (x0 + x1) / 2 - (y1 - y0) / 4, cy = (y0 + y1) / 2 + (x1 - x0) / 4;
	for (int i = 1; i <= steps; i++) {
		double t = (double)i / steps;
		int x = x0 + (int)((x1 - x0) * t), y = y0 + (int)((y1 - y0) * t);
		if (shape == 1 && i < steps) {
			x += soak_jitter(2);
			y += soak_jitter(2);
		} else if (shape == 2) {
			x = (int)((1 - t) * (1 - t) * x0 + 2 * (1 - t) * t * cx + t * t * x1);
			y = (int)((1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * cy + t * t * y1);
		} else if (shape == 3 && i < steps) {
			y += i / 5 % 3;
		}
		if (i == steps) {
			x = x1;
			y = y1;
		}
		x = soak_clamp(x, 1, soak_sw - 2);
		y = soak_clamp(y, 1, soak_sh - 2);
		XTestFakeMotionEvent(soak_dpy, DefaultScreen(soak_dpy), x, y, CurrentTime);
		XFlush(soak_dpy);
		soak_sleep_ms(2);
	}
	soak_m.x = x1;
	soak_m.y = y1;
}

// before a motion: the model's gesture whose levels have gone ends with it
static void soak_before_motion()
{
	if (soak_m.active && !(soak_m.active == 1 ? soak_m.alt && soak_m.b1 : soak_m.alt && soak_m.b3))
		soak_mark("e");
}

static void soak_move_pointer(int dx, int dy, int steps, int shape, int pause)
{
	soak_before_motion();
	if (soak_m.active && !soak_vantrel_places() && soak_m.alt && soak_m.b1 != soak_m.b3) {
		// NOTE: the step that ends a gesture whose button went up while the
		// other is held starts the other's at once, wherever the pointer is
		// then: one pixel first, so that it is a known place
		soak_path(soak_m.x + (dx < 0 ? -1 : 1), soak_m.y, 1, 0);
		soak_sleep_ms(soak_still);
		soak_step();
		soak_before_level(soak_m.alt, soak_m.b1, soak_m.b3);
		soak_step();
		dx -= dx < 0 ? -1 : 1;
	}
	int lx, hx, ly, hy;
	soak_room(&lx, &hx, &ly, &hy);
	soak_path(soak_clamp(soak_m.x + dx, lx, hx), soak_clamp(soak_m.y + dy, ly, hy), steps, shape);
	soak_sleep_ms(soak_still + pause);
	soak_step();
	soak_wait_place();
}

static void soak_warp(int x, int y)
{
	soak_before_motion();
	XWarpPointer(soak_dpy, None, soak_root, 0, 0, 0, 0, x, y);
	XFlush(soak_dpy);
	soak_m.x = x;
	soak_m.y = y;
	soak_count_warps++;
	soak_sleep_ms(soak_still);
	soak_step();
}

// the press point of a gesture on window i, from where the server has it now
static void soak_press_point(const soak_gesture *g, int i, int *x, int *y)
{
	soak_rect r = { 0, 0, 0, 0 }, f = { 0, 0, 0, 0 };
	soak_geometry(soak_wins[i].id, &r);
	if (!soak_geometry(soak_frame(soak_wins[i].id), &f))
		f = r;
	int w = r.r - r.l, h = r.b - r.t;
	// (a resize's press stays clear of the middle, where frame and client
	// might name different corners)
	int fx = g->fx, fy = g->fy;
	if (g->button == 3) {
		fx = fx < 500 ? 100 + fx * 280 / 500 : 620 + (fx - 500) * 280 / 500;
		fy = fy < 500 ? 100 + fy * 280 / 500 : 620 + (fy - 500) * 280 / 500;
	}
	int region = g->region;
	if (region == 1 && (!soak_has_title || r.t - f.t < 12 || w < 200))
		region = 0;
	if (region == 2 && r.l - f.l < 1 && f.r - r.r < 1 && f.b - r.b < 1)
		region = 0;
	if (region == 1) {
		*x = r.l + 40 + fx * (w - 150) / 1000;
		*y = r.t - 8;
	} else if (region == 2) {
		int along = fy * h / 1000, across = fx * w / 1000;
		if (fx < 333 && r.l - f.l >= 1) {
			*x = r.l - 1;
			*y = r.t + along;
		} else if (fx < 666 && f.r - r.r >= 1) {
			*x = r.r;
			*y = r.t + along;
		} else if (f.b - r.b >= 1) {
			*x = r.l + across;
			*y = r.b;
		} else {
			*x = r.l - 1 >= f.l ? r.l - 1 : r.r;
			*y = r.t + along;
		}
	} else {
		*x = r.l + fx * w / 1000;
		*y = r.t + fy * h / 1000;
	}
	*x = soak_clamp(*x, 1, soak_sw - 2);
	*y = soak_clamp(*y, 1, soak_sh - 2);
}

static void soak_other(const soak_gesture *g, int i)
{
	soak_window *w = &soak_wins[i];
	if (!w->alive || soak_m.maximised >= 0)
		return;
	int cw = w->want.r - w->want.l, ch = w->want.b - w->want.t;
	soak_count_others++;
	if (g->other == 1) {
		int x = 60 + g->ox * (soak_sw - cw - 120) / 1000, y = 60 + g->oy * (soak_sh - ch - 120) / 1000;
		soak_other_move(w->id, x - soak_move_off[0], y - soak_move_off[1]);
		w->want = soak_rect{ x, y, x + cw, y + ch };
	} else if (g->other == 2) {
		int nw = 200 + g->ox * 300 / 1000, nh = 200 + g->oy * 300 / 1000;
		if (w->want.l + nw > soak_sw - 60)
			nw = soak_sw - 60 - w->want.l;
		if (w->want.t + nh > soak_sh - 60)
			nh = soak_sh - 60 - w->want.t;
		soak_other_resize(w->id, nw, nh);
		int l = w->want.l + soak_size_tl[0], t = w->want.t + soak_size_tl[1];
		w->want = soak_rect{ l, t, l + nw + soak_size_off[0], t + nh + soak_size_off[1] };
	} else if (g->other == 3 && soak_maximise_ok) {
		soak_other_maximise(w->id, 1);
		soak_m.maximised = i;
		soak_m.unmaximised = w->want;
		w->want = soak_maximised;
	} else {
		soak_count_others--;
	}
	w->loose = 0;
	long quiet = soak_now_ms() + 700;  // past any watch after the gesture
	if (quiet > soak_m.quiet_at)
		soak_m.quiet_at = quiet;
}

static int soak_near(soak_rect a, soak_rect b, int slack)
{
	return abs(a.l - b.l) <= slack && abs(a.t - b.t) <= slack && a.r - a.l == b.r - b.l && a.b - a.t == b.b - b.t;
}

// after a gesture: every window where the model says, vantrel still running
// and its record clean
static int soak_check(const char *what)
{
	soak_sleep_ms(soak_m.quiet_at - soak_now_ms());
	soak_settle();
	soak_mark("q");
	for (int i = 0; i < 3; i++) {
		soak_window *w = &soak_wins[i];
		soak_rect r;
		if (!w->alive || !soak_geometry(w->id, &r))
			continue;
		// (the manager's own move snaps to edges, by up to some 16 pixels)
		if (w->loose ? !soak_near(r, w->want, 20) : !soak_rect_eq(r, w->want))
			return soak_fail(1, "%s: window %s is at [%d %d %d %d], the model says [%d %d %d %d]%s", what,
			                 w->name, r.l, r.t, r.r, r.b, w->want.l, w->want.t, w->want.r, w->want.b,
			                 w->loose ? " within 20 pixels (the manager's own move)" : "");
		w->want = r;
		w->loose = 0;
	}
	if (soak_m.maximised >= 0) {
		soak_window *w = &soak_wins[soak_m.maximised];
		soak_other_maximise(w->id, 0);
		w->want = soak_m.unmaximised;
		soak_m.maximised = -1;
		soak_sleep_ms(200);
		return soak_check(what);
	}
	int status;
	if (waitpid(soak_vantrel_pid, &status, WNOHANG) == soak_vantrel_pid) {
		soak_vantrel_pid = 0;
		return soak_fail(3, "%s: vantrel ended (status 0x%x)", what, status);
	}
	const char *rec = soak_rec_read();
	if (rec[0])
		return soak_fail(2, "%s: %s", what, rec);
	return 1;
}

// everything up, every window back home, as a sequence begins
static void soak_reset()
{
	if (soak_m.b1)
		soak_button(1, 0);
	if (soak_m.b3)
		soak_button(3, 0);
	if (soak_m.alt)
		soak_key(0);
	soak_m.mgr = 0;
	soak_before_motion();
	soak_path(soak_sw - 20, soak_sh - 20, 10, 0);
	soak_sleep_ms(soak_still);
	soak_step();
	soak_m.active = 0;
	soak_m.maximised = -1;
	// (what the record holds of the sequence before is that sequence's)
	soak_rec_read();
	soak_rec.fault[0] = 0;
	for (int i = 0; i < 3; i++) {
		soak_window *w = &soak_wins[i];
		if (!w->alive) {
			if (!soak_start_window(i))
				soak_fail(3, "window %s did not start again", w->name);
			continue;
		}
		if (soak_maximises)  // (a manager may have maximised it on its own)
			soak_other_maximise(w->id, 0);
		XMoveResizeWindow(soak_dpy, w->id, w->home[0] + 40 - soak_move_off[0], w->home[1] + 30 - soak_move_off[1],
		                  (unsigned)w->home[2], (unsigned)w->home[3]);
	}
	XFlush(soak_dpy);
	soak_sleep_ms(300);
	soak_settle();
	for (int i = 0; i < 3; i++)
		if (soak_wins[i].alive)
			soak_geometry(soak_wins[i].id, &soak_wins[i].want);
	soak_mark("q");
	const char *rec = soak_rec_read();
	if (rec[0])
		soak_fail(2, "as the sequence begins: %s", rec);
	soak_rec.fault[0] = 0;
}

static void soak_mid_event(int what, int button)
{
	int other = button == 1 ? 3 : 1;
	if (what == SOAK_ALT_UP)
		soak_key(0);
	else if (what == SOAK_ALT_DOWN)
		soak_key(1);
	else if (what == SOAK_OTHER_DOWN && !soak_m.mgr)
		soak_button(other, 1);
	else if (what == SOAK_OTHER_UP)
		soak_button(other, 0);
}

static void soak_say(const char *fmt, ...)
{
	if (!soak_verbose)
		return;
	va_list ap;
	va_start(ap, fmt);
	printf("#   ");
	vprintf(fmt, ap);
	printf("\n");
	va_end(ap);
	fflush(stdout);
}

static int soak_run_gesture(const soak_gesture *g, int n)
{
	int i = g->win;
	if (!soak_wins[i].alive)
		for (i = 0; i < 3 && !soak_wins[i].alive; i++) {
		}
	if (i >= 3)
		return 1;
	soak_count_gestures++;
	if (soak_m.alt && g->alt != 3 && g->alt != 1)
		soak_key(0);
	int x, y;
	soak_press_point(g, i, &x, &y);
	soak_say("gesture %d on %s: to (%d, %d) by %s", n, soak_wins[i].name, x, y, g->warp ? "a warp" : "motions");
	if (g->warp)
		soak_warp(x, y);
	else
		soak_move_pointer(x - soak_m.x, y - soak_m.y, 12, 2, 0);
	if (g->alt == 1 || g->alt == 3)
		soak_key(1);
	if (soak_has_title && g->region == 1) {
		// no double click on the title bar, which maximises
		soak_sleep_ms(soak_m.title_press + 700 - soak_now_ms());
		soak_m.title_press = soak_now_ms();
	}
	soak_button(g->button, 1);
	for (int s = 0; s < g->nseg && !soak_fault[0]; s++) {
		const soak_segment *sg = &g->seg[s];
		soak_move_pointer(sg->dx, sg->dy, sg->steps, sg->shape, sg->pause);
		for (int k = 0; k < g->nmid; k++)
			if (g->mid[k].after == s)
				soak_mid_event(g->mid[k].what, g->button);
		if (g->vanish == s && soak_wins[i].alive)
			soak_vanish(i);
	}
	int other = g->button == 1 ? 3 : 1;
	if (g->order == 1)
		soak_key(0);
	if (g->order == 1 && g->between)
		soak_move_pointer(g->between, 0, 6, 0, 0);
	soak_button(g->button, 0);
	soak_button(other, 0);
	if (g->order == 0 && g->between)
		soak_move_pointer(g->between, 0, 6, 0, 0);
	if (g->order == 0)
		soak_key(0);
	if (g->nudge)
		soak_move_pointer(g->nudge, 0, g->nudge, 0, 0);
	if (soak_m.selfmoved) {
		long quiet = soak_now_ms() + 700;
		if (quiet > soak_m.quiet_at)
			soak_m.quiet_at = quiet;
	}
	if (g->other && g->other_when == 0 && !soak_m.selfmoved) {
		soak_sleep_ms(50 - soak_still);
		soak_other(g, i);
	}
	char what[64];
	snprintf(what, sizeof what, "after gesture %d", n);
	if (!soak_check(what))
		return 0;
	if (g->other && (g->other_when == 1 || soak_m.selfmoved)) {
		soak_other(g, i);
		snprintf(what, sizeof what, "after another client's request after gesture %d", n);
		if (!soak_check(what))
			return 0;
	}
	return 1;
}

// runs a sequence from home; 1 when every check held
static int soak_run(const soak_gesture *seq, int len)
{
	soak_fault[0] = 0;
	soak_reset();
	if (soak_fault[0])
		return 0;
	for (int n = 0; n < len; n++)
		if (!soak_run_gesture(&seq[n], n + 1))
			return 0;
	if (soak_m.alt)
		soak_key(0);
	return !soak_fault[0];
}

// ---- the generator, and a sequence as text ----

static uint64_t soak_rng;

static uint64_t soak_next()
{
	uint64_t z = (soak_rng += 0x9e3779b97f4a7c15ULL);
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
	return z ^ (z >> 31);
}

static int soak_pick(int lo, int hi)
{
	return lo + (int)(soak_next() % (uint64_t)(hi - lo + 1));
}

static int soak_chance(int percent)
{
	return soak_pick(1, 100) <= percent;
}

static void soak_generate(uint64_t seed, int len)
{
	soak_rng = seed;
	int alt_held = 0;
	soak_len = len;
	for (int n = 0; n < len; n++) {
		soak_gesture *g = &soak_seq[n];
		memset(g, 0, sizeof *g);
		g->vanish = -1;
		g->win = soak_pick(0, 2);
		int r = soak_pick(1, 100);
		g->region = r <= 50 ? 0 : r <= 80 ? 1 : 2;
		r = soak_pick(1, 100);
		g->alt = alt_held && soak_chance(70) ? 3 : r <= 55 ? 1 : r <= 75 ? 2 : 0;
		g->button = g->alt && soak_chance(40) ? 3 : 1;
		// (a right press on a title bar opens the manager's menu of the
		// window under kwin_x11, which takes the next press; xfwm4 moves the
		// window for it)
		if (g->button == 3 && g->region == 1)
			g->region = 0;
		if (g->alt == 0 && g->region == 2)
			g->region = 1;
		if (g->alt == 2 && g->region == 2)
			g->region = 0;
		g->fx = soak_pick(100, 900);
		g->fy = soak_pick(100, 900);
		g->warp = soak_chance(40);
		g->nseg = soak_pick(1, 4);
		for (int s = 0; s < g->nseg; s++) {
			soak_segment *sg = &g->seg[s];
			int big = g->alt != 1 && g->alt != 3;  // long enough for a manager's move after Alt goes
			sg->dx = soak_pick(big ? -200 : -160, big ? 200 : 160);
			sg->dy = soak_pick(-120, 120);
			if (big && abs(sg->dx) < 60)
				sg->dx = sg->dx < 0 ? -90 : 90;
			sg->steps = soak_pick(3, 30);
			sg->shape = soak_pick(0, 3);
			sg->pause = soak_chance(30) ? soak_pick(50, 250) : soak_pick(0, 20);
		}
		if (g->alt == 2)
			g->mid[g->nmid++] = soak_mid{ 0, SOAK_ALT_DOWN };
		if (g->alt == 0 && g->nseg >= 2 && soak_chance(50)) {
			int at = soak_pick(0, g->nseg - 2);
			g->mid[g->nmid++] = soak_mid{ at, SOAK_ALT_DOWN };
			g->mid[g->nmid++] = soak_mid{ soak_pick(at, g->nseg - 2), SOAK_ALT_UP };
		}
		while (g->alt && g->nmid < 4 && soak_chance(35)) {
			int what = soak_pick(SOAK_ALT_UP, SOAK_OTHER_UP);
			g->mid[g->nmid++] = soak_mid{ soak_pick(0, g->nseg - 1), what };
		}
		g->order = !g->alt ? 0 : soak_chance(40) ? 2 : soak_pick(0, 1);
		g->between = g->order != 2 && soak_chance(25) ? soak_pick(-30, 30) : 0;
		g->nudge = soak_chance(50) ? 5 : 0;
		if (soak_chance(40)) {
			g->other = soak_pick(1, 3);
			g->other_when = soak_chance(65) ? 0 : 1;
			g->ox = soak_pick(0, 1000);
			g->oy = soak_pick(0, 1000);
		}
		if (soak_chance(5))
			g->vanish = soak_pick(0, g->nseg - 1);
		alt_held = g->order == 2;
	}
}

static void soak_print(FILE *out, const soak_gesture *seq, int len)
{
	for (int n = 0; n < len; n++) {
		const soak_gesture *g = &seq[n];
		fprintf(out, "%sw%d r%d p%d,%d b%d a%d v%d", n ? " ; " : "", g->win, g->region, g->fx, g->fy, g->button,
		        g->alt, g->warp);
		for (int s = 0; s < g->nseg; s++)
			fprintf(out, " s%d,%d,%d,%d,%d", g->seg[s].dx, g->seg[s].dy, g->seg[s].steps, g->seg[s].shape,
			        g->seg[s].pause);
		for (int k = 0; k < g->nmid; k++)
			fprintf(out, " m%d,%d", g->mid[k].after, g->mid[k].what);
		fprintf(out, " e%d,%d,%d", g->order, g->between, g->nudge);
		if (g->other)
			fprintf(out, " o%d,%d,%d,%d", g->other, g->other_when, g->ox, g->oy);
		if (g->vanish >= 0)
			fprintf(out, " x%d", g->vanish);
	}
	fprintf(out, "\n");
}

// reads a sequence written by soak_print; 0 when it is not one
static int soak_parse(const char *text, soak_gesture *seq, int *len)
{
	*len = 0;
	char buf[4096];
	snprintf(buf, sizeof buf, "%s", text);
	char *save = NULL;
	for (char *part = strtok_r(buf, ";", &save); part; part = strtok_r(NULL, ";", &save)) {
		if (*len >= soak_most)
			return 0;
		soak_gesture *g = &seq[(*len)++];
		memset(g, 0, sizeof *g);
		g->vanish = -1;
		g->button = 1;
		char *save2 = NULL;
		for (char *t = strtok_r(part, " \t\n", &save2); t; t = strtok_r(NULL, " \t\n", &save2)) {
			int ok = 1;
			switch (t[0]) {
			case 'w': ok = sscanf(t, "w%d", &g->win) == 1 && g->win >= 0 && g->win < 3; break;
			case 'r': ok = sscanf(t, "r%d", &g->region) == 1; break;
			case 'p': ok = sscanf(t, "p%d,%d", &g->fx, &g->fy) == 2; break;
			case 'b': ok = sscanf(t, "b%d", &g->button) == 1 && (g->button == 1 || g->button == 3); break;
			case 'a': ok = sscanf(t, "a%d", &g->alt) == 1; break;
			case 'v': ok = sscanf(t, "v%d", &g->warp) == 1; break;
			case 's':
				ok = g->nseg < 5 && sscanf(t, "s%d,%d,%d,%d,%d", &g->seg[g->nseg].dx, &g->seg[g->nseg].dy,
				                           &g->seg[g->nseg].steps, &g->seg[g->nseg].shape,
				                           &g->seg[g->nseg].pause) == 5;
				g->nseg++;
				break;
			case 'm':
				ok = g->nmid < 4 && sscanf(t, "m%d,%d", &g->mid[g->nmid].after, &g->mid[g->nmid].what) == 2;
				g->nmid++;
				break;
			case 'e': ok = sscanf(t, "e%d,%d,%d", &g->order, &g->between, &g->nudge) == 3; break;
			case 'o': ok = sscanf(t, "o%d,%d,%d,%d", &g->other, &g->other_when, &g->ox, &g->oy) == 4; break;
			case 'x': ok = sscanf(t, "x%d", &g->vanish) == 1; break;
			default: ok = 0;
			}
			if (!ok)
				return 0;
		}
	}
	return *len > 0;
}

// ---- shrinking ----

static soak_gesture soak_try[soak_most];

static int soak_fails_same(const soak_gesture *seq, int len, int kind)
{
	return !soak_run(seq, len) && soak_fault_kind == kind;
}

// The shortest sequence that still fails the same check: whole gestures
// left out, then the parts of each (segments, mid events, the other
// client's request, the nudge, the motion between the releases), as long as
// the time allows.
static int soak_shrink(soak_gesture *seq, int len, int kind, long until)
{
	for (int changed = 1; changed && soak_now_ms() < until;) {
		changed = 0;
		for (int n = 0; n < len && len > 1 && soak_now_ms() < until; n++) {
			int m = 0;
			for (int k = 0; k < len; k++)
				if (k != n)
					soak_try[m++] = seq[k];
			if (soak_fails_same(soak_try, m, kind)) {
				memcpy(seq, soak_try, sizeof(soak_gesture) * (size_t)m);
				len = m;
				n--;
				changed = 1;
			}
		}
		for (int n = 0; n < len && soak_now_ms() < until; n++) {
			for (int part = 0; part < 16 && soak_now_ms() < until; part++) {
				memcpy(soak_try, seq, sizeof(soak_gesture) * (size_t)len);
				soak_gesture *g = &soak_try[n];
				if (part < 5) {
					if (part >= g->nseg || g->nseg == 1)
						continue;
					memmove(&g->seg[part], &g->seg[part + 1], sizeof(soak_segment) * (size_t)(g->nseg - part - 1));
					g->nseg--;
					for (int k = 0; k < g->nmid; k++)
						if (g->mid[k].after > part)
							g->mid[k].after--;
					if (g->vanish > part)
						g->vanish--;
				} else if (part < 9) {
					int k = part - 5;
					if (k >= g->nmid)
						continue;
					memmove(&g->mid[k], &g->mid[k + 1], sizeof(soak_mid) * (size_t)(g->nmid - k - 1));
					g->nmid--;
				} else if (part == 9 && g->other) {
					g->other = 0;
				} else if (part == 10 && g->nudge) {
					g->nudge = 0;
				} else if (part == 11 && g->between) {
					g->between = 0;
				} else if (part == 12 && g->vanish >= 0) {
					g->vanish = -1;
				} else if (part == 13 && g->warp) {
					g->warp = 0;
				} else if (part == 14) {
					int smaller = 0;
					for (int s = 0; s < g->nseg; s++)
						if (g->seg[s].pause > 20 || g->seg[s].shape) {
							g->seg[s].pause = g->seg[s].pause > 20 ? 20 : g->seg[s].pause;
							g->seg[s].shape = 0;
							smaller = 1;
						}
					if (!smaller)
						continue;
				} else {
					continue;
				}
				if (soak_fails_same(soak_try, len, kind)) {
					memcpy(seq, soak_try, sizeof(soak_gesture) * (size_t)len);
					changed = 1;
					part--;
				}
			}
		}
	}
	return len;
}

// ---- the kept cases ----

// the kept cases known to fail under this manager, as soak_print writes them
static char soak_known[16][2048], soak_known_name[16][128];
static int soak_nknown;

static void soak_text(char *out, size_t size, const soak_gesture *seq, int len)
{
	FILE *f = fmemopen(out, size, "w");
	if (!f) {
		out[0] = 0;
		return;
	}
	soak_print(f, seq, len);
	fclose(f);
}

// a kept case names the managers it runs under ("*" all, "title" those with
// a title bar, or a list with commas) and whether it still fails: "pass",
// "xfail" under each of them, "xfail=LIST" under those of the list
static int soak_case_applies(const char *managers)
{
	if (!strcmp(managers, "*"))
		return 1;
	if (!strcmp(managers, "title"))
		return soak_has_title;
	char buf[256];
	snprintf(buf, sizeof buf, "%s", managers);
	char *save = NULL;
	for (char *t = strtok_r(buf, ",", &save); t; t = strtok_r(NULL, ",", &save))
		if (!strcmp(t, soak_wm))
			return 1;
	return 0;
}

static void soak_kept(const char *path)
{
	FILE *f = fopen(path, "r");
	if (!f) {
		soak_failed++;
		printf("FAILED - cannot read the kept cases %s\n", path);
		return;
	}
	char line[4096];
	while (fgets(line, sizeof line, f)) {
		char name[128], managers[256], status[256];
		int at = 0;
		if (line[0] == '#' || sscanf(line, "%127s %255s %255s : %n", name, managers, status, &at) != 3 || !at)
			continue;
		if (!soak_case_applies(managers))
			continue;
		int len;
		if (!soak_parse(line + at, soak_seq, &len)) {
			soak_failed++;
			printf("FAILED - kept case %s: not a sequence\n", name);
			continue;
		}
		int xfail = !strcmp(status, "xfail") || (!strncmp(status, "xfail=", 6) && soak_case_applies(status + 6));
		if (xfail && soak_nknown < 16) {
			snprintf(soak_known_name[soak_nknown], sizeof soak_known_name[0], "%s", name);
			soak_text(soak_known[soak_nknown++], sizeof soak_known[0], soak_seq, len);
		}
		int ok = soak_run(soak_seq, len);
		if (ok && !xfail) {
			soak_passed++;
			printf("ok - kept case %s\n", name);
		} else if (!ok && xfail) {
			printf("xfail - kept case %s fails as it is known to: %s\n", name, soak_fault);
		} else if (ok) {
			soak_passed++;
			printf("ok - kept case %s, marked as failing still, passes (# its mark in %s may go)\n", name, path);
		} else {
			soak_failed++;
			printf("FAILED - kept case %s: %s\n", name, soak_fault);
		}
		fflush(stdout);
	}
	fclose(f);
}

// ---- vantrel and its recorder ----

static int soak_connected(pid_t pid)
{
	char path[64], link[128];
	for (int fd = 0; fd < 64; fd++) {
		snprintf(path, sizeof path, "/proc/%d/fd/%d", (int)pid, fd);
		ssize_t n = readlink(path, link, sizeof link - 1);
		if (n > 0) {
			link[n] = 0;
			if (!strncmp(link, "socket:", 7))
				return 1;
		}
	}
	return 0;
}

static int soak_start_vantrel()
{
	const char *rec[] = { soak_recorder, "trace", NULL };
	soak_recorder_pid = soak_spawn("recorder.out", rec);
	char line[256];
	for (long until = soak_now_ms() + 10000; soak_now_ms() < until; soak_sleep_ms(20)) {
		FILE *t = fopen("trace", "r");
		int started = t && fgets(line, sizeof line, t) && !strcmp(line, "start\n");
		if (t)
			fclose(t);
		if (started)
			break;
	}
	soak_trace = fopen("trace", "r");
	if (!soak_trace)
		return 0;
	// NOTE: the recorder takes the first client that connects after its
	// start for the one it records: nothing else connects till vantrel has
	const char *v[] = { soak_vantrel, NULL };
	soak_vantrel_pid = soak_spawn("vantrel.err", v);
	for (long until = soak_now_ms() + 10000; soak_now_ms() < until; soak_sleep_ms(20))
		if (soak_connected(soak_vantrel_pid))
			break;
	soak_sleep_ms(500);  // it reads the window tree before its first step
	soak_marks = XOpenDisplay(NULL);
	return soak_marks && soak_connected(soak_vantrel_pid);
}

static void soak_cleanup()
{
	for (int i = 0; i < 3; i++)
		soak_end(&soak_wins[i].pid, SIGTERM);
	soak_end(&soak_vantrel_pid, SIGTERM);
	soak_end(&soak_recorder_pid, SIGTERM);
}

static void soak_on_signal(int)
{
	soak_cleanup();
	_exit(1);
}

int main(int argc, char **argv)
{
	if (argc < 6) {
		fprintf(stderr, "usage: x11-soak VANTREL X11_TARGET X11_RECORD CASES SECONDS [-wm NAME] [-title]"
		                " [-maximise] [-gestures N] [-replay LINE]\n");
		return 2;
	}
	soak_vantrel = argv[1];
	soak_target = argv[2];
	soak_recorder = argv[3];
	const char *cases = argv[4];
	long seconds = atol(argv[5]);
	int gestures = 6;
	const char *replay = NULL;
	int search = 0;
	for (int i = 6; i < argc; i++) {
		if (!strcmp(argv[i], "-wm") && i + 1 < argc)
			soak_wm = argv[++i];
		else if (!strcmp(argv[i], "-title"))
			soak_has_title = 1;
		else if (!strcmp(argv[i], "-maximise"))
			soak_maximises = 1;
		else if (!strcmp(argv[i], "-gestures") && i + 1 < argc)
			gestures = soak_clamp(atoi(argv[++i]), 1, soak_most);
		else if (!strcmp(argv[i], "-search"))
			search = 1;
		else if (!strcmp(argv[i], "-replay") && i + 1 < argc)
			replay = argv[++i];
		else {
			fprintf(stderr, "x11-soak: bad argument %s\n", argv[i]);
			return 2;
		}
	}
	soak_managed = strcmp(soak_wm, "none") != 0;
	setvbuf(stdout, NULL, _IOLBF, 0);
	signal(SIGTERM, soak_on_signal);
	signal(SIGINT, soak_on_signal);
	int event, error, major, minor;
	if (!(soak_dpy = XOpenDisplay(NULL)) || !XTestQueryExtension(soak_dpy, &event, &error, &major, &minor)) {
		fprintf(stderr, "x11-soak: no display, or no XTEST on it\n");
		return 2;
	}
	XSetErrorHandler(soak_ignore_error);
	soak_root = DefaultRootWindow(soak_dpy);
	soak_sw = DisplayWidth(soak_dpy, DefaultScreen(soak_dpy));
	soak_sh = DisplayHeight(soak_dpy, DefaultScreen(soak_dpy));
	soak_alt_code = XKeysymToKeycode(soak_dpy, XK_Alt_L);
	soak_m.maximised = -1;
	long started = soak_now_ms();
	for (int i = 0; i < 3; i++)
		if (!soak_start_window(i)) {
			printf("FAILED - window %s did not start\n", soak_wins[i].name);
			soak_cleanup();
			return 1;
		}
	soak_learn();
	if (!soak_start_vantrel()) {
		printf("FAILED - vantrel or its recorder did not start\n");
		soak_cleanup();
		return 1;
	}
	if (replay) {
		soak_verbose = 1;
		int len;
		if (!soak_parse(replay, soak_seq, &len)) {
			printf("FAILED - not a sequence: %s\n", replay);
			soak_cleanup();
			return 2;
		}
		int ok = soak_run(soak_seq, len);
		printf("%s - the sequence%s%s\n", ok ? "ok" : "FAILED", ok ? "" : ": ", soak_fault);
		soak_cleanup();
		return ok ? 0 : 1;
	}
	soak_kept(cases);
	long kept_ms = soak_now_ms() - started;
	const char *env = getenv("X11_SOAK_SEED");
	uint64_t seed = env && *env ? strtoull(env, NULL, 0) : (uint64_t)time(NULL) % 1000000;
	printf("# %s: random sequences of %d gestures from seed %llu (X11_SOAK_SEED)\n", soak_wm, gestures,
	       (unsigned long long)seed);
	long until = soak_now_ms() + seconds * 1000;
	for (; soak_now_ms() < until; seed++) {
		soak_generate(seed, gestures);
		soak_count_seeds++;
		if (soak_run(soak_seq, soak_len))
			continue;
		soak_failed++;
		char fault[600];
		int kind = soak_fault_kind;
		snprintf(fault, sizeof fault, "%s", soak_fault);
		if (search) {
			printf("FAILED - seed %llu under %s: %s\n#   the sequence: ", (unsigned long long)seed, soak_wm, fault);
			soak_print(stdout, soak_seq, soak_len);
			continue;
		}
		printf("# seed %llu under %s fails: %s\n#   the sequence: ", (unsigned long long)seed, soak_wm, fault);
		soak_print(stdout, soak_seq, soak_len);
		int len = soak_shrink(soak_seq, soak_len, kind, soak_now_ms() + 90000);
		int again = !soak_run(soak_seq, len);
		printf("#   shrunk to %d gesture(s)%s, a line for %s:\nseed-%llu %s fail : ", len,
		       again ? "" : " (which did not fail again just now)", cases, (unsigned long long)seed, soak_wm);
		soak_print(stdout, soak_seq, len);
		printf("#   failing as: %s\n", again ? soak_fault : fault);
		// a failure that shrinks to a kept case known to fail here is that case's
		char text[2048];
		soak_text(text, sizeof text, soak_seq, len);
		int known = -1;
		for (int k = 0; k < soak_nknown && known < 0; k++)
			if (!strcmp(text, soak_known[k]))
				known = k;
		if (known >= 0) {
			soak_failed--;
			printf("xfail - seed %llu shrinks to the kept case %s, known to fail\n", (unsigned long long)seed,
			       soak_known_name[known]);
		} else {
			printf("FAILED - seed %llu under %s: %s (shrunk above)\n", (unsigned long long)seed, soak_wm, fault);
		}
		break;  // one shrunk failure a run is enough to go on
	}
	if (soak_m.alt)
		soak_key(0);
	int status = 0;
	if (soak_vantrel_pid && waitpid(soak_vantrel_pid, &status, WNOHANG) == 0) {
		kill(soak_vantrel_pid, SIGTERM);
		waitpid(soak_vantrel_pid, &status, 0);
		soak_vantrel_pid = 0;
		if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
			soak_passed++;
			printf("ok - vantrel ran through the soak and ended on SIGTERM with status 0\n");
		} else {
			soak_failed++;
			printf("FAILED - vantrel ended on SIGTERM with 0x%x\n", status);
		}
	} else {
		soak_failed++;
		printf("FAILED - vantrel had ended before the soak did\n");
	}
	FILE *err = fopen("vantrel.err", "r");
	char line[256];
	if (err && fgets(line, sizeof line, err)) {
		soak_failed++;
		printf("FAILED - vantrel printed: %s", line);
	}
	if (err)
		fclose(err);
	if (!soak_failed && soak_count_seeds) {
		soak_passed++;
		printf("ok - %ld random sequences held\n", soak_count_seeds);
	}
	printf("# %s: %ld seeds, %ld gestures: %ld moves and %ld resizes of vantrel's, %ld moves of the manager's"
	       " own, %ld warps, %ld requests of other clients, %ld windows gone mid-drag; kept cases %ld s, in all %ld s\n",
	       soak_wm, soak_count_seeds, soak_count_gestures, soak_count_moves, soak_count_resizes, soak_count_manager,
	       soak_count_warps, soak_count_others, soak_count_vanished, kept_ms / 1000,
	       (soak_now_ms() - started) / 1000);
	soak_cleanup();
	printf("%d passed, %d failed\n", soak_passed, soak_failed);
	return soak_failed || !soak_passed ? 1 : 0;
}
