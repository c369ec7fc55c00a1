// Moves across monitors of different scales, on the simulated desktop: the
// size that Windows or the program gives a window on a change of scale is
// kept, with the grabbed point in proportion and no flip back, and with no
// change a move is what it always was. The first tests
// check the simulated desktop's own model of the rescale.
#include <stdlib.h>

#include <algorithm>

#include "drag_fixture.h"

using namespace vantrel;

namespace {

const int32_t TOPLEVEL = 0x10CF0000;

RECT rect(int l, int t, int r, int b)
{
	RECT x = { l, t, r, b };
	return x;
}

::testing::AssertionResult rect_is(RECT got, RECT want)
{
	if (got.left == want.left && got.top == want.top && got.right == want.right &&
	    got.bottom == want.bottom)
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "rect " << got.left << "," << got.top << ","
	       << got.right << "," << got.bottom << " want " << want.left << "," << want.top
	       << "," << want.right << "," << want.bottom;
}

// two monitors side by side, the primary on the left
const RECT LEFT = { 0, 0, 1920, 1080 };
const RECT RIGHT = { 1920, 0, 3840, 1080 };

// ---- the simulated desktop's rescale ----

struct model_case {
	const char *name;
	int monitors;          // 0: none; else LEFT and RIGHT at these scales
	uint32_t left_dpi, right_dpi;
	int aware;
	RECT start;
	RECT placed;           // what MoveWindow asks for
	RECT want;
	uint32_t want_dpi;
};

const model_case model_cases[] = {
	{ "aware, 150% to 100%: the suggested size, top-left kept", 2, 144, 96, 1,
	  { 300, 200, 1200, 800 }, { 1500, 200, 2400, 800 }, { 1500, 200, 2100, 600 }, 96 },
	{ "unaware, 150% to 100%: rescaled by the system", 2, 144, 96, 0,
	  { 300, 200, 1200, 800 }, { 1500, 200, 2400, 800 }, { 1500, 200, 2100, 600 }, 96 },
	{ "aware, 100% to 150%", 2, 144, 96, 1,
	  { 2000, 200, 2600, 600 }, { 1500, 200, 2100, 600 }, { 1500, 200, 2400, 800 }, 144 },
	{ "aware, 125% to 150%: size * 144 / 120, rounded once", 2, 120, 144, 1,
	  { 100, 100, 1001, 701 }, { 1500, 100, 2401, 701 }, { 1500, 100, 2581, 821 }, 144 },
	{ "unaware, 125% to 150%: its own 96-DPI size, shown at 150%", 2, 120, 144, 0,
	  { 100, 100, 1001, 701 }, { 1500, 100, 2401, 701 }, { 1500, 100, 2582, 822 }, 144 },
	{ "aware, a rounding half goes up", 2, 96, 144, 1,
	  { 100, 100, 201, 301 }, { 1900, 100, 2001, 301 }, { 1900, 100, 2052, 402 }, 144 },
	{ "a tie goes to the monitor added first", 2, 144, 96, 0,
	  { 2000, 200, 2600, 600 }, { 1620, 200, 2220, 600 }, { 1620, 200, 2520, 800 }, 144 },
	{ "on no monitor, the primary's", 2, 144, 96, 1,
	  { 2000, 200, 2600, 600 }, { 5000, 5000, 5600, 5400 }, { 5000, 5000, 5900, 5600 }, 144 },
	{ "most of it stays: nothing changes", 2, 144, 96, 1,
	  { 300, 200, 1200, 800 }, { 1100, 200, 2000, 800 }, { 1100, 200, 2000, 800 }, 144 },
	{ "one scale on both: nothing changes", 2, 144, 144, 0,
	  { 300, 200, 1200, 800 }, { 2300, 200, 3200, 800 }, { 2300, 200, 3200, 800 }, 144 },
	{ "no monitors: no scale, nothing changes", 0, 0, 0, 1,
	  { 300, 200, 1200, 800 }, { 2300, 200, 3200, 800 }, { 2300, 200, 3200, 800 }, 0 },
};

TEST(SimulatedDesktop, RescalesAWindowAsWindowsDoesWhenMostOfItChangesMonitor)
{
	for (const model_case &c : model_cases) {
		SCOPED_TRACE(c.name);
		sim_reset();
		if (c.monitors) {
			ASSERT_TRUE(sim_add_monitor(LEFT, c.left_dpi));
			ASSERT_TRUE(sim_add_monitor(RIGHT, c.right_dpi));
		}
		HWND win = sim_add_window(TOPLEVEL, 0, c.start);
		HWND control = sim_add_window(WS_CHILD, win,
		                              rect(c.start.left + 10, c.start.top + 10,
		                                   c.start.left + 50, c.start.top + 30));
		sim_set_dpi_aware(win, c.aware);
		uint32_t before = GetDpiForWindow(win);

		MoveWindow(win, c.placed.left, c.placed.top, c.placed.right - c.placed.left,
		           c.placed.bottom - c.placed.top, TRUE);
		EXPECT_TRUE(rect_is(sim_window_rect(win), c.want));
		EXPECT_EQ(GetDpiForWindow(win), c.want_dpi);
		EXPECT_EQ(GetDpiForWindow(control), c.want_dpi) << "a control has its window's scale";
		EXPECT_TRUE(rect_is(sim_window_rect(control),
		                    rect(c.want.left + 10, c.want.top + 10, c.want.left + 50,
		                         c.want.top + 30)));
		if (c.want_dpi == before) {
			EXPECT_TRUE(rect_is(c.want, c.placed)) << "the table: no change, no rescale";
		}
	}
}

TEST(SimulatedDesktop, BusyProgramTakesItsSuggestedRectangleLate)
{
	sim_reset();
	sim_add_monitor(LEFT, 144);
	sim_add_monitor(RIGHT, 96);
	HWND win = sim_add_window(TOPLEVEL, 0, rect(300, 200, 1200, 800));
	sim_set_dpi_aware(win, 1);
	sim_set_dpi_lag(win, 2);
	MoveWindow(win, 1500, 200, 900, 600, TRUE);
	EXPECT_EQ(GetDpiForWindow(win), 96u) << "the scale changes at once";
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1500, 200, 2400, 800)));
	POINT pt;
	GetCursorPos(&pt);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1500, 200, 2400, 800)));
	MoveWindow(win, 1700, 250, 900, 600, TRUE);  // placed again meanwhile
	GetCursorPos(&pt);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1500, 200, 2100, 600)))
	    << "the suggestion, where it was made";
	GetCursorPos(&pt);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1500, 200, 2100, 600))) << "taken once";
}

