// A soak of the engine on the simulated desktop: millions of random steps
// (pointer walks and jumps, key and button levels, windows with nested
// controls that come and go), each checked against what the user should see.
// VANTREL_SOAK_SEED and VANTREL_SOAK_STEPS replay or lengthen a run; a
// failure names the seed and the step.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include "engine.h"
#include "sim.h"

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

void soak(uint64_t seed, long steps)
{
	rng = seed * 0x9E3779B97F4A7C15ull + 1;
	sim_reset();
	omx = omy = dmx = dmy = pmx = pmy = moving = resizing = 0;
	orig_win = 0;
	orig_rect = RECT();
	res_dir = DIR_NONE;
	ntops = 0;
	for (int i = 0; i < 6; i++)
		add_top();

	POINT pt = { 400, 300 };
	levels k = { 0, 0, 0, 0 };
	HWND target = 0;
	RECT r0 = RECT();
	POINT p0 = { 0, 0 };
	bool east = false, south = false;

	for (long step = 0; step < steps; step++) {
		// the world changes between two samples
		POINT before = pt;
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

		int was_moving = moving, was_resizing = resizing;
		bool still = pt.x == before.x && pt.y == before.y && step > 0;
		RECT seen = target ? sim_window_rect(target) : RECT();
		HWND under = pointed(pt);

		sim_clear_log();
		check_status();

		SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step);
		ASSERT_FALSE(moving && resizing);
		int placements = sim_count(SIM_MOVE_WINDOW);
		if (was_moving || was_resizing) {
			if (still) {
				ASSERT_EQ(sim_call_count(), 1) << "a still step reads the pointer only";
				ASSERT_EQ(moving, was_moving);
				ASSERT_EQ(resizing, was_resizing);
				continue;
			}
			if (!moving && !resizing) {
				ASSERT_EQ(placements, 0) << "the step that ends a gesture places nothing";
				if (alive(target)) {
					RECT now = sim_window_rect(target);
					ASSERT_TRUE(now.left == seen.left && now.top == seen.top &&
					            now.right == seen.right && now.bottom == seen.bottom);
				}
				target = 0;
				continue;
			}
			ASSERT_EQ(placements, 1);
			if (!alive(target))
				continue;
			RECT now = sim_window_rect(target);
			int dx = pt.x - p0.x, dy = pt.y - p0.y;
			if (moving) {
				ASSERT_EQ(pt.x - now.left, p0.x - r0.left) << "the grabbed point follows";
				ASSERT_EQ(pt.y - now.top, p0.y - r0.top);
				ASSERT_EQ(now.right - now.left, r0.right - r0.left) << "the size is kept";
				ASSERT_EQ(now.bottom - now.top, r0.bottom - r0.top);
			} else {
				// the dragged corner moves with the pointer, the opposite one stays
				ASSERT_EQ(now.left, east ? r0.left : r0.left + dx);
				ASSERT_EQ(now.right, east ? r0.right + dx : r0.right);
				ASSERT_EQ(now.top, south ? r0.top : r0.top + dy);
				ASSERT_EQ(now.bottom, south ? r0.bottom + dy : r0.bottom);
			}
			continue;
		}
		ASSERT_EQ(placements, 0) << "an idle or start step places nothing";
		bool start = k.alt && k.left != k.right;
		ASSERT_EQ(moving, start && k.left);
		ASSERT_EQ(resizing, start && k.right);
		if (start) {
			ASSERT_EQ(orig_win, under);
			target = under;
			r0 = sim_window_rect(target);
			p0 = pt;
			east = abs(pt.x - r0.left) >= abs(pt.x - r0.right);
			south = abs(pt.y - r0.top) >= abs(pt.y - r0.bottom);
		}
	}
}

long env_long(const char *name, long fallback)
{
	const char *s = getenv(name);
	return s && *s ? strtol(s, 0, 10) : fallback;
}

TEST(Soak, RandomGesturesShowTheUserTheRightWindowPlacements)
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
