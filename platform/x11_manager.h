// x11_manager.h: the X11 backend's dealings with the window manager, shared
// by the x11*.cpp files only: what it offers, what it makes of a configure
// request, and the requests that place the gesture's window (x11_place.h),
// with their flow control.
#ifndef VANTREL_X11_MANAGER_H
#define VANTREL_X11_MANAGER_H

#include <X11/Xlib.h>

namespace vantrel {

// Keeps the display and interns the atoms it reads.
void x11_manager_start(Display *display, Window root);

// At a gesture's start: reads what the manager offers where it may have
// changed, and forgets what the last gesture learnt.
void x11_manager_begin();

// Asks for the gesture's window at that place and size, in the terms of a
// request on its X window (x11_place_fit), corrected by what the manager
// makes of a request; nothing once the window has gone.
void x11_manager_place(int x, int y, int width, int height);

// At each step of a gesture: learns from where the frame went for the
// gesture's first request, and makes that request again, corrected, when the
// manager read it otherwise than assumed.
void x11_manager_step();

// Makes the gesture's last request again, and returns 1; 0, asking nothing,
// before its first request and once its window has gone.
int x11_manager_again();

// Whether the frame (the client, without one) at that place and size is where
// the gesture's last request puts it.
int x11_manager_carried_out(int x, int y, int width, int height);

// Whether the frame (the client, without one) at that place and size is where
// the gesture's last request or the one before it puts it: a ConfigureNotify
// may tell of the one before after the last has been made.
int x11_manager_asked(int x, int y, int width, int height);

// Whether the gesture's last request has still to be carried out, by the
// manager or the server, and may yet be: a refused one, or one unanswered
// for a while, is not awaited.
int x11_manager_waits();

// Sends the root a message about w that the manager acts on, as EWMH has it.
void x11_manager_send(Window w, Atom type, const long data[5]);

// Takes the events that tell of the manager and of the requests carried out;
// the tree needs each of them still.
void x11_manager_event(const XEvent *ev);

// A request of this client's, by its serial, has failed.
void x11_manager_failed(unsigned long serial);

}  // namespace vantrel

#endif