TEST(SimulatedDesktop, BusyProgramTakesPlacementsLateInOrder)
{
	sim_reset();
	sim_add_monitor(LEFT, 96);
	sim_add_monitor(RIGHT, 144);
	HWND win = sim_add_window(TOPLEVEL, 0, rect(1500, 100, 1900, 400));
	sim_set_place_lag(win, 2);
	MoveWindow(win, 1900, 100, 400, 300, TRUE);
	RECT r;
	GetWindowRect(win, &r);
	EXPECT_TRUE(rect_is(r, rect(1500, 100, 1900, 400))) << "not taken in the first call after";
	EXPECT_EQ(GetDpiForWindow(win), 96u) << "nor in the second";
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1900, 100, 2500, 550)))
	    << "taken after it, and rescaled as the system does";
	MoveWindow(win, 2000, 100, 600, 450, TRUE);
	MoveWindow(win, 1000, 100, 600, 450, TRUE);
	POINT pt;
	GetCursorPos(&pt);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(2000, 100, 2600, 550))) << "the first first";
	GetCursorPos(&pt);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(1000, 100, 1400, 400)))
	    << "then the second, rescaled back";
	EXPECT_EQ(GetDpiForWindow(win), 96u);
}

TEST(SimulatedDesktop, ScaleLookUpIsLoggedAndFailsForAVanishedWindow)
{
	sim_reset();
	EXPECT_FALSE(sim_add_monitor(rect(0, 0, 0, 100), 96)) << "empty";
	EXPECT_FALSE(sim_add_monitor(LEFT, 0)) << "no scale";
	ASSERT_TRUE(sim_add_monitor(LEFT, 120));
	HWND win = sim_add_window(TOPLEVEL, 0, rect(10, 10, 100, 100));
	sim_clear_log();
	EXPECT_EQ(GetDpiForWindow(win), 120u);
	sim_remove_window(win);
	EXPECT_EQ(GetDpiForWindow(win), 0u);
	EXPECT_EQ(GetDpiForWindow(0), 0u);
	ASSERT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 3);
	EXPECT_EQ(sim_call_at(0)->a[0], (intptr_t)win);
	EXPECT_EQ(sim_call_at(0)->result, 120);
	EXPECT_EQ(sim_call_at(1)->result, 0);
}

// ---- the engine ----

enum program { UNAWARE, AWARE, AWARE_LATE, NPROGRAMS };
const char *program_names[NPROGRAMS] = { "not DPI aware", "per-monitor aware",
	                                     "per-monitor aware, three steps late" };
