// x11_place.h: the placement of a client window by the X11 backend, shared
// by x11.cpp and x11_place.cpp only.
//
// A rectangle here is in the terms of a configure request on the client: what
// a manager does with the position of one depends on the client's window
// gravity, on the frame that the manager drew around it, and on the manager
// itself. The window that x11_place_rect read last is the one that a gesture
// places: its size hints are honoured, and the manager's answer to its first
// request corrects the later ones.
#ifndef VANTREL_X11_PLACE_H
#define VANTREL_X11_PLACE_H

#include <X11/Xlib.h>

#include "platform.h"

namespace vantrel {

// Keeps the display and interns the atoms it reads; after x11_tree_start.
void x11_place_start(Display *display, Window root);

// Fills rect with the placement of client w and makes w the window that
// gestures place; returns 0, rect untouched, when w has gone.
int x11_place_rect(Window w, RECT *rect);

// Asks for w at that rectangle, as its hints allow when it is the placed
// window, given the pointer of the step (null: unknown), which tells the
// corner that a resize drags where the rectangle cannot; a window that has
// gone only makes an error that is ignored.
void x11_place_move(Window w, int x, int y, int width, int height, const POINT *pointer);

// After each pointer read, with its mask and whether left Alt is up: keeps
// whether a gesture's keys are down, for a program's own move to be
// cancelled, watches the window for a moment once a gesture's button goes
// up, and asks for its last placement again while the manager has put it
// elsewhere.
void x11_place_step(unsigned mask, int alt_up);

// Whether the placed window's last request has still to be carried out, by
// its manager or the server.
int x11_place_waits();

// Takes the events about the placed window and the manager's check window,
// and the programs' requests for moves of the manager's own; returns 1 when
// ev concerns this file alone, 0 when the tree still needs it.
int x11_place_event(const XEvent *ev);

}  // namespace vantrel

#endif
