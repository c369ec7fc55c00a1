// x11_tree.cpp: the X11 backend's copy of the window tree (see x11_tree.h).
// Start with x11_tree_event: each change that the server reports is applied
// to fixed arrays, one node per window, the children of each linked from the
// top of the stacking order down, and found by their XID through a hash.
//
// The server reports changes only to a client that selected them on the
// parent, so every window is selected as soon as it is known, and read only
// after that: what happened before is then in the answer, what happens after
// in the events.
#include "x11_tree.h"

#include <X11/Xutil.h>

namespace vantrel {

const int X11_MAX_NODES = 8192;
const unsigned X11_HASH_SIZE = 16384;  // a power of two, twice the nodes
const int X11_CLIENT_DEPTH = 3;        // frame to client, in the managers we know
const long X11_TREE_EVENTS = SubstructureNotifyMask | PropertyChangeMask;

struct x11_node {
	Window id;                        // None: a free slot
	int parent;                       // node index; -1 for the root
	int first, next, prev;            // children, top first; siblings
	int x, y, width, height, border;  // as X gives them, relative to the parent
	unsigned char mapped, override;
	unsigned char read;               // its children have been read
	unsigned char known, client;      // WM_STATE read since the selection; present
	unsigned char iconic;             // and it says IconicState
	unsigned char classed, input_only;  // its class read; InputOnly
	long configured;                  // ConfigureNotify events seen
};

static Display *x11_tree_display;
static Atom x11_tree_wm_state;
static x11_node x11_nodes[X11_MAX_NODES];
static int x11_tree_free = -1;        // free slots, through next
static int x11_tree_used;             // slots handed out at least once
static int x11_tree_hash[X11_HASH_SIZE];  // node index + 1; 0: empty
static int x11_tree_root = -1;

static unsigned x11_tree_slot(Window w)
{
	return (unsigned)((w * 2654435761u) ^ (w >> 13)) & (X11_HASH_SIZE - 1);
}

static int x11_tree_find(Window w)
{
	for (unsigned s = x11_tree_slot(w);; s = (s + 1) & (X11_HASH_SIZE - 1)) {
		int i = x11_tree_hash[s] - 1;
		if (i < 0 || x11_nodes[i].id == w)
			return i;
	}
}

// Takes w out of the hash, moving back the entries behind it that would
// otherwise no longer be found (linear probing).
static void x11_tree_unhash(Window w)
{
	const unsigned mask = X11_HASH_SIZE - 1;
	unsigned s = x11_tree_slot(w);
	while (x11_tree_hash[s] && x11_nodes[x11_tree_hash[s] - 1].id != w)
		s = (s + 1) & mask;
	if (!x11_tree_hash[s])
		return;
	x11_tree_hash[s] = 0;
	for (unsigned j = (s + 1) & mask; x11_tree_hash[j]; j = (j + 1) & mask) {
		unsigned home = x11_tree_slot(x11_nodes[x11_tree_hash[j] - 1].id);
		if (((j - home) & mask) >= ((j - s) & mask)) {
			x11_tree_hash[s] = x11_tree_hash[j];
			x11_tree_hash[j] = 0;
			s = j;
		}
	}
}

static void x11_tree_unlink(int i)
{
	x11_node *n = &x11_nodes[i];
	if (n->parent < 0)
		return;
	if (n->prev >= 0)
		x11_nodes[n->prev].next = n->next;
	else
		x11_nodes[n->parent].first = n->next;
	if (n->next >= 0)
		x11_nodes[n->next].prev = n->prev;
	n->prev = n->next = -1;
}

static void x11_tree_link_top(int i)
{
	x11_node *n = &x11_nodes[i], *p = &x11_nodes[n->parent];
	n->prev = -1;
	n->next = p->first;
	if (p->first >= 0)
		x11_nodes[p->first].prev = i;
	p->first = i;
}

// Links i directly above its sibling s, or at the bottom when s is -1.
static void x11_tree_link_above(int i, int s)
{
	x11_node *n = &x11_nodes[i], *p = &x11_nodes[n->parent];
	if (s < 0) {
		int last = -1;
		for (int c = p->first; c >= 0; c = x11_nodes[c].next)
			last = c;
		n->prev = last;
		n->next = -1;
		if (last >= 0)
			x11_nodes[last].next = i;
		else
			p->first = i;
		return;
	}
	n->next = s;
	n->prev = x11_nodes[s].prev;
	if (n->prev >= 0)
		x11_nodes[n->prev].next = i;
	else
		p->first = i;
	x11_nodes[s].prev = i;
}

static void x11_tree_reparent(int i, int parent)
{
	x11_tree_unlink(i);
	x11_nodes[i].parent = parent;
	x11_tree_link_top(i);
}

static void x11_tree_place(int i, int x, int y, int width, int height, int border)
{
	x11_node *n = &x11_nodes[i];
	n->x = x;
	n->y = y;
	n->width = width;
	n->height = height;
	n->border = border;
}

// The node of w under parent, new on top of its siblings or already known;
// -1 when the arrays are full, and then w stays unknown.
static int x11_tree_add(Window w, int parent)
{
	int i = x11_tree_find(w);
	if (i >= 0) {
		if (x11_nodes[i].parent != parent)
			x11_tree_reparent(i, parent);
		return i;
	}
	if (x11_tree_free >= 0) {
		i = x11_tree_free;
		x11_tree_free = x11_nodes[i].next;
	} else if (x11_tree_used < X11_MAX_NODES) {
		i = x11_tree_used++;
	} else {
		return -1;
	}
	x11_node *n = &x11_nodes[i];
	*n = x11_node();
	n->id = w;
	n->parent = parent;
	n->first = n->next = n->prev = -1;
	unsigned s = x11_tree_slot(w);
	while (x11_tree_hash[s])
		s = (s + 1) & (X11_HASH_SIZE - 1);
	x11_tree_hash[s] = i + 1;
	if (parent >= 0)
		x11_tree_link_top(i);
	XSelectInput(x11_tree_display, w, X11_TREE_EVENTS);
	return i;
}

static void x11_tree_remove(int i)
{
	while (x11_nodes[i].first >= 0)
		x11_tree_remove(x11_nodes[i].first);
	x11_tree_unlink(i);
	x11_tree_unhash(x11_nodes[i].id);
	x11_nodes[i].id = None;
	x11_nodes[i].next = x11_tree_free;
	x11_tree_free = i;
}

static int x11_tree_is_client(int i)
{
	x11_node *n = &x11_nodes[i];
	if (!n->known) {
		Atom type = None;
		int format;
		unsigned long count, after;
		unsigned char *data = NULL;
		n->known = 1;
		n->client = XGetWindowProperty(x11_tree_display, n->id, x11_tree_wm_state, 0, 1, False,
		                               AnyPropertyType, &type, &format, &count, &after,
		                               &data) == Success && type != None;
		n->iconic = n->client && format == 32 && count == 1 && *(long *)data == IconicState;
		if (data)
			XFree(data);
	}
	return n->client;
}

// Reads the attributes of node i from the server; 0 when the window is gone.
static int x11_tree_read_attributes(int i)
{
	XWindowAttributes a;
	if (!XGetWindowAttributes(x11_tree_display, x11_nodes[i].id, &a))
		return 0;
	x11_tree_place(i, a.x, a.y, a.width, a.height, a.border_width);
	x11_nodes[i].mapped = a.map_state != IsUnmapped;
	x11_nodes[i].override = a.override_redirect != 0;
	x11_nodes[i].classed = 1;
	x11_nodes[i].input_only = a.c_class == InputOnly;
	return 1;
}

// Whether node i is an input-only window, read the first time it is asked:
// CreateNotify does not tell.
static int x11_tree_input_only(int i)
{
	if (!x11_nodes[i].classed) {
		XWindowAttributes a;
		x11_nodes[i].classed = 1;
		x11_nodes[i].input_only = XGetWindowAttributes(x11_tree_display, x11_nodes[i].id, &a) &&
		                          a.c_class == InputOnly;
	}
	return x11_nodes[i].input_only;
}

// Reads the children of node i, depth levels down, in their stacking order,
// with their attributes and WM_STATE.
static void x11_tree_read(int i, int depth)
{
	Window root, parent, *children = NULL;
	unsigned count;
	x11_nodes[i].read = 1;
	if (!XQueryTree(x11_tree_display, x11_nodes[i].id, &root, &parent, &children, &count))
		return;  // gone: its DestroyNotify is on the way
	for (unsigned k = 0; k < count; k++) {  // bottom first, each put on top
		int c = x11_tree_add(children[k], i);
		if (c < 0)
			break;
		x11_tree_unlink(c);
		x11_tree_link_top(c);
		x11_nodes[c].known = 0;
		if (!x11_tree_read_attributes(c))
			continue;
		x11_tree_is_client(c);
		if (depth > 1)
			x11_tree_read(c, depth - 1);
	}
	if (children)
		XFree(children);
}

// The first client below node i, breadth first, a few levels down.
static Window x11_tree_client_below(int i, int depth)
{
	if (depth == 0)
		return None;
	if (!x11_nodes[i].read)
		x11_tree_read(i, 1);
	for (int c = x11_nodes[i].first; c >= 0; c = x11_nodes[c].next)
		if (x11_tree_is_client(c))
			return x11_nodes[c].id;
	for (int c = x11_nodes[i].first; c >= 0; c = x11_nodes[c].next) {
		Window found = x11_tree_client_below(c, depth - 1);
		if (found != None)
			return found;
	}
	return None;
}

// Whether node i, a child of the root, is to be looked through: a pop-up (a
// menu, a tooltip), the frame of a minimized client, which a compositing
// manager may keep mapped, unseen (mutter does), or a window that takes the
// pointer unseen.
// NOTE: kwin covers the screen with an input-only window of its own while
// its move of a window lasts, one that a program may have asked for
// (_NET_WM_MOVERESIZE) before the gesture starts.
static int x11_tree_looked_through(int i)
{
	if (x11_tree_is_client(i))
		return x11_nodes[i].iconic;
	Window client = x11_tree_client_below(i, X11_CLIENT_DEPTH);
	if (client == None)
		return x11_nodes[i].override || x11_tree_input_only(i);
	return x11_nodes[x11_tree_find(client)].iconic;
}

// Whether node n holds the point (x, y) of its parent's inside, border included.
static int x11_tree_holds(const x11_node *n, int x, int y)
{
	return x >= n->x && y >= n->y && x < n->x + n->width + 2 * n->border &&
	       y < n->y + n->height + 2 * n->border;
}

void x11_tree_start(Display *display, Window root, Atom wm_state)
{
	x11_tree_display = display;
	x11_tree_wm_state = wm_state;
	x11_tree_root = x11_tree_add(root, -1);
	XSelectInput(display, root, SubstructureNotifyMask);
	x11_tree_read(x11_tree_root, 64);
}

void x11_tree_event(const XEvent *ev)
{
	int i, p;
	switch (ev->type) {
	case CreateNotify: {
		const XCreateWindowEvent *e = &ev->xcreatewindow;
		p = x11_tree_find(e->parent);
		if (p >= 0 && x11_tree_find(e->window) < 0 && (i = x11_tree_add(e->window, p)) >= 0) {
			x11_tree_place(i, e->x, e->y, e->width, e->height, e->border_width);
			x11_nodes[i].override = e->override_redirect != 0;
		}
		break;
	}
	case DestroyNotify:
		i = x11_tree_find(ev->xdestroywindow.window);
		if (i >= 0 && i != x11_tree_root)
			x11_tree_remove(i);
		break;
	case ReparentNotify: {
		const XReparentEvent *e = &ev->xreparent;
		i = x11_tree_find(e->window);
		p = x11_tree_find(e->parent);
		if (p < 0) {
			if (i >= 0)
				x11_tree_remove(i);
		} else if (i >= 0) {
			x11_tree_reparent(i, p);
			x11_nodes[i].x = e->x;
			x11_nodes[i].y = e->y;
			x11_nodes[i].known = 0;  // a manager sets WM_STATE as it takes a window in
		} else if ((i = x11_tree_add(e->window, p)) >= 0 && !x11_tree_read_attributes(i)) {
			x11_tree_remove(i);
		}
		break;
	}
	case MapNotify:
		// NOTE: override-redirect can be set after CreateNotify told us
		// otherwise, with no event of its own; MapNotify tells it again.
		if ((i = x11_tree_find(ev->xmap.window)) >= 0) {
			x11_nodes[i].mapped = 1;
			x11_nodes[i].override = ev->xmap.override_redirect != 0;
		}
		break;
	case UnmapNotify:
		if ((i = x11_tree_find(ev->xunmap.window)) >= 0)
			x11_nodes[i].mapped = 0;
		break;
	case ConfigureNotify: {
		const XConfigureEvent *e = &ev->xconfigure;
		i = x11_tree_find(e->window);
		if (i < 0 || i == x11_tree_root)
			break;
		x11_tree_place(i, e->x, e->y, e->width, e->height, e->border_width);
		x11_nodes[i].override = e->override_redirect != 0;
		x11_nodes[i].configured++;
		int s = e->above == None ? -1 : x11_tree_find(e->above);
		x11_tree_unlink(i);
		if (e->above == None || (s >= 0 && x11_nodes[s].parent == x11_nodes[i].parent))
			x11_tree_link_above(i, s);
		else
			x11_tree_link_top(i);
		break;
	}
	case GravityNotify:
		if ((i = x11_tree_find(ev->xgravity.window)) >= 0) {
			x11_nodes[i].x = ev->xgravity.x;
			x11_nodes[i].y = ev->xgravity.y;
		}
		break;
	case CirculateNotify:
		if ((i = x11_tree_find(ev->xcirculate.window)) >= 0 && i != x11_tree_root) {
			x11_tree_unlink(i);
			if (ev->xcirculate.place == PlaceOnTop)
				x11_tree_link_top(i);
			else
				x11_tree_link_above(i, -1);
		}
		break;
	case PropertyNotify:
		if (ev->xproperty.atom == x11_tree_wm_state && (i = x11_tree_find(ev->xproperty.window)) >= 0) {
			// read again when a lookup meets it: a client's state tells
			// whether it is minimized, and the event does not say how
			x11_nodes[i].known = 0;
		}
		break;
	}
}

Window x11_tree_window_at(Window top, int x, int y)
{
	if (top == None)
		return None;
	int i = x11_tree_find(top);
	if (i < 0 || x11_nodes[i].parent != x11_tree_root) {
		// a child of the root that is newer than its CreateNotify here
		i = x11_tree_add(top, x11_tree_root);
		if (i < 0)
			return top;
		if (!x11_tree_read_attributes(i))
			return None;
	}
	// NOTE: some managers make their frames override-redirect too, so only
	// such a window that holds no client is a pop-up to look through.
	while (x11_tree_looked_through(i)) {
		do
			i = x11_nodes[i].next;
		while (i >= 0 && !(x11_nodes[i].mapped && x11_tree_holds(&x11_nodes[i], x, y)));
		if (i < 0)
			return None;
	}
	for (;;) {
		const x11_node *n = &x11_nodes[i];
		x -= n->x + n->border;  // now relative to the inside of n
		y -= n->y + n->border;
		if (!n->read)
			x11_tree_read(i, 1);
		int c = n->first;
		while (c >= 0 && !(x11_nodes[c].mapped && x11_tree_holds(&x11_nodes[c], x, y)))
			c = x11_nodes[c].next;
		if (c < 0)
			return n->id;
		i = c;
	}
}

int x11_tree_classify(Window w, Window *up)
{
	*up = None;
	int i = x11_tree_find(w);
	if (i < 0 || i == x11_tree_root || x11_tree_is_client(i))
		return 1;
	if (x11_nodes[i].parent != x11_tree_root) {
		*up = x11_nodes[x11_nodes[i].parent].id;
		return 0;
	}
	*up = x11_tree_client_below(i, X11_CLIENT_DEPTH);
	return *up == None;
}

Window x11_tree_frame_of(Window w)
{
	int i = x11_tree_find(w);
	if (i < 0)
		return w;
	while (x11_nodes[i].parent >= 0 && x11_nodes[i].parent != x11_tree_root)
		i = x11_nodes[i].parent;
	return x11_nodes[i].id;
}

long x11_tree_position(Window w, int *x, int *y)
{
	int i = x11_tree_find(w);
	if (i < 0)
		return -1;
	*x = x11_nodes[i].x;
	*y = x11_nodes[i].y;
	return x11_nodes[i].configured;
}

long x11_tree_geometry(Window w, int *x, int *y, int *width, int *height)
{
	int i = x11_tree_find(w);
	if (i < 0)
		return -1;
	*width = x11_nodes[i].width;
	*height = x11_nodes[i].height;
	return x11_tree_position(w, x, y);
}

}  // namespace vantrel