const int EDGE = 1920;  // between LEFT and RIGHT

// what the sim's MulDiv gives
int muldiv(int a, int b, int c)
{
	int64_t p = (int64_t)a * b;
	return (int)(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

class Dpi : public DragTest {
protected:
	HWND desktop(uint32_t left_dpi, uint32_t right_dpi, RECT r, int kind)
	{
		sim_add_monitor(LEFT, left_dpi);
		sim_add_monitor(RIGHT, right_dpi);
		HWND win = sim_add_window(TOPLEVEL, 0, r);
		sim_set_dpi_aware(win, kind != UNAWARE);
		sim_set_dpi_lag(win, kind == AWARE_LATE ? 3 : 0);
		return win;
	}

	// the size a window of this size at scale from is given at scale to
	static int rescaled(int size, uint32_t from, uint32_t to, int kind)
	{
		if (kind == UNAWARE)
			return muldiv(muldiv(size, 96, (int)from), (int)to, 96);
		return muldiv(size, (int)to, (int)from);
	}

	// the scale of the monitor holding most of r, by the test's own
	// reckoning for windows as tall as these: the right one when more of its
	// width is right of the edge, the left one on a tie
	static uint32_t scale_of(RECT r, uint32_t left_dpi, uint32_t right_dpi)
	{
		return r.right - EDGE > EDGE - r.left ? right_dpi : left_dpi;
	}

	int lookups()
	{
		return sim_count(SIM_GET_DPI_FOR_WINDOW) + sim_count(SIM_GET_WINDOW_RECT);
	}
};

const int MAX_PATH = 16;

struct move_case {
	const char *name;
	uint32_t left_dpi, right_dpi;
	RECT start;
	POINT grab;
	POINT path[MAX_PATH];  // one moving step each; ends at a zero point
	int meddle_before;     // another program sizes the window before this step (from 1); 0: never
	RECT want;
};

// Moves with no change of scale. The grab point is 30 right of the window's
// left edge and 20 below its top.
const move_case move_cases[] = {
	{ "straddling the edge, most of it on the start monitor", 144, 96, { 300, 200, 1200, 800 },
	  { 330, 220 },
	  { { 730, 220 }, { 1130, 220 }, { 1330, 220 }, { 1130, 300 }, { 1340, 230 } },
	  0, { 1310, 210, 2210, 810 } },
	{ "ending on the start monitor, undoing a size change", 144, 96, { 300, 200, 1200, 800 },
	  { 330, 220 },
	  { { 730, 220 }, { 1130, 220 }, { 530, 420 }, { 130, 320 } },
	  2, { 100, 300, 1000, 900 } },
	{ "to the right at 150% on both", 144, 144, { 300, 200, 1200, 800 },
	  { 330, 220 },
	  { { 730, 220 }, { 1130, 220 }, { 1530, 220 }, { 1930, 220 }, { 2330, 230 }, { 2730, 240 } },
	  4, { 2700, 220, 3600, 820 } },
	{ "there and back at 100% on both", 96, 96, { 300, 200, 1200, 800 },
	  { 330, 220 },
	  { { 730, 220 }, { 1530, 220 }, { 2330, 220 }, { 2730, 220 }, { 1930, 220 }, { 1130, 220 },
	    { 330, 220 } },
	  5, { 300, 200, 1200, 800 } },
	{ "to the left at 150% on both", 144, 144, { 2700, 200, 3300, 600 },
	  { 2730, 220 },
	  { { 2330, 220 }, { 1930, 220 }, { 1530, 220 }, { 1130, 220 }, { 730, 220 } },
	  3, { 700, 200, 1300, 600 } },
};

TEST_F(Dpi, MoveWithNoChangeOfScaleIsTheStartSizeAtTheStartOffset)
{
	for (const move_case &c : move_cases) {
		for (int kind = 0; kind < NPROGRAMS; kind++) {
			SCOPED_TRACE(::testing::Message() << c.name << ", " << program_names[kind]);
			SetUp();
			HWND win = desktop(c.left_dpi, c.right_dpi, c.start, kind);
			int w = c.start.right - c.start.left, h = c.start.bottom - c.start.top;
			int dx = c.grab.x - c.start.left, dy = c.grab.y - c.start.top;
			keys(1, 1, 0);
			at(c.grab.x, c.grab.y);
			ASSERT_EQ(moving, 1);

			POINT last = c.grab;
			for (int i = 0; i < MAX_PATH && (c.path[i].x || c.path[i].y); i++) {
				SCOPED_TRACE(::testing::Message() << "step " << i + 1);
				if (i + 1 == c.meddle_before) {
					RECT now = sim_window_rect(win);
					MoveWindow(win, now.left, now.top, 500, 300, TRUE);
				}
				last = c.path[i];
				at(last.x, last.y);
				const sim_call *m = placement();
				ASSERT_TRUE(m);
				EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 1);
				EXPECT_EQ(m->a[1], last.x - dx) << "the pointer keeps its offset";
				EXPECT_EQ(m->a[2], last.y - dy) << "the pointer keeps its offset";
				EXPECT_EQ(m->a[3], w) << "the start size, exactly";
				EXPECT_EQ(m->a[4], h) << "the start size, exactly";
			}
			EXPECT_EQ(move_rescaled, 0);
			EXPECT_TRUE(rect_is(sim_window_rect(win), c.want));
		}
	}
}

// Moves across the edge between the monitors, 150% left and 100% right, in
// steps of the same travel along the same line; grabbed near the window's
// left, in its middle, at 8/9 of its width (800 px of 900) and near its
// right, for each kind of program.
struct crossing_case {
	const char *name;
	RECT start;
	int dir;     // +1: to the right, -1: to the left
	int travel;  // per step
	int back;    // and back to the start
};

const crossing_case crossing_cases[] = {
	{ "150% to 100%, shrinking, slowly", { 300, 200, 1200, 800 }, 1, 10, 0 },
	{ "100% to 150%, growing, slowly", { 2700, 200, 3300, 600 }, -1, 10, 0 },
	{ "150% to 100% and back, slowly", { 300, 200, 1200, 800 }, 1, 10, 1 },
	{ "100% to 150% and back, slowly", { 2700, 200, 3300, 600 }, -1, 10, 1 },
	{ "150% to 100% and back, 400 px a step", { 300, 200, 1200, 800 }, 1, 400, 1 },
	{ "100% to 150%, 400 px a step", { 2700, 200, 3300, 600 }, -1, 400, 0 },
};

// The scale changes once each time the pointer takes the window across, it
// ends at the new monitor's size, and the grabbed point, in proportion to the
// size, is under the pointer at every step, or as near to it as keeps the
// window on the monitor it went to: one step's travel off at most.
TEST_F(Dpi, MoveAcrossTheEdgeChangesTheScaleOncePerCrossingAndKeepsTheGrabbedPoint)
{
	const uint32_t ldpi = 144, rdpi = 96;
	for (const crossing_case &c : crossing_cases) {
		int w0 = c.start.right - c.start.left, h0 = c.start.bottom - c.start.top;
		const int grabs[] = { 30, w0 / 2, w0 * 8 / 9, w0 - 30 };
		for (int grab : grabs) {
			for (int kind = 0; kind < NPROGRAMS; kind++) {
				SCOPED_TRACE(::testing::Message() << c.name << ", grabbed " << grab
				             << " px from its left, " << program_names[kind]);
				SetUp();
				HWND win = desktop(ldpi, rdpi, c.start, kind);
				uint32_t start_dpi = GetDpiForWindow(win), dpi = start_dpi;
				uint32_t far_dpi = start_dpi == ldpi ? rdpi : ldpi;
				int x = c.start.left + grab, y = c.start.top + 20;
				keys(1, 1, 0);
				at(x, y);
				ASSERT_EQ(moving, 1);

				// far enough past the edge for the window to be all on the new
				// monitor, and not past that monitor's other edge
				int far = EDGE + c.dir * (w0 + c.travel);
				int legs = c.back ? 2 : 1, changes = 0, steps = 0;
				for (int leg = 0; leg < legs; leg++) {
					int dir = leg ? -c.dir : c.dir;
					int end = leg ? c.start.left + grab : far;
					while (x != end) {
						x = dir > 0 ? std::min(x + c.travel, end) : std::max(x - c.travel, end);
						SCOPED_TRACE(::testing::Message() << "pointer at " << x);
						at(x, y);
						steps++;
						const sim_call *m = placement();
						ASSERT_TRUE(m) << "each step places the window";
						RECT r = rect((int)m->a[1], (int)m->a[2], (int)(m->a[1] + m->a[3]),
						              (int)(m->a[2] + m->a[4]));
						int w = r.right - r.left, h = r.bottom - r.top;
						int left = x - muldiv(grab, w, w0), top = y - muldiv(20, h, h0);
						if (!changes) {
							EXPECT_EQ(r.left, x - grab) << "the start offset before any change";
							EXPECT_EQ(r.top, y - 20) << "the start offset before any change";
							EXPECT_EQ(w, w0) << "the start size before any change";
							EXPECT_EQ(h, h0) << "the start size before any change";
						} else {
							EXPECT_EQ(r.top, top) << "up and down, the grabbed point is under the pointer";
							if (r.left != left) {
								// nearer would have taken it back, by the same reckoning
								RECT nearer = r;
								int by = std::min(std::abs(left - r.left), c.travel + 1);
								by = left > r.left ? by : -by;
								nearer.left += by;
								nearer.right += by;
								EXPECT_NE(scale_of(nearer, ldpi, rdpi), dpi)
								    << "the window is " << r.left - left << " px off the grabbed point";
							}
						}
						uint32_t now_dpi = GetDpiForWindow(win);
						if (now_dpi != dpi) {
							EXPECT_EQ(scale_of(r, ldpi, rdpi), now_dpi)
							    << "the scale changes once most of the window is on the other monitor";
							changes++;
						}
						dpi = now_dpi;
					}
				}
				EXPECT_EQ(changes, legs) << "the scale changed once per crossing";
				for (int i = 1; i <= 4; i++)  // a late program catches up
					at(x + i * c.dir, y);
				x += 4 * c.dir;
				uint32_t want_dpi = c.back ? start_dpi : far_dpi;
				EXPECT_EQ(GetDpiForWindow(win), want_dpi);
				RECT r = sim_window_rect(win);
				int w = c.back ? w0 : rescaled(w0, start_dpi, far_dpi, kind);
				int h = c.back ? h0 : rescaled(h0, start_dpi, far_dpi, kind);
				if (c.back && kind == UNAWARE) {
					w = rescaled(rescaled(w0, start_dpi, far_dpi, kind), far_dpi, start_dpi, kind);
					h = rescaled(rescaled(h0, start_dpi, far_dpi, kind), far_dpi, start_dpi, kind);
				}
				EXPECT_EQ(r.right - r.left, w) << "the size the monitor gives it";
				EXPECT_EQ(r.bottom - r.top, h) << "the size the monitor gives it";
				EXPECT_EQ(r.left, x - muldiv(grab, w, w0)) << "the grabbed point under the pointer";
				EXPECT_EQ(r.top, y - muldiv(20, h, h0)) << "the grabbed point under the pointer";
			}
		}
	}
}

// Crossings that are not quite straight, as hands make them: a drift of
// 1 px along the edge, once or every few steps. From the change of scale on,
// the window keeps the grabbed point under the pointer along the edge
// exactly (the guard against a flip back holds only the axis that crossed),
// and so, along the edge, the pointer stays inside the window at every step. Before the guard
// took the way across the edge alone, these were off by (0, 93), (0, -90)
// and 83 px across, with the pointer outside the window at 61 of 120 steps.
struct drift_case {
	const char *name;
	int stacked;           // monitors above each other, else side by side
	uint32_t first_dpi, second_dpi;
	RECT start;
	POINT grab;
	POINT travel;          // each step
	POINT drift;           // and this, every drift_every steps; 0: once, at the first
	int drift_every;
	int steps;
};

const drift_case drift_cases[] = {
	{ "150% to 100%, right, 1 px down once", 0, 144, 96, { 300, 200, 1200, 800 }, { 330, 220 },
	  { 10, 0 }, { 0, 1 }, 0, 200 },
	{ "100% to 150%, left, 1 px up once", 0, 144, 96, { 2700, 200, 3300, 600 }, { 2730, 220 },
	  { -10, 0 }, { 0, -1 }, 0, 200 },
	{ "150% to 100%, right, 1 px down every step", 0, 144, 96, { 300, 200, 1200, 800 }, { 330, 220 },
	  { 10, 0 }, { 0, 1 }, 1, 200 },
	{ "stacked, 150% to 100%, down, 1 px right every 10 steps", 1, 144, 96, { 300, 300, 900, 700 },
	  { 330, 320 }, { 0, 10 }, { 1, 0 }, 10, 120 },
	{ "stacked, 100% to 150%, down, 1 px left every 10 steps", 1, 96, 144, { 300, 300, 900, 700 },
	  { 870, 320 }, { 0, 10 }, { -1, 0 }, 10, 120 },
};

TEST_F(Dpi, DriftAlongTheEdgeDuringACrossingIsNotHeld)
{
	for (const drift_case &c : drift_cases) {
		for (int kind = 0; kind < NPROGRAMS; kind++) {
			SCOPED_TRACE(::testing::Message() << c.name << ", " << program_names[kind]);
			SetUp();
			sim_add_monitor(LEFT, c.first_dpi);
			sim_add_monitor(c.stacked ? rect(0, 1080, 1920, 2160) : RIGHT, c.second_dpi);
			HWND win = sim_add_window(TOPLEVEL, 0, c.start);
			sim_set_dpi_aware(win, kind != UNAWARE);
			sim_set_dpi_lag(win, kind == AWARE_LATE ? 3 : 0);
			int w0 = c.start.right - c.start.left, h0 = c.start.bottom - c.start.top;
			int ox = c.grab.x - c.start.left, oy = c.grab.y - c.start.top;
			uint32_t dpi = GetDpiForWindow(win);
			int x = c.grab.x, y = c.grab.y, changes = 0;
			keys(1, 1, 0);
			at(x, y);
			for (int i = 1; i <= c.steps; i++) {
				x += c.travel.x;
				y += c.travel.y;
				if (c.drift_every ? i % c.drift_every == 0 : i == 1) {
					x += c.drift.x;
					y += c.drift.y;
				}
				SCOPED_TRACE(::testing::Message() << "step " << i << ", pointer at " << x << "," << y);
				at(x, y);
				RECT r = sim_window_rect(win);
				// (across the edge the window may be held off it, past the edge)
				EXPECT_TRUE(c.stacked ? x >= r.left && x < r.right : y >= r.top && y < r.bottom)
				    << "along the edge the pointer is inside the window, at " << r.left << ","
				    << r.top << "," << r.right << "," << r.bottom;
				changes += GetDpiForWindow(win) != dpi;
				dpi = GetDpiForWindow(win);
				if (!changes)
					continue;
				int w = r.right - r.left, h = r.bottom - r.top;
				if (c.stacked) {
					EXPECT_EQ(r.left, x - muldiv(ox, w, w0)) << "along the edge, the grabbed point";
				} else {
					EXPECT_EQ(r.top, y - muldiv(oy, h, h0)) << "along the edge, the grabbed point";
				}
			}
			EXPECT_EQ(changes, 1) << "one crossing, one change of scale";
		}
	}
}

// A move whose last step is the one that sees the change of scale, then
// held still, then let go: the window is where that step put it, under the
// pointer. The pointer goes 400 px a step from the grab point, as in a quick
// flick onto the other monitor.
TEST_F(Dpi, MoveEndingOnTheStepThatSeesTheChangeEndsUnderThePointer)
{
	struct end_case {
		const char *name;
		RECT start;
		int dir;
	};
	const end_case cases[] = {
		{ "150% to 100%", { 300, 200, 1200, 800 }, 1 },
		{ "100% to 150%", { 2700, 200, 3300, 600 }, -1 },
	};
	for (const end_case &c : cases) {
		int w0 = c.start.right - c.start.left, h0 = c.start.bottom - c.start.top;
		const int grabs[] = { 30, w0 / 2, w0 - 30 };
		for (int grab : grabs) {
			for (int kind = 0; kind < NPROGRAMS; kind++) {
				SCOPED_TRACE(::testing::Message() << c.name << ", grabbed " << grab
				             << " px from its left, " << program_names[kind]);
				SetUp();
				HWND win = desktop(144, 96, c.start, kind);
				uint32_t start_dpi = GetDpiForWindow(win);
				int x = c.start.left + grab, y = c.start.top + 20;
				keys(1, 1, 0);
				at(x, y);
				int changed = 0;
				for (int i = 0; i < 8 && !changed; i++) {
					x += 400 * c.dir;
					at(x, y);
					changed = GetDpiForWindow(win) != start_dpi;
				}
				ASSERT_TRUE(changed);
				const sim_call *crossing = placement();
				ASSERT_TRUE(crossing);
				EXPECT_EQ(scale_of(rect((int)crossing->a[1], 0, (int)(crossing->a[1] + crossing->a[3]), 0),
				                   144, 96), GetDpiForWindow(win))
				    << "the scale changes once most of the window is on the other monitor";
				x += 400 * c.dir;
				at(x, y);  // sees the change
				const sim_call *m = placement();
				ASSERT_TRUE(m) << "the step that sees the change places the window";
				RECT now = rect((int)m->a[1], (int)m->a[2], (int)(m->a[1] + m->a[3]),
				                (int)(m->a[2] + m->a[4]));
				EXPECT_TRUE(rect_is(sim_window_rect(win), now));
				int w = kind == AWARE_LATE ? w0 : rescaled(w0, start_dpi, GetDpiForWindow(win), kind);
				int h = kind == AWARE_LATE ? h0 : rescaled(h0, start_dpi, GetDpiForWindow(win), kind);
				EXPECT_EQ(m->a[3], w) << "the size it has by then";
				EXPECT_EQ(m->a[4], h) << "the size it has by then";
				EXPECT_EQ(m->a[1], x - muldiv(grab, w, w0)) << "the grabbed point under the pointer";
				EXPECT_EQ(m->a[2], y - muldiv(20, h, h0)) << "the grabbed point under the pointer";

				for (int i = 0; i < 5; i++)
					step();  // held still
				sim_set_key(VK_LBUTTON, 0);
				step();
				at(x + 3, y + 2);  // let go
				EXPECT_EQ(moving, 0);
				EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
				RECT end = sim_window_rect(win);
				if (kind == AWARE_LATE) {
					// NOTE: it takes the size that was asked of it where the
					// change was, late, and nothing places it again
					EXPECT_EQ(end.right - end.left, rescaled(w0, start_dpi, GetDpiForWindow(win), kind));
				} else {
					EXPECT_TRUE(rect_is(end, now)) << "left where the step that saw the change put it";
				}
			}
		}
	}
}

// Idle, start, still and ending steps look up nothing they did not before; a
// moving step looks up the scale its placement gave (the first step the one
// it starts at, too; a later one, where the step before saw no change, the
// one it is at before placing), and after a change of scale the size too.
TEST_F(Dpi, ScaleIsLookedUpOnlyInMovingSteps)
{
	for (int kind = 0; kind < NPROGRAMS; kind++) {
		SCOPED_TRACE(program_names[kind]);
		SetUp();
		desktop(144, 96, rect(300, 200, 1200, 800), kind);
		for (int i = 0; i < 3; i++) {
			at(330 + i, 220);
			EXPECT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 0) << "idle";
		}
		keys(1, 1, 0);
		at(330, 220);
		EXPECT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 0) << "start";
		EXPECT_EQ(sim_count(SIM_GET_WINDOW_RECT), 1) << "start";
		const int xs[] = { 730, 1130, 1530, 1930, 2330, 2730, 2330, 1930, 1530, 1130 };
		int first = 1;
		for (int x : xs) {
			SCOPED_TRACE(::testing::Message() << "to " << x);
			int was = move_rescaled;
			uint32_t scale = move_dpi;
			int seen = move_seen;
			at(x, 220);
			int changed = !first && move_dpi != scale;
			EXPECT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 1 + first + (!first && seen))
			    << "moving: after placing, and before too in the first step and where the step before saw no change";
			EXPECT_EQ(sim_count(SIM_GET_WINDOW_RECT), was + changed)
			    << "moving: after a change of scale before placing, and on a change after";
			first = 0;
			for (int i = 0; i < 2; i++) {
				step();
				ASSERT_EQ(sim_call_count(), 1) << "still";
				EXPECT_EQ(sim_call_at(0)->op, SIM_GET_CURSOR_POS);
			}
		}
		EXPECT_EQ(move_rescaled, 1) << "the path does change the scale";
		sim_set_key(VK_LBUTTON, 0);
		at(1000, 220);
		EXPECT_EQ(moving, 0);
		EXPECT_EQ(lookups(), 0) << "end";
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0) << "end";
		at(1001, 220);
		EXPECT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 0) << "idle after";
	}
}

