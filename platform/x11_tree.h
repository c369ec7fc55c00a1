// x11_tree.h: the X11 backend's copy of the window tree, shared by x11.cpp
// and x11_tree.cpp only.
//
// The copy is read from the server once at start and then kept up to date
// from the events that the server sends about every window in it (structure
// changes and WM_STATE), so that a poll step needs no round trip beyond its
// pointer query. A window the copy does not know yet (one created a moment
// ago) is read when a lookup first meets it.
#ifndef VANTREL_X11_TREE_H
#define VANTREL_X11_TREE_H

#include <X11/Xlib.h>

namespace vantrel {

// Reads the tree below root and selects the events that keep it current.
void x11_tree_start(Display *display, Window root, Atom wm_state);

// Applies one event from the queue; events of no concern are ignored.
void x11_tree_event(const XEvent *ev);

// The deepest mapped window at root point (x, y), where top is the child of
// the root that the server found there; override-redirect windows (menus,
// tooltips) are looked through. None where there is no window but the root.
Window x11_tree_window_at(Window top, int x, int y);

// Returns 1 when w stands for a top-level window; otherwise 0 with *up set
// to the window to climb to: the parent, or for a manager's frame (a child
// of the root without WM_STATE holding a client with it) that client.
int x11_tree_classify(Window w, Window *up);

// The child of the root that holds w (w itself for a child of the root), or
// w when the copy does not know it.
Window x11_tree_frame_of(Window w);

// Fills *x, *y with the position of w in its parent as the copy knows it,
// and returns how many ConfigureNotify events have told of w so far; -1
// when the copy does not know w.
long x11_tree_position(Window w, int *x, int *y);

// The same with the size of w too, inside its border.
long x11_tree_geometry(Window w, int *x, int *y, int *width, int *height);

}  // namespace vantrel

#endif
