// x11_selfmove.cpp: a program's own move of the gesture's window, for the
// X11 backend (see x11_selfmove.h): the cancel, and the watch after the
// gesture where a manager would let the move go on. Start with the NOTE
// below, then x11_selfmove_event.
#include "x11_selfmove.h"

#include "x11_clock.h"
#include "x11_manager.h"
#include "x11_place.h"
#include "x11_tree.h"

namespace vantrel {

// NOTE: a program may answer a press on its own title bar (Chromium's tab
// strip, a GTK header bar) by asking the manager for a move of its own
// (_NET_WM_MOVERESIZE, a message to the root that vantrel sees too, for it
// selects the root's substructure). The manager's move would then run beside
// the gesture, by its own reckoning from where it began: a step behind the
// pointer when the program asked after the pointer had moved and before the
// gesture's step had placed the window for that, a step ahead when it asked
// after that step with the place of its press. Some managers carry out no
// request while their move lasts (kwin), and when the button goes up each
// puts the window where its move says. So such a move of the gesture's
// window is cancelled (_NET_WM_MOVERESIZE_CANCEL) at the gesture's start when
// the program asked first, and as soon as its message comes when it asks
// during the gesture, before the pointer goes on (the manager puts the window
// back where its move began, which shows once it has moved it); and again
// before each placement while the button is held: a manager may begin its
// move only once the pointer goes, and drop a cancel that comes before
// (xfwm4). Each cancel is sent twice: xfwm4 takes a cancel by marking its
// move as over, and the move ends at the next event it sees after that, but
// when that event is the pointer's motion, it first moves the window for it
// by its own reckoning and leaves it there, off the pointer; the second
// message is such an event, which ends the move before the pointer goes on
// (on a busy machine nothing else may come between, and with the gesture's
// last step nothing places the window again). For a manager that would go
// on (icewm, fvwm and pekwm take no cancel), a gesture that asked for such a
// move and ends with its button, left Alt still held, is watched for a
// moment, and while its window's frame is seen anywhere but where the last
// request put it, that request is made again; not after a cancel of the
// manager's move begun on its frame, which nothing but the user's press
// began. The watch ends at its time limit, with any button down (the user's
// next act, which may be a move of the manager's own) and with left Alt up
// (the move that may go on is the user's then). Nothing else is asked of
// any window outside a gesture.
//
// NOTE: with no manager, a program may move its window itself when it is
// dragged (GTK, whose header bar does so where nothing offers
// _NET_WM_MOVERESIZE): it grabs the pointer and places the window at each
// motion, and once more at the release, by its own reckoning. That reckoning
// takes the window's place from the server when the move begins, but the
// pressed point from where the window was when the program last heard of
// it, so a placement of the gesture's that comes between the two puts the
// window a step ahead of the pointer, and it ends there. No manager takes
// part, so there is nothing to cancel. Where nothing redirects the root's
// substructure and the gesture's window has no frame, a place of the window
// that neither of the gesture's last two requests gave it, seen while its
// button and left Alt are held, is a program's (the ConfigureNotify of the
// one before may come after the last is made; after the release, the
// gesture may be under way until a step finds the pointer moved, and
// another client's placement then stands).
// At a step that finds the pointer where the last placement was made, that
// request is made again (a step that finds it moved places the window anew,
// and asking for the old place would take it back a step for a moment), at
// most three times for each placement of the gesture's, so that a program
// that puts its window back whenever it is moved has the last word; and the
// watch follows from the step that finds the button up with left Alt
// held, as after a move asked of a manager that takes no cancel (the
// gesture ends only at a step that finds the pointer moved, which a still
// pointer may bring much later, or never).
static Display *x11_selfmove_display;
static Atom x11_selfmove_atom;  // _NET_WM_MOVERESIZE

static struct {
	Window w;      // a window whose program asked for a move, a button held since
	long data[3];  // what it sent: x, y, button
	int message;   // it was a message; 0: a press on the frame, taken as one
} x11_selfmove_asked;

static struct {
	int under_way;
	Window w;      // its window; None: none
	int asked;     // a move of w's own was asked for, or begun by a press on its frame
	int message;   // a program's message asked for it, or with no manager the program
	               // placed w itself (which the watch needs)
	int users;     // the user began it, with left Alt up: the gesture leaves it alone
	int alone;     // no manager, and w unframed: another place of w is its program's
	long told;     // alone: the ConfigureNotify events of w judged so far
	int again;     // alone: requests made again since the gesture's last placement
	int px, py;    // alone: the pointer at that placement
	unsigned button;  // its button's mask
	int held;      // the last pointer read found that button and left Alt down
	int watched;   // the watch has followed its release already
} x11_selfmove_gesture;

enum { X11_SELFMOVE_MOST = 3 };  // requests made again, after a placement or in a watch

static struct {
	long until;    // in ms of CLOCK_MONOTONIC; 0: no watch
	int again;     // requests made again so far
} x11_selfmove_watch;

// Cancels the move or resize of the manager's own that the program of the
// gesture's window asked for; a manager puts the window back where its move
// began, as far as it has gone. Nothing once the window has gone.
static void x11_selfmove_cancel()
{
	const x11_place_reading *r = x11_place_gesture();
	if (!r || r->client != x11_selfmove_gesture.w || x11_selfmove_asked.w != r->client)
		return;
	const long *asked = x11_selfmove_asked.data;
	const long cancel[5] = { asked[0], asked[1], 11,  // _NET_WM_MOVERESIZE_CANCEL
	                         asked[2], 2 };           // from the user
	x11_manager_send(r->client, x11_selfmove_atom, cancel);
	x11_manager_send(r->client, x11_selfmove_atom, cancel);  // (see the NOTE above)
}

// Whether nothing redirects the root's substructure: no manager runs.
static int x11_selfmove_unmanaged()
{
	XWindowAttributes a;
	return XGetWindowAttributes(x11_selfmove_display, DefaultRootWindow(x11_selfmove_display), &a) &&
	       !(a.all_event_masks & SubstructureRedirectMask);
}

void x11_selfmove_begin(Window w, int x, int y, int button, int users)
{
	// NOTE: a press on the title bar that the manager drew begins a move of
	// the manager's own too (mutter, marco and muffin, whatever the
	// modifiers), which goes on beside the gesture: muffin grows the window
	// by its title bar's height for each request while it lasts, and puts it
	// where its move says at the release. It is cancelled as a program's
	// own move is, from the place and button of the press. But a press made
	// with left Alt up whose move has already moved the window (the
	// manager's, begun on its frame, or the program's) is the user's own,
	// which left Alt pressed during it does not take over: the gesture
	// leaves it, and the window, alone.
	const x11_place_reading *r = x11_place_gesture();
	if (w && r && r->frame && x11_selfmove_asked.w != w && !users &&
	    (x < r->client_box.left || x >= r->client_box.right || y < r->client_box.top ||
	     y >= r->client_box.bottom)) {
		x11_selfmove_asked.w = w;
		x11_selfmove_asked.data[0] = x;
		x11_selfmove_asked.data[1] = y;
		x11_selfmove_asked.data[2] = button;
		x11_selfmove_asked.message = 0;
	}
	x11_selfmove_gesture.under_way = 1;
	x11_selfmove_gesture.w = w;
	x11_selfmove_gesture.asked = w && x11_selfmove_asked.w == w;
	x11_selfmove_gesture.users = w && users;
	x11_selfmove_gesture.message = x11_selfmove_gesture.asked && x11_selfmove_asked.message;
	x11_selfmove_watch.until = 0;
	x11_selfmove_gesture.alone = w && r && r->client == w && !r->frame && !users && x11_selfmove_unmanaged();
	x11_selfmove_gesture.again = 0;
	x11_selfmove_gesture.button = button == 1 ? Button1Mask : Button3Mask;
	x11_selfmove_gesture.held = 1;
	x11_selfmove_gesture.watched = 0;
	int cx, cy;
	x11_selfmove_gesture.told = x11_selfmove_gesture.alone ? x11_tree_position(w, &cx, &cy) : 0;
	if (x11_selfmove_gesture.users)
		x11_selfmove_gesture.asked = x11_selfmove_gesture.message = 0;
	if (x11_selfmove_gesture.asked)
		x11_selfmove_cancel();
}

int x11_selfmove_users()
{
	return x11_selfmove_gesture.under_way && x11_selfmove_gesture.users;
}

void x11_selfmove_placing(int x, int y)
{
	x11_selfmove_gesture.again = 0;
	x11_selfmove_gesture.px = x;
	x11_selfmove_gesture.py = y;
	if (x11_selfmove_gesture.under_way && x11_selfmove_gesture.asked)
		x11_selfmove_cancel();
}

// With no manager, at a step that finds the pointer where the gesture's last
// placement was made (else the step places the window anew), makes that
// request again where a program has put the window elsewhere since (see the
// NOTE above).
static void x11_selfmove_alone(int px, int py)
{
	const x11_place_reading *r = x11_place_gesture();
	int x, y, width, height;
	long told;
	if (!r || px != x11_selfmove_gesture.px || py != x11_selfmove_gesture.py ||
	    x11_selfmove_gesture.again >= X11_SELFMOVE_MOST || x11_manager_waits() ||
	    (told = x11_tree_geometry(r->client, &x, &y, &width, &height)) <= x11_selfmove_gesture.told)
		return;
	x11_selfmove_gesture.told = told;
	if (!x11_manager_carried_out(x, y, width, height) && x11_manager_again())
		x11_selfmove_gesture.again++;
}

// Starts the watch after the gesture.
static void x11_selfmove_watch_from_now()
{
	x11_selfmove_watch.until = x11_clock_ms() + 500;
	x11_selfmove_watch.again = 0;
	x11_selfmove_gesture.watched = 1;
}

void x11_selfmove_end(int alt_held)
{
	x11_selfmove_gesture.under_way = 0;
	if (x11_selfmove_gesture.message && alt_held && x11_place_gesture() && !x11_selfmove_gesture.watched)
		x11_selfmove_watch_from_now();
}

void x11_selfmove_step(int x, int y, unsigned mask, int alt_held)
{
	const unsigned buttons = Button1Mask | Button2Mask | Button3Mask;
	if (!(mask & buttons))
		x11_selfmove_asked.w = None;
	int held = alt_held && (mask & x11_selfmove_gesture.button);
	if (x11_selfmove_gesture.under_way && x11_selfmove_gesture.alone) {
		if (held)
			x11_selfmove_alone(x, y);
		// (the engine ends the gesture only at a step that finds the
		// pointer moved, and the program places its window at the release)
		else if (x11_selfmove_gesture.held && alt_held && x11_selfmove_gesture.message &&
		         x11_place_gesture())
			x11_selfmove_watch_from_now();
	}
	x11_selfmove_gesture.held = held;
	if (!x11_selfmove_watch.until)
		return;
	const x11_place_reading *r = x11_place_gesture();
	if (!r || x11_clock_ms() > x11_selfmove_watch.until || x11_selfmove_watch.again >= X11_SELFMOVE_MOST ||
	    (mask & buttons) || !alt_held) {
		x11_selfmove_watch.until = 0;
		return;
	}
	int fx, fy, fw, fh;
	if (x11_tree_geometry(r->frame ? r->frame : r->client, &fx, &fy, &fw, &fh) < 0 ||
	    x11_manager_carried_out(fx, fy, fw, fh))
		return;
	x11_manager_again();
	x11_selfmove_watch.again++;
}

int x11_selfmove_watching()
{
	return x11_selfmove_watch.until != 0;
}

int x11_selfmove_event(const XEvent *ev)
{
	// with no manager, a place of the gesture's window that none of its
	// requests gave it, its keys held: its program's, which may place it once
	// more at the release (the watch follows the gesture)
	if (ev->type == ConfigureNotify && x11_selfmove_gesture.under_way && x11_selfmove_gesture.alone &&
	    x11_selfmove_gesture.held && ev->xconfigure.window == x11_selfmove_gesture.w &&
	    !x11_manager_asked(ev->xconfigure.x, ev->xconfigure.y, ev->xconfigure.width, ev->xconfigure.height))
		x11_selfmove_gesture.message = 1;
	if (ev->type != ClientMessage || ev->xclient.message_type != x11_selfmove_atom)
		return 0;
	if (ev->xclient.data.l[2] != 11) {  // a move or resize begun, not a cancel
		// NOTE: mutter 48 draws its frames in a client of its own
		// (mutter-x11-frames), which answers a drag of the title bar past its
		// threshold by asking for the manager's move of the frame window it
		// drew: that is the manager's own move of the client inside, begun
		// late, and is taken and cancelled as one begun by a press on the
		// frame (no watch follows it)
		const x11_place_reading *r = x11_place_gesture();
		Window w = ev->xclient.window;
		int framed = r && r->frame && w == r->frame;
		x11_selfmove_asked.w = framed ? r->client : w;
		for (int i = 0; i < 2; i++)
			x11_selfmove_asked.data[i] = ev->xclient.data.l[i];
		x11_selfmove_asked.data[2] = ev->xclient.data.l[3];
		x11_selfmove_asked.message = !framed;
		if (x11_selfmove_gesture.under_way && x11_selfmove_gesture.w && !x11_selfmove_gesture.users &&
		    x11_selfmove_asked.w == x11_selfmove_gesture.w) {
			x11_selfmove_gesture.asked = 1;
			if (!framed)
				x11_selfmove_gesture.message = 1;
			x11_selfmove_cancel();
		}
	}
	return 1;
}

void x11_selfmove_start(Display *display)
{
	x11_selfmove_display = display;
	x11_selfmove_atom = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
}

}  // namespace vantrel