TEST_F(Dpi, ResizeAcrossAChangeOfScaleGoesOnAsBefore)
{
	for (int kind = 0; kind < NPROGRAMS; kind++) {
		SCOPED_TRACE(program_names[kind]);
		SetUp();
		HWND win = desktop(144, 96, rect(1000, 200, 1900, 800), kind);
		keys(1, 0, 1);
		at(1890, 790);
		ASSERT_EQ(res_dir, DIR_SE);
		const int xs[] = { 2290, 2890, 3490, 3790 };
		for (int x : xs) {
			SCOPED_TRACE(::testing::Message() << "to " << x);
			at(x, 800);
			EXPECT_EQ(sim_count(SIM_GET_DPI_FOR_WINDOW), 0);
			EXPECT_EQ(sim_count(SIM_GET_WINDOW_RECT), 0);
			const sim_call *m = placement();
			ASSERT_TRUE(m);
			EXPECT_EQ(m->a[1], 1000) << "the opposite corner stays";
			EXPECT_EQ(m->a[2], 200) << "the opposite corner stays";
			EXPECT_EQ(m->a[3], 900 + x - 1890) << "the dragged corner follows the pointer";
			EXPECT_EQ(m->a[4], 610) << "the dragged corner follows the pointer";
		}
		EXPECT_EQ(GetDpiForWindow(win), 96u) << "the path does change the scale";
	}
}

