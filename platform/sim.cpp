// sim.cpp: the simulated desktop, a backend for tests. Start with sim.h,
// which says what a test controls; below, each boundary operation logs its
// call and then acts on the fixed arrays of windows, monitors, keys and
// messages.
#include "platform.h"
#include "sim.h"

namespace vantrel {

struct sim_window {
	intptr_t handle;  // 0: free slot
	intptr_t parent;
	int32_t style;
	RECT rect;        // relative to the parent's top-left; screen for top-level
	int z;            // stacking: higher is on top of its siblings
	uint32_t dpi;     // top-level only: the scale it is shown at, 0 without monitors
	int aware;        // its program is per-monitor DPI aware
	int lag;          // GetCursorPos calls before such a program takes a suggestion
	int pending;      // calls left before it takes suggested; 0: none pending
	RECT suggested;
	int place_lag;     // calls before its program takes a placement; 0: at once
	int limited;       // it keeps its size to these; 0: no limit
	int min_w, min_h;
	int max_w, max_h;
};

struct sim_monitor {
	RECT rect;
	uint32_t dpi;
};

static sim_window sim_windows[SIM_MAX_WINDOWS];
static intptr_t sim_last_handle;
static int sim_last_z;
static POINT sim_pointer;
static int sim_pointer_fails;
static int16_t sim_keys[256];
static uint32_t sim_queue[SIM_MAX_MESSAGES];
static int sim_queue_head, sim_queue_len;
static sim_call sim_calls[SIM_MAX_CALLS];
static int sim_ncalls;
static const sim_event *sim_events;
static int sim_nevents;
static int sim_next_event;
static int sim_limit;
static int sim_sleeps;
static int sim_quit_posted;
static sim_monitor sim_monitors[SIM_MAX_MONITORS];
static int sim_nmonitors;
static int sim_npending;  // windows whose programs have a suggestion to take

// placements that busy programs have still to take, oldest first
struct sim_placement {
	intptr_t handle;
	RECT rect;
	int left;  // calls to go
};
static const int SIM_MAX_PLACEMENTS = 16;
static sim_placement sim_placements[SIM_MAX_PLACEMENTS];
static int sim_nplacements;

static HWND sim_hwnd(intptr_t h)
{
	return (HWND)h;
}

static sim_window *sim_find(HWND win)
{
	intptr_t h = (intptr_t)win;
	if (!h)
		return 0;
	for (int i = 0; i < SIM_MAX_WINDOWS; i++)
		if (sim_windows[i].handle == h)
			return &sim_windows[i];
	return 0;
}

static void sim_origin(const sim_window *w, int32_t *x, int32_t *y)
{
	*x = 0;
	*y = 0;
	for (const sim_window *p = sim_find(sim_hwnd(w->parent)); p;
	     p = sim_find(sim_hwnd(p->parent))) {
		*x += p->rect.left;
		*y += p->rect.top;
	}
}

static RECT sim_screen_rect(const sim_window *w)
{
	int32_t x, y;
	sim_origin(w, &x, &y);
	RECT r = { w->rect.left + x, w->rect.top + y, w->rect.right + x, w->rect.bottom + y };
	return r;
}

static int sim_contains(RECT r, POINT pt)
{
	return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// The topmost child of parent (0: of the desktop) that holds pt.
static sim_window *sim_hit(intptr_t parent, POINT pt)
{
	sim_window *best = 0;
	for (int i = 0; i < SIM_MAX_WINDOWS; i++) {
		sim_window *w = &sim_windows[i];
		if (w->handle && w->parent == parent && sim_contains(sim_screen_rect(w), pt) &&
		    (!best || w->z > best->z))
			best = w;
	}
	return best;
}

// a * b / c rounded to the nearest integer, halves away from zero
static int32_t sim_muldiv(int32_t a, int32_t b, int32_t c)
{
	int64_t p = (int64_t)a * b;
	int64_t half = c / 2;
	return (int32_t)(p >= 0 ? (p + half) / c : (p - half) / c);
}

static int64_t sim_overlap(RECT a, RECT b)
{
	int64_t w = (int64_t)(a.right < b.right ? a.right : b.right) - (a.left > b.left ? a.left : b.left);
	int64_t h = (int64_t)(a.bottom < b.bottom ? a.bottom : b.bottom) - (a.top > b.top ? a.top : b.top);
	return w > 0 && h > 0 ? w * h : 0;
}

// The DPI of the monitor that holds most of r: the first of equals, the
// primary's when none holds any of it, 0 without monitors.
static uint32_t sim_dpi_of(RECT r)
{
	uint32_t dpi = sim_nmonitors ? sim_monitors[0].dpi : 0;
	int64_t best = 0;
	for (int i = 0; i < sim_nmonitors; i++) {
		int64_t a = sim_overlap(r, sim_monitors[i].rect);
		if (a > best) {
			best = a;
			dpi = sim_monitors[i].dpi;
		}
	}
	return dpi;
}

// A size cut to the window's limits, the top-left corner kept, as the
// platform's default handling of a placement does with a program's limits.
static void sim_limit_size(const sim_window *w, RECT *r)
{
	if (w->min_w && r->right - r->left < w->min_w)
		r->right = r->left + w->min_w;
	if (w->max_w && r->right - r->left > w->max_w)
		r->right = r->left + w->max_w;
	if (w->min_h && r->bottom - r->top < w->min_h)
		r->bottom = r->top + w->min_h;
	if (w->max_h && r->bottom - r->top > w->max_h)
		r->bottom = r->top + w->max_h;
}

// Judges a top-level window's DPI after it was placed, and rescales it as the
// system or its program does when the DPI has changed.
static void sim_judge_dpi(sim_window *w)
{
	uint32_t old = w->dpi, now = sim_dpi_of(w->rect);
	w->dpi = now;
	if (!old || !now || old == now)
		return;
	RECT r = w->rect;
	int32_t width = r.right - r.left, height = r.bottom - r.top;
	if (w->aware) {
		r.right = r.left + sim_muldiv(width, (int32_t)now, (int32_t)old);
		r.bottom = r.top + sim_muldiv(height, (int32_t)now, (int32_t)old);
		sim_limit_size(w, &r);
		if (w->lag) {
			sim_npending += !w->pending;
			w->suggested = r;
			w->pending = w->lag;
			return;
		}
	} else {
		r.right = r.left + sim_muldiv(sim_muldiv(width, 96, (int32_t)old), (int32_t)now, 96);
		r.bottom = r.top + sim_muldiv(sim_muldiv(height, 96, (int32_t)old), (int32_t)now, 96);
		sim_limit_size(w, &r);
	}
	w->rect = r;
}

// Places a window as its program does, with its limits, and judges the DPI
// of a top-level one.
static void sim_place(sim_window *w, RECT r)
{
	w->rect = r;
	if (w->limited)
		sim_limit_size(w, &w->rect);
	if (!w->parent)
		sim_judge_dpi(w);
}

// Busy programs take the placements that are due after a call, in order.
static void sim_take_placements()
{
	int kept = 0;
	for (int i = 0; i < sim_nplacements; i++) {
		sim_placement *p = &sim_placements[i];
		if (--p->left > 0) {
			sim_placements[kept++] = *p;
		} else {
			sim_window *w = sim_find(sim_hwnd(p->handle));
			if (w)
				sim_place(w, p->rect);
		}
	}
	sim_nplacements = kept;
}

static void sim_log(int op, intptr_t a0, intptr_t a1, intptr_t a2, intptr_t a3,
                    intptr_t a4, intptr_t a5, intptr_t result)
{
	sim_take_placements();
	if (sim_ncalls < SIM_MAX_CALLS) {
		sim_call *c = &sim_calls[sim_ncalls];
		c->op = op;
		c->a[0] = a0;
		c->a[1] = a1;
		c->a[2] = a2;
		c->a[3] = a3;
		c->a[4] = a4;
		c->a[5] = a5;
		c->result = result;
	}
	sim_ncalls++;
}

static void sim_apply(const sim_event *e)
{
	switch (e->kind) {
	case SIM_EV_POINTER:
		sim_set_pointer((int)e->a, (int)e->b);
		break;
	case SIM_EV_KEY:
		sim_set_key((int)e->a, (int)e->b);
		break;
	case SIM_EV_POST:
		sim_post_message((uint32_t)e->a);
		break;
	case SIM_EV_REMOVE:
		sim_remove_window(sim_hwnd(e->a));
		break;
	}
}

// controls

void sim_reset()
{
	for (int i = 0; i < SIM_MAX_WINDOWS; i++)
		sim_windows[i] = sim_window();
	sim_last_handle = 0;
	sim_last_z = 0;
	sim_pointer = POINT();
	sim_pointer_fails = 0;
	for (int i = 0; i < 256; i++)
		sim_keys[i] = 0;
	sim_queue_head = sim_queue_len = 0;
	sim_ncalls = 0;
	sim_events = 0;
	sim_nevents = 0;
	sim_next_event = 0;
	sim_limit = 0;
	sim_sleeps = 0;
	sim_quit_posted = 0;
	sim_nmonitors = 0;
	sim_npending = 0;
	sim_nplacements = 0;
}

HWND sim_add_window(int32_t style, HWND parent, RECT rect)
{
	sim_window *p = sim_find(parent);
	if (parent && !p)
		return 0;
	for (int i = 0; i < SIM_MAX_WINDOWS; i++) {
		sim_window *w = &sim_windows[i];
		if (w->handle)
			continue;
		*w = sim_window();
		w->handle = ++sim_last_handle;
		w->parent = p ? p->handle : 0;
		w->style = style;
		w->z = ++sim_last_z;
		int32_t x, y;
		sim_origin(w, &x, &y);
		w->rect.left = rect.left - x;
		w->rect.top = rect.top - y;
		w->rect.right = rect.right - x;
		w->rect.bottom = rect.bottom - y;
		w->dpi = p ? 0 : sim_dpi_of(w->rect);
		return sim_hwnd(w->handle);
	}
	return 0;
}

void sim_remove_window(HWND win)
{
	sim_window *w = sim_find(win);
	if (!w)
		return;
	intptr_t h = w->handle;
	w->handle = 0;
	sim_npending -= w->pending != 0;
	for (int i = 0; i < SIM_MAX_WINDOWS; i++)
		if (sim_windows[i].handle && sim_windows[i].parent == h)
			sim_remove_window(sim_hwnd(sim_windows[i].handle));
}

RECT sim_window_rect(HWND win)
{
	sim_window *w = sim_find(win);
	return w ? sim_screen_rect(w) : RECT();
}

int sim_add_monitor(RECT rect, uint32_t dpi)
{
	if (rect.right <= rect.left || rect.bottom <= rect.top || !dpi ||
	    sim_nmonitors == SIM_MAX_MONITORS)
		return 0;
	sim_monitors[sim_nmonitors].rect = rect;
	sim_monitors[sim_nmonitors].dpi = dpi;
	sim_nmonitors++;
	for (int i = 0; i < SIM_MAX_WINDOWS; i++)
		if (sim_windows[i].handle && !sim_windows[i].parent)
			sim_windows[i].dpi = sim_dpi_of(sim_windows[i].rect);
	return 1;
}

void sim_set_dpi_aware(HWND win, int aware)
{
	sim_window *w = sim_find(win);
	if (w)
		w->aware = aware != 0;
}

void sim_set_place_lag(HWND win, int calls)
{
	sim_window *w = sim_find(win);
	if (w && calls >= 0)
		w->place_lag = calls;
}

void sim_set_dpi_lag(HWND win, int steps)
{
	sim_window *w = sim_find(win);
	if (w && steps >= 0)
		w->lag = steps;
}

void sim_set_size_limits(HWND win, int min_w, int min_h, int max_w, int max_h)
{
	sim_window *w = sim_find(win);
	if (w) {
		w->limited = min_w || min_h || max_w || max_h;
		w->min_w = min_w;
		w->min_h = min_h;
		w->max_w = max_w;
		w->max_h = max_h;
	}
}

void sim_set_pointer(int x, int y)
{
	sim_pointer.x = x;
	sim_pointer.y = y;
}

void sim_fail_pointer(int fail)
{
	sim_pointer_fails = fail;
}

void sim_set_key(int vk, int down)
{
	int16_t *k = &sim_keys[vk & 0xff];
	int was_down = (*k & 0x8000) != 0;
	if (down && !was_down)
		*k = (int16_t)((*k ^ 1) | 0x8000);
	else if (!down)
		*k = (int16_t)(*k & 1);
}

int sim_post_message(uint32_t id)
{
	if (sim_queue_len == SIM_MAX_MESSAGES)
		return 0;
	sim_queue[(sim_queue_head + sim_queue_len) % SIM_MAX_MESSAGES] = id;
	sim_queue_len++;
	return 1;
}

void sim_script(const sim_event *events, int n, int limit)
{
	sim_events = events;
	sim_nevents = n;
	sim_next_event = 0;
	sim_limit = limit;
	sim_sleeps = 0;
	sim_quit_posted = 0;
}

void sim_clear_log()
{
	sim_ncalls = 0;
}

int sim_call_count()
{
	return sim_ncalls;
}

const sim_call *sim_call_at(int i)
{
	return i >= 0 && i < sim_ncalls && i < SIM_MAX_CALLS ? &sim_calls[i] : 0;
}

int sim_count(int op)
{
	int n = 0;
	for (int i = 0; i < sim_ncalls && i < SIM_MAX_CALLS; i++)
		n += sim_calls[i].op == op;
	return n;
}

// the boundary

BOOL GetCursorPos(POINT *pt)
{
	// busy programs catch up between two steps
	for (int i = 0; sim_npending && i < SIM_MAX_WINDOWS; i++) {
		sim_window *w = &sim_windows[i];
		if (w->handle && w->pending && !--w->pending) {
			w->rect = w->suggested;
			sim_npending--;
		}
	}
	if (!sim_pointer_fails)
		*pt = sim_pointer;
	sim_log(SIM_GET_CURSOR_POS, pt->x, pt->y, 0, 0, 0, 0, !sim_pointer_fails);
	return !sim_pointer_fails;
}

int16_t GetKeyState(int vk)
{
	int16_t state = sim_keys[vk & 0xff];
	sim_log(SIM_GET_KEY_STATE, vk, 0, 0, 0, 0, 0, state);
	return state;
}

HWND WindowFromPoint(POINT pt)
{
	sim_window *w = sim_hit(0, pt);
	for (sim_window *c = w; c; c = sim_hit(c->handle, pt))
		w = c;
	intptr_t h = w ? w->handle : 0;
	sim_log(SIM_WINDOW_FROM_POINT, pt.x, pt.y, 0, 0, 0, 0, h);
	return sim_hwnd(h);
}

int32_t GetWindowLongA(HWND win, int index)
{
	sim_window *w = sim_find(win);
	int32_t style = w && index == GWL_STYLE ? w->style : 0;
	sim_log(SIM_GET_WINDOW_LONG, (intptr_t)win, index, 0, 0, 0, 0, style);
	return style;
}

HWND GetParent(HWND win)
{
	sim_window *w = sim_find(win);
	intptr_t h = w && sim_find(sim_hwnd(w->parent)) ? w->parent : 0;
	sim_log(SIM_GET_PARENT, (intptr_t)win, 0, 0, 0, 0, 0, h);
	return sim_hwnd(h);
}

BOOL GetWindowRect(HWND win, RECT *rect)
{
	sim_window *w = sim_find(win);
	if (w)
		*rect = sim_screen_rect(w);
	sim_log(SIM_GET_WINDOW_RECT, (intptr_t)win, 0, 0, 0, 0, 0, w != 0);
	return w != 0;
}

BOOL MoveWindow(HWND win, int x, int y, int width, int height, BOOL repaint)
{
	sim_window *w = sim_find(win);
	// a child is placed relative to its parent, as on the real platform
	RECT r = { x, y, x + width, y + height };
	if (w && !w->place_lag)
		sim_place(w, r);
	sim_log(SIM_MOVE_WINDOW, (intptr_t)win, x, y, width, height, repaint, w != 0);
	if (w && w->place_lag) {
		if (sim_nplacements == SIM_MAX_PLACEMENTS) {  // the oldest is taken now
			sim_placements[0].left = 1;
			for (int i = 1; i < sim_nplacements; i++)
				sim_placements[i].left++;
			sim_take_placements();
		}
		sim_placement *p = &sim_placements[sim_nplacements++];
		p->handle = w->handle;
		p->rect = r;
		p->left = w->place_lag;
	}
	return w != 0;
}

uint32_t GetDpiForWindow(HWND win)
{
	sim_window *w = sim_find(win);
	while (w && w->parent)
		w = sim_find(sim_hwnd(w->parent));
	uint32_t dpi = w ? w->dpi : 0;
	sim_log(SIM_GET_DPI_FOR_WINDOW, (intptr_t)win, 0, 0, 0, 0, 0, dpi);
	return dpi;
}

BOOL PeekMessageA(MSG *msg, HWND win, uint32_t first, uint32_t last, uint32_t remove)
{
	intptr_t id = -1;
	if (sim_queue_len) {
		*msg = MSG();
		msg->message = sim_queue[sim_queue_head];
		id = msg->message;
		if (remove & PM_REMOVE) {
			sim_queue_head = (sim_queue_head + 1) % SIM_MAX_MESSAGES;
			sim_queue_len--;
		}
	}
	sim_log(SIM_PEEK_MESSAGE, (intptr_t)win, first, last, remove, 0, 0, id);
	return id >= 0;
}

BOOL TranslateMessage(const MSG *msg)
{
	sim_log(SIM_TRANSLATE_MESSAGE, 0, 0, 0, 0, 0, 0, msg->message);
	return FALSE;
}

intptr_t DispatchMessageA(const MSG *msg)
{
	sim_log(SIM_DISPATCH_MESSAGE, 0, 0, 0, 0, 0, 0, msg->message);
	return 0;
}

void Sleep(uint32_t ms)
{
	sim_log(SIM_SLEEP, ms, 0, 0, 0, 0, 0, 0);
	sim_sleeps++;
	while (sim_next_event < sim_nevents && sim_events[sim_next_event].at_sleep <= sim_sleeps)
		sim_apply(&sim_events[sim_next_event++]);
	int last = sim_nevents ? sim_events[sim_nevents - 1].at_sleep : 0;
	if (!sim_quit_posted && sim_sleeps > last + sim_limit) {
		sim_post_message(WM_QUIT);
		sim_quit_posted = 1;
	}
}

}  // namespace vantrel
