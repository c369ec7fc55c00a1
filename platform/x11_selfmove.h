// x11_selfmove.h: the moves that programs ask the window manager for
// themselves (_NET_WM_MOVERESIZE), as the X11 backend meets them during a
// gesture: cancelled, and watched for a moment after it where the manager
// takes no cancel; and with no manager, the program's own placements of its
// window undone. Shared by the x11*.cpp files only.
#ifndef VANTREL_X11_SELFMOVE_H
#define VANTREL_X11_SELFMOVE_H

#include <X11/Xlib.h>

namespace vantrel {

// Keeps the display and interns the atom it reads.
void x11_selfmove_start(Display *display);

// A gesture on w has begun (None: on no window), with the press of that
// button at (x, y): cancels a move of w's own that its program asked for
// since the buttons went down, or that its manager began for a press on the
// frame it drew around w; with users set (the press, made with left Alt up,
// has moved w already), nothing: that move is the user's own.
void x11_selfmove_begin(Window w, int x, int y, int button, int users);

// Whether the gesture's window is in a move of the manager's own that the
// user began with left Alt up, which the gesture leaves alone: nothing is to
// be asked of the window.
int x11_selfmove_users();

// Before each placement of the gesture's window, the pointer at (x, y):
// cancels its program's move, if it asked for one, once more.
void x11_selfmove_placing(int x, int y);

// The gesture has ended, with left Alt held or not: starts the watch when
// the program of the gesture's window asked for a move of its own
// (_NET_WM_MOVERESIZE), or with no manager moved the window itself, and
// left Alt is held.
void x11_selfmove_end(int alt_held);

// After each pointer read, the pointer at (x, y), with its mask and whether
// left Alt is held: keeps the gesture's keys; with no manager, makes the
// gesture's last request again where the window's program has put it
// elsewhere since, the pointer still, and starts the watch once the button
// is found up with left Alt held; and while the watch lasts, makes that
// request again where the window is elsewhere.
void x11_selfmove_step(int x, int y, unsigned mask, int alt_held);

// Whether the watch after a gesture lasts, which needs the steps that read
// the pointer.
int x11_selfmove_watching();

// Takes a program's message that asks for a move of the manager's own, and
// with no manager notes a place of the gesture's window that is not the
// gesture's; returns 1 when ev was such a message, which concerns this file
// alone.
int x11_selfmove_event(const XEvent *ev);

}  // namespace vantrel

#endif
