// x11_place.h: the geometry of a client window and its frame for the X11
// backend, shared by the x11*.cpp files only.
//
// A rectangle here has the size that a configure request on the client names
// and the middle of the frame that the user sees; the request's position is
// a fixed offset from it: what a manager does with the position of one
// depends on the client's window gravity, on the frame that the manager drew
// around it, and on the manager itself (x11_manager.cpp). A reading keeps
// what a gesture needs to place the window it read; the gesture's window is
// the one read at its start.
#ifndef VANTREL_X11_PLACE_H
#define VANTREL_X11_PLACE_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform.h"

namespace vantrel {

// A client window's geometry as one reading took it.
struct x11_place_reading {
	Window client;
	Window frame;                // None: the client is not in a frame
	int border;                  // the frame's X border
	int left, top;               // the client's outer corner in the frame
	int far_x, far_y;            // invisible border beyond the gravity's far edges
	int off_x, off_y;            // the client's X window corner, as a request names it, less the frame's
	int extra_w, extra_h;        // the frame's size less the client's
	int shift_x, shift_y;        // the rectangle's offset from the request's, to the seen frame's middle
	int gravity;                 // the client's window gravity
	XSizeHints hints;            // flags 0: none
	long extents[4];             // _GTK_FRAME_EXTENTS: left, right, top, bottom
	RECT start;                  // the rectangle read
	RECT client_box;             // the client's X window on the screen, border and all
};

// Keeps the display and interns the atoms it reads; after x11_tree_start.
void x11_place_start(Display *display, Window root);

// Fills rect with the placement of client w and keeps the reading, for a
// gesture that begins with it; returns 0, rect untouched, when w has gone.
// Reads only.
int x11_place_rect(Window w, RECT *rect);

// Makes the last reading, when it was of w, that of the gesture's window;
// with any other w (null, or one whose reading failed) the gesture has none.
void x11_place_begin(Window w);

// The reading of the gesture's window, the last gesture's after it ends; null
// when there is none, or once the window or its frame has been destroyed or
// unmapped, or a request about it has failed: its id may come back as
// another program's window.
const x11_place_reading *x11_place_gesture();

// Fits a placement of the gesture's window, in the engine's terms, to the
// sizes its hints allow, keeping the corner that the engine keeps, given the
// pointer of the step (null: unknown); then gives it as the request on the
// client's X window names it.
void x11_place_fit(int *x, int *y, int *width, int *height, const POINT *pointer);

// Reads up to most 32-bit items of w's property of that name and type into
// out; returns how many it has, 0 when it has none of that type.
int x11_place_longs(Window w, Atom property, Atom type, long *out, int most);

// Takes the events about the gesture's window; returns 1 when ev concerns
// this file alone, 0 when the others still need it.
int x11_place_event(const XEvent *ev);

// A request about window w has failed for want of it (BadWindow, BadDrawable).
void x11_place_failed(XID w);

}  // namespace vantrel

#endif
