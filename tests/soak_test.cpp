// A soak of the engine on the simulated desktop: millions of random steps
// (pointer walks and jumps, key and button levels, windows with nested
// controls that come and go), each checked against what the user should see:
// a model of the gesture that the harness keeps from its own inputs alone,
// never from the engine's variables.
// VANTREL_SOAK_SEED and VANTREL_SOAK_STEPS replay or lengthen a run; a
// failure names the seed and the step.
#include <stdint.h>
#include <stdlib.h>

#include "drag_fixture.h"

using namespace vantrel;

namespace {

#if defined(__SANITIZE_ADDRESS__)
const long DEFAULT_STEPS = 300000;
#else
const long DEFAULT_STEPS = 3000000;
#endif

const int MAX_TOPS = 12;
const int32_t TOPLEVEL = 0x10CF0000;

uint64_t rng;

uint32_t rnd(uint32_t n)  // xorshift64*, uniform enough for a walk
{
	rng ^= rng >> 12;
	rng ^= rng << 25;
	rng ^= rng >> 27;
	return (uint32_t)((rng * 2685821657736338717ull) >> 33) % n;
}

int range(int lo, int hi)
{
	return lo + (int)rnd((uint32_t)(hi - lo + 1));
}

// the top-level windows, bottom first, as the harness itself keeps them
HWND tops[MAX_TOPS];
int ntops;

RECT random_rect(RECT in)
{
	int w = in.right - in.left, h = in.bottom - in.top;
	if (w < 4 || h < 4)
		return in;
	int l = in.left + range(0, w / 2), t = in.top + range(0, h / 2);
	RECT r = { l, t, l + range(1, in.right - l), t + range(1, in.bottom - t) };
	return r;
}

void add_top()
{
	if (ntops == MAX_TOPS)
		return;
	int l = range(-150, 900), t = range(-100, 700);
	RECT r = { l, t, l + range(80, 800), t + range(60, 600) };
	HWND w = sim_add_window(TOPLEVEL, 0, r);
	if (!w)
		return;
	tops[ntops++] = w;
	HWND parent = w;
	for (int depth = range(0, 3); depth > 0; depth--) {
		HWND c = sim_add_window(WS_CHILD, parent, random_rect(sim_window_rect(parent)));
		if (!c)
			break;
		parent = c;
	}
}

void remove_top(int i)
{
	sim_remove_window(tops[i]);
	for (; i + 1 < ntops; i++)
		tops[i] = tops[i + 1];
	ntops--;
}

bool contains(RECT r, POINT p)
{
	return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// the top-level window the user points at: controls lie inside their parents
HWND pointed(POINT p)
{
	for (int i = ntops - 1; i >= 0; i--)
		if (contains(sim_window_rect(tops[i]), p))
			return tops[i];
	return 0;
}

bool alive(HWND w)
{
	for (int i = 0; i < ntops; i++)
		if (tops[i] == w)
			return true;
	return false;
}

struct levels {
	int alt, ralt, left, right;
};

// The harness's own model of the gesture, driven only by the inputs it made:
// what the user should see, from the levels and the pointer alone.
enum mode { IDLE, MOVING, RESIZING };

struct model {
	mode m;
	POINT seen;   // the pointer at the last step that was not still
	HWND target;
	RECT r0;      // the target's rectangle when the gesture started
	POINT p0;     // the pointer then
	bool east, south;
};

long long dist2(POINT p, int x, int y)
{
	long long dx = p.x - x, dy = p.y - y;
	return dx * dx + dy * dy;
}

// The corner nearest to p of the four; on a tie the one further right, then
// further down.
void nearest_corner(POINT p, RECT r, bool *east, bool *south)
{
	const struct {
		bool east, south;
		int x, y;
	} corners[] = {
		{ true, true, r.right, r.bottom },
		{ true, false, r.right, r.top },
		{ false, true, r.left, r.bottom },
		{ false, false, r.left, r.top },
	};
	long long best = -1;
	for (const auto &c : corners) {
		long long d = dist2(p, c.x, c.y);
		if (best < 0 || d < best) {
			best = d;
			*east = c.east;
			*south = c.south;
		}
	}
}

// Where the model puts the target for the pointer at p.
RECT placement(const model &g, POINT p)
{
	int dx = p.x - g.p0.x, dy = p.y - g.p0.y;
	RECT r = g.r0;
	if (g.m == MOVING) {
		r.left += dx;
		r.right += dx;
		r.top += dy;
		r.bottom += dy;
		return r;
	}
	(g.east ? r.right : r.left) += dx;
	(g.south ? r.bottom : r.top) += dy;
	return r;
}

bool same(RECT a, RECT b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void soak(uint64_t seed, long steps)
{
	rng = seed * 0x9E3779B97F4A7C15ull + 1;
	DragTest::reset();
	ntops = 0;
	for (int i = 0; i < 6; i++)
		add_top();

	POINT pt = { 400, 300 };
	levels k = { 0, 0, 0, 0 };
	model g = model();

	for (long step = 0; step < steps; step++) {
		// the world changes between two samples
		uint32_t roll = rnd(100);
		if (roll < 55) {
			pt.x += range(-15, 15);
			pt.y += range(-15, 15);
		} else if (roll < 60) {
			pt.x = range(-100, 1300);
			pt.y = range(-100, 1000);
		}
		sim_set_pointer(pt.x, pt.y);
		if (rnd(20) == 0)
			k.alt = !k.alt;
		if (rnd(200) == 0)
			k.ralt = !k.ralt;
		if (rnd(15) == 0)
			k.left = !k.left;
		if (rnd(15) == 0)
			k.right = !k.right;
		sim_set_key(VK_LMENU, k.alt);
		sim_set_key(VK_RMENU, k.ralt);
		sim_set_key(VK_LBUTTON, k.left);
		sim_set_key(VK_RBUTTON, k.right);
		if (rnd(400) == 0)
			add_top();
		if (ntops && rnd(500) == 0)
			remove_top((int)rnd((uint32_t)ntops));

		bool target_seen = g.m != IDLE && alive(g.target);
		RECT before = target_seen ? sim_window_rect(g.target) : RECT();
		HWND under = pointed(pt);

		sim_clear_log();
		check_status();
		int placements = sim_count(SIM_MOVE_WINDOW);

		SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
		if (g.m != IDLE && pt.x == g.seen.x && pt.y == g.seen.y) {
			ASSERT_EQ(sim_call_count(), 1) << "a still step reads the pointer only";
			if (target_seen) {
				ASSERT_TRUE(same(sim_window_rect(g.target), before));
			}
			continue;
		}
		g.seen = pt;

		bool held = g.m == MOVING ? k.alt && k.left : k.alt && k.right;
		if (g.m != IDLE && !held) {
			ASSERT_EQ(placements, 0) << "the step that ends a gesture places nothing";
			if (target_seen) {
				ASSERT_TRUE(same(sim_window_rect(g.target), before)) << "and leaves it there";
			}
			g.m = IDLE;
			continue;
		}
		if (g.m != IDLE) {
			ASSERT_EQ(placements, 1) << "a step with the pointer moved places the target once";
			ASSERT_EQ(sim_call_at(sim_call_count() - 1)->a[0], (intptr_t)g.target);
			if (alive(g.target)) {
				RECT want = placement(g, pt), now = sim_window_rect(g.target);
				ASSERT_TRUE(same(now, want))
				    << (g.m == MOVING ? "moved" : "resized") << " to " << now.left << ","
				    << now.top << "," << now.right << "," << now.bottom << ", want "
				    << want.left << "," << want.top << "," << want.right << "," << want.bottom;
			}
			continue;
		}
		ASSERT_EQ(placements, 0) << "an idle or start step places nothing";
		if (k.alt && k.left != k.right) {
			g.m = k.left ? MOVING : RESIZING;
			g.target = under;
			g.r0 = under ? sim_window_rect(under) : RECT();
			g.p0 = pt;
			nearest_corner(pt, g.r0, &g.east, &g.south);
		}
	}
}

long env_long(const char *name, long fallback)
{
	const char *s = getenv(name);
	return s && *s ? strtol(s, 0, 10) : fallback;
}

class Soak : public DragTest {};

TEST_F(Soak, RandomGesturesShowTheUserTheRightWindowPlacements)
{
	long steps = env_long("VANTREL_SOAK_STEPS", DEFAULT_STEPS);
	long seed = env_long("VANTREL_SOAK_SEED", 0);
	if (seed) {
		soak((uint64_t)seed, steps);
		return;
	}
	for (uint64_t s = 1; s <= 4 && !HasFatalFailure(); s++)
		soak(s, steps / 4);
}

}  // namespace