// The first move changes the scale; the next ones start afresh, from the
// monitor where the first ended, and undo a size change as every move does.
TEST_F(Dpi, EachGestureStartsAfreshAfterAChangeOfScale)
{
	for (int kind = 0; kind < NPROGRAMS; kind++) {
		SCOPED_TRACE(program_names[kind]);
		SetUp();
		HWND win = desktop(144, 96, rect(300, 200, 1200, 800), kind);
		keys(1, 1, 0);
		at(330, 220);
		const int xs[] = { 1130, 1930, 2330, 2730, 2740, 2750, 2760, 2770 };
		for (int x : xs)
			at(x, 220);
		ASSERT_TRUE(rect_is(sim_window_rect(win), rect(2750, 207, 3350, 607)));
		keys(0, 0, 0);
		at(2760, 220);

		keys(1, 1, 0);
		at(2760, 220);
		at(2860, 230);
		MoveWindow(win, 2710, 210, 300, 200, TRUE);  // someone else sizes it
		at(2960, 240);
		EXPECT_TRUE(rect_is(sim_window_rect(win), rect(2950, 227, 3550, 627)))
		    << "the start size at the start offset, the other size change undone";
		EXPECT_EQ(move_rescaled, 0);
		EXPECT_EQ(move_dpi, 96u);
	}
}

TEST_F(Dpi, WindowVanishingAfterAChangeOfScaleEndsLikeAnyOther)
{
	HWND win = desktop(144, 96, rect(300, 200, 1200, 800), AWARE);
	keys(1, 1, 0);
	at(330, 220);
	const int xs[] = { 1130, 1530, 1930, 2330 };
	for (int x : xs)
		at(x, 220);
	ASSERT_EQ(move_rescaled, 1);
	ASSERT_TRUE(rect_is(sim_window_rect(win), rect(2310, 207, 2910, 607)));
	sim_remove_window(win);
	at(2430, 220);
	const sim_call *m = placement();
	ASSERT_TRUE(m);
	EXPECT_EQ(m->a[1], 2410) << "the last size read, the grabbed point in proportion";
	EXPECT_EQ(m->a[3], 600) << "the last size read";
	EXPECT_EQ(m->a[4], 400) << "the last size read";
	EXPECT_EQ(m->result, 0);
	keys(0, 0, 0);
	at(2440, 220);
	EXPECT_EQ(moving, 0);
}

}  // namespace

// A program that takes each placement late, as a window's own thread takes
// an asynchronous one while the caller goes on, calls after it is asked for:
// the scale looked up just after the placement that changes it may still be
// the old one. The move must still keep the size the change gave, with the
// grabbed point in proportion, and not undo it by placing the window at its
// start size before it looks the size up.
TEST_F(Dpi, MoveKeepsTheRescaleOfAProgramThatTakesPlacementsLate)
{
	const int kinds[] = { UNAWARE, AWARE };
	for (int kind : kinds) {
		for (int lag = 0; lag <= 3; lag++) {
			SCOPED_TRACE(::testing::Message() << program_names[kind] << ", placements taken "
			                                  << lag << " calls late");
			SetUp();
			HWND win = desktop(96, 144, rect(1500, 100, 1900, 400), kind);
			sim_set_place_lag(win, lag);
			keys(1, 1, 0);
			at(1550, 160);
			at(1950, 160);  // onto the right monitor: the window takes 144
			for (int i = 0; i < 4; i++)
				step();
			ASSERT_TRUE(rect_is(sim_window_rect(win), rect(1900, 100, 2500, 550)) ||
			            rect_is(sim_window_rect(win), rect(1875, 70, 2475, 520)))
			    << "rescaled where it was placed, or at once under the pointer";
			at(2300, 200);
			for (int i = 0; i < 4; i++)
				step();
			EXPECT_TRUE(rect_is(sim_window_rect(win), rect(2225, 110, 2825, 560)))
			    << "the size the change gave, the point grabbed at (50, 60) under the pointer "
			       "in proportion";
			at(2330, 215);
			for (int i = 0; i < 4; i++)
				step();
			EXPECT_TRUE(rect_is(sim_window_rect(win), rect(2255, 125, 2855, 575)))
			    << "a further step moves it by the pointer's travel, at that size";
			EXPECT_EQ(GetDpiForWindow(win), 144u);
		}
	}
}
