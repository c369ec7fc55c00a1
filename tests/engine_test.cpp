// The drag engine, one poll step at a time, against the simulated desktop.
#include "drag_fixture.h"

using namespace vantrel;

namespace {

// Sets key levels and a pointer position on the simulated desktop, runs poll steps, and checks the
// engine's state, the window rectangles and the logged platform calls. A call to at() places the
// pointer and runs a step, and the counts checked afterwards belong to that step alone. The
// gesture flags and recorded start values carry over between steps, so the order of the calls is
// part of a test. The table-driven gesture tests call SetUp() again for each row to drop that
// state. The last tests call the corner choice and the climb to the top-level window directly.
const int32_t TOPLEVEL = 0x10CF0000;  // visible overlapped window
// WS_CHILD is the bit that sends get_topmost on to the parent. TOPLEVEL lacks it, so the climb
// ends there.
const int32_t CONTROL = WS_CHILD | 0x10000000;

RECT rect(int l, int t, int r, int b)
{
	RECT x = { l, t, r, b };
	return x;
}

// Edges are compared as they stand, without sorting them, because some resize cases expect a right
// edge left of the left one.
bool same(RECT a, RECT b)
{
	return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult rect_is(RECT got, RECT want)
{
	if (same(got, want))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "rect " << got.left << "," << got.top << ","
	       << got.right << "," << got.bottom << " want " << want.left << "," << want.top
	       << "," << want.right << "," << want.bottom;
}

class Engine : public DragTest {
protected:
	// the single MoveWindow of the last step, failing when there was none
	const sim_call *moved()
	{
		// Returns the first match, so a test that needs exactly one placement must check sim_count
		// as well.
		for (int i = 0; i < sim_call_count(); i++)
			if (sim_call_at(i)->op == SIM_MOVE_WINDOW)
				return sim_call_at(i);
		ADD_FAILURE() << "no MoveWindow in this step";
		// ADD_FAILURE does not leave the function, so the caller still gets something it can
		// dereference. Static storage starts zeroed, so its fields read as 0.
		static sim_call none;
		return &none;
	}
};

// ---- Idle steps: which level combinations start what ----

struct idle_case {
	const char *name;
	int alt, ralt, left, right;
	// The flags expected after the step. At most one is set in a row, which lets the test treat
	// them together as "a gesture started".
	int moving, resizing;
};

const idle_case idle_cases[] = {
	{ "alt and left", 1, 0, 1, 0, 1, 0 },
	{ "alt and right", 1, 0, 0, 1, 0, 1 },
	{ "alt and both buttons", 1, 0, 1, 1, 0, 0 },
	{ "alt alone", 1, 0, 0, 0, 0, 0 },
	{ "left alone", 0, 0, 1, 0, 0, 0 },
	{ "right alone", 0, 0, 0, 1, 0, 0 },
	{ "right alt and left", 0, 1, 1, 0, 0, 0 },
	{ "right alt and right", 0, 1, 0, 1, 0, 0 },
	{ "nothing", 0, 0, 0, 0, 0, 0 },
};

TEST_F(Engine, IdleStepStartsOnlyOnLeftAltWithExactlyOneButton)
{
	for (const idle_case &c : idle_cases) {
		SCOPED_TRACE(c.name);
		// The framework has already called this once for the test. Without the repeat, the gesture
		// started by one row would still be running in the next, and its step would not take the
		// idle path.
		SetUp();
		HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
		keys(c.alt, c.left, c.right);
		// Set apart from keys(), which covers the left Alt and the two buttons. The right Alt rows
		// show that it does not stand in for the left one.
		sim_set_key(VK_RMENU, c.ralt);
		at(130, 210);

		EXPECT_EQ(moving, c.moving);
		EXPECT_EQ(resizing, c.resizing);
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
		// The pointer position is stored whether or not a gesture starts.
		EXPECT_EQ(pmx, 130);
		EXPECT_EQ(pmy, 210);

		// the window lookup happens on every idle step, the rectangle read only on a start
		ASSERT_GE(sim_call_count(), 6);
		// The order is fixed and all three keys are read whatever their levels. There is a single
		// style read because the window under the pointer is already top-level; a control would
		// add more calls.
		EXPECT_EQ(sim_call_at(0)->op, SIM_GET_CURSOR_POS);
		EXPECT_EQ(sim_call_at(1)->a[0], VK_LMENU);
		EXPECT_EQ(sim_call_at(2)->a[0], VK_LBUTTON);
		EXPECT_EQ(sim_call_at(3)->a[0], VK_RBUTTON);
		EXPECT_EQ(sim_call_at(4)->op, SIM_WINDOW_FROM_POINT);
		EXPECT_EQ(sim_call_at(5)->op, SIM_GET_WINDOW_LONG);
		int started = c.moving || c.resizing;
		EXPECT_EQ(sim_count(SIM_GET_WINDOW_RECT), started);
		// For example, "alt and left" makes 6 + 1 = 7 calls, while "alt alone" makes 6.
		EXPECT_EQ(sim_call_count(), 6 + started);
		if (started) {
			EXPECT_EQ(orig_win, win);
		}
	}
}

TEST_F(Engine, StartRecordsStartValuesAndDoesNotMove)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 0, 1);
	at(480, 390);

	EXPECT_EQ(resizing, 1);
	EXPECT_EQ(moving, 0);
	EXPECT_EQ(orig_win, win);
	EXPECT_TRUE(rect_is(orig_rect, rect(100, 200, 500, 400)));
	EXPECT_EQ(omx, 480);
	EXPECT_EQ(omy, 390);
	// The grab offset inside the window: 480 - 100 = 380 across and 390 - 200 = 190 down. omx and
	// omy hold the pointer's screen position instead.
	EXPECT_EQ(dmx, 380);
	EXPECT_EQ(dmy, 190);
	// The centre is 300,300 and the pointer lies right of and below it.
	EXPECT_EQ(res_dir, DIR_SE);
	EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(100, 200, 500, 400)));
}

TEST_F(Engine, ButtonHeldLongBeforeAltStillStarts)
{
	sim_add_window(TOPLEVEL, 0, rect(0, 0, 300, 300));
	keys(0, 1, 0);
	// Five idle steps pass with the button already down. The start depends on key levels, not on
	// seeing the press, so adding Alt later is enough.
	for (int i = 0; i < 5; i++)
		at(50 + i, 50);
	EXPECT_EQ(moving, 0);
	sim_set_key(VK_LMENU, 1);
	at(60, 50);
	EXPECT_EQ(moving, 1);
}

TEST_F(Engine, StartReadsTheRectangleOnce)
{
	sim_add_window(TOPLEVEL, 0, rect(0, 0, 300, 300));
	keys(1, 1, 0);
	at(10, 10);
	for (int i = 1; i <= 5; i++) {
		// Every position differs from the last, so each step counts as motion and places the
		// window once. The rectangle and the window come from what the start recorded.
		at(10 + i, 10 + i);
		EXPECT_EQ(sim_count(SIM_GET_WINDOW_RECT), 0);
		EXPECT_EQ(sim_count(SIM_WINDOW_FROM_POINT), 0);
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 1);
	}
}

// ---- still pointer during a gesture ----

TEST_F(Engine, StillPointerDuringGestureMakesOneCall)
{
	for (int button = 0; button < 2; button++) {
		SCOPED_TRACE(button ? "resizing" : "moving");
		SetUp();
		HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
		// Button 0 holds the left button and gives a move; button 1 holds the right and gives a
		// resize.
		keys(1, !button, button);
		at(480, 390);
		// The first at() starts the gesture and this one places the window, so the rectangle kept
		// next is already a changed one: 110,205 - 510,405 for the move.
		at(490, 395);
		RECT placed = sim_window_rect(win);
		int was_moving = moving, was_resizing = resizing;

		for (int i = 0; i < 3; i++) {
			step();
			// The step returns after the pointer read, before it looks at any key. That is why a
			// release goes unnoticed while the pointer rests.
			ASSERT_EQ(sim_call_count(), 1);
			EXPECT_EQ(sim_call_at(0)->op, SIM_GET_CURSOR_POS);
		}
		EXPECT_EQ(moving, was_moving);
		EXPECT_EQ(resizing, was_resizing);
		EXPECT_EQ(pmx, 490);
		EXPECT_EQ(pmy, 395);
		EXPECT_TRUE(rect_is(sim_window_rect(win), placed));
	}
}

// The pointer out of reach (on another screen, say) while the platform still
// reports it somewhere else: a failed read is a still pointer, nothing moves
// and nothing ends, and the gesture goes on once the pointer is back.
TEST_F(Engine, FailedPointerReadDuringGestureMovesNothing)
{
	for (int button = 0; button < 2; button++) {
		SCOPED_TRACE(button ? "resizing" : "moving");
		SetUp();
		HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
		keys(1, !button, button);
		at(480, 390);
		at(490, 395);
		RECT placed = sim_window_rect(win);

		sim_fail_pointer(1);
		// The pointer really is elsewhere while reads fail, so a step that used this position
		// would shift the window and be caught.
		sim_set_pointer(20, 30);
		for (int i = 0; i < 3; i++) {
			step();
			EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
		}
		keys(0, 0, 0);
		step();
		EXPECT_EQ(moving + resizing, 1) << "a release is not seen without a pointer";
		EXPECT_TRUE(rect_is(sim_window_rect(win), placed));

		// The keys go down again before reads succeed. Otherwise the first good read would see the
		// release and end the gesture.
		keys(1, !button, button);
		sim_fail_pointer(0);
		at(500, 400);
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 1) << "the gesture goes on";
	}
}

struct release_case {
	const char *name;
	int button;            // 0 move, 1 resize
	int alt, left, right;  // levels after the release
};

const release_case release_cases[] = {
	{ "move, left button up", 0, 1, 0, 0 },
	{ "move, alt up", 0, 0, 1, 0 },
	{ "move, both up", 0, 0, 0, 0 },
	{ "resize, right button up", 1, 1, 0, 0 },
	{ "resize, alt up", 1, 0, 0, 1 },
};

TEST_F(Engine, ReleaseTakesEffectAtTheNextPointerMotion)
{
	for (const release_case &c : release_cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
		keys(1, !c.button, c.button);
		at(480, 390);
		at(470, 380);
		RECT placed = sim_window_rect(win);

		keys(c.alt, c.left, c.right);
		// The pointer still rests at 470,380, so these steps do not get as far as the key levels.
		for (int i = 0; i < 3; i++)
			step();
		EXPECT_EQ(moving + resizing, 1) << "a still pointer ends nothing";

		at(400, 300);
		EXPECT_EQ(moving, 0);
		EXPECT_EQ(resizing, 0);
		// The motion that reveals the release is not applied: the window stays where the previous
		// step put it, though the new pointer position is stored.
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
		EXPECT_EQ(pmx, 400);
		EXPECT_EQ(pmy, 300);
		EXPECT_TRUE(rect_is(sim_window_rect(win), placed));

		// idle again: the next step looks up the window
		at(401, 300);
		// A running gesture makes no window lookup, so one lookup proves the engine is idle.
		EXPECT_EQ(sim_count(SIM_WINDOW_FROM_POINT), 1);
	}
}

// ---- moving ----

TEST_F(Engine, MoveFollowsTheGrabOffsetWithTheStartSize)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 0);
	at(130, 210);
	// The start at 130,210 grabs the window 30 right of and 10 below its corner. At -300,-40 the
	// corner goes to -330,-50, with no clamping to the screen, and the last point brings the
	// window back to 100,200.
	const POINT path[] = { { 131, 210 }, { 200, 250 }, { 90, 5 }, { -300, -40 }, { 130, 210 } };
	for (POINT p : path) {
		at(p.x, p.y);
		const sim_call *c = moved();
		EXPECT_EQ(c->a[0], (intptr_t)win);
		EXPECT_EQ(c->a[1], p.x - 30);
		EXPECT_EQ(c->a[2], p.y - 10);
		EXPECT_EQ(c->a[3], 400);
		EXPECT_EQ(c->a[4], 200);
		EXPECT_EQ(c->a[5], TRUE);
		EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 1);
		EXPECT_TRUE(rect_is(sim_window_rect(win), rect(p.x - 30, p.y - 10, p.x + 370, p.y + 190)));
	}
}

TEST_F(Engine, MovePlacesFromStartValuesNotTheCurrentGeometry)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 0);
	at(130, 210);
	at(140, 220);
	MoveWindow(win, 0, 0, 50, 50, TRUE);  // someone else resizes it mid-gesture
	at(150, 230);
	// Grab offset 30,10 and start size 400 x 200: 150 - 30 = 120 and 230 - 10 = 220, so the 50 x
	// 50 size set in between is overwritten.
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(120, 220, 520, 420)));
}

TEST_F(Engine, RightButtonPlaysNoPartWhileMoving)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 0);
	at(130, 210);
	// Holding both buttons prevents a start, but it does not end a move already under way.
	sim_set_key(VK_RBUTTON, 1);
	at(140, 210);
	EXPECT_EQ(moving, 1);
	EXPECT_EQ(resizing, 0);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(110, 200, 510, 400)));
}

TEST_F(Engine, MoveEndedWithRightHeldBecomesResizeAtTheNextStep)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 1);
	at(130, 210);
	EXPECT_EQ(moving, 0) << "both buttons start nothing";
	sim_set_key(VK_RBUTTON, 0);
	at(131, 210);
	ASSERT_EQ(moving, 1);
	// The move began at 131,210, an offset of 31,10, so this places the window at 110,210 -
	// 510,410, the rectangle the resize must later start from.
	at(141, 220);
	sim_set_key(VK_LBUTTON, 0);
	sim_set_key(VK_RBUTTON, 1);
	at(480, 400);  // ends the move, no placement
	EXPECT_EQ(moving, 0);
	EXPECT_EQ(resizing, 0);
	EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
	RECT placed = sim_window_rect(win);

	// The pointer has not moved since the last step. An idle step checks the keys all the same,
	// unlike a step within a gesture.
	step();  // the very next step starts the resize here, from the window's current place
	EXPECT_EQ(resizing, 1);
	EXPECT_EQ(omx, 480);
	EXPECT_EQ(omy, 400);
	EXPECT_TRUE(rect_is(orig_rect, placed));
	EXPECT_EQ(sim_count(SIM_MOVE_WINDOW), 0);
}

// ---- resizing ----

struct resize_case {
	const char *name;
	POINT start;
	int dir;
	// Total pointer travel from the start point, not from the step before.
	int dx, dy;
	// Edges as computed, so right may be less than left and bottom less than top.
	RECT want;
};

// the window is 100,200 - 500,400 (400 x 200)
const resize_case resize_cases[] = {
	{ "top-left", { 110, 210 }, DIR_NW, 20, 5, { 120, 205, 500, 400 } },
	{ "top-right", { 490, 210 }, DIR_NE, 20, 5, { 100, 205, 520, 400 } },
	{ "bottom-left", { 110, 390 }, DIR_SW, 20, 5, { 120, 200, 500, 405 } },
	{ "bottom-right", { 490, 390 }, DIR_SE, 20, 5, { 100, 200, 520, 405 } },
	{ "bottom-right, outward", { 490, 390 }, DIR_SE, 60, 70, { 100, 200, 560, 470 } },
	{ "top-left, outward", { 110, 210 }, DIR_NW, -60, -70, { 40, 130, 500, 400 } },
	{ "top-left past the opposite corner", { 110, 210 }, DIR_NW, 450, 250, { 550, 450, 500, 400 } },
	{ "bottom-right onto the opposite corner", { 490, 390 }, DIR_SE, -400, -200, { 100, 200, 100, 200 } },
	{ "top-right past the bottom", { 490, 210 }, DIR_NE, -500, 300, { 100, 500, 0, 400 } },
};

TEST_F(Engine, ResizeMovesTheNearestCornerAndKeepsTheOppositeOne)
{
	for (const resize_case &c : resize_cases) {
		SCOPED_TRACE(c.name);
		SetUp();
		HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
		keys(1, 0, 1);
		at(c.start.x, c.start.y);
		ASSERT_EQ(res_dir, c.dir);
		// walk there in two steps: each is placed from the start values
		at(c.start.x + c.dx / 2, c.start.y + c.dy / 2);
		// Adding this travel to the halfway placement would overshoot: for 20,5 the halfway step
		// is 10,2, and the sum would be 30,7.
		at(c.start.x + c.dx, c.start.y + c.dy);

		const sim_call *m = moved();
		EXPECT_EQ(m->a[0], (intptr_t)win);
		EXPECT_EQ(m->a[1], c.want.left);
		EXPECT_EQ(m->a[2], c.want.top);
		// Dragging the top left by 450,250 gives left 550 and top 450 against right 500 and bottom
		// 400, so width and height are both passed as -50, neither clamped nor swapped.
		EXPECT_EQ(m->a[3], c.want.right - c.want.left) << "width passed as computed";
		EXPECT_EQ(m->a[4], c.want.bottom - c.want.top) << "height passed as computed";
		EXPECT_EQ(m->a[5], TRUE);
		EXPECT_TRUE(rect_is(sim_window_rect(win), c.want));
	}
}

TEST_F(Engine, ResizeWithAnUnknownCornerDragsTheBottomRight)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 0, 1);
	at(110, 210);
	// Changed after the start, because the start itself sets res_dir from the pointer, here to the
	// top left. The travel of 20,5 must then go to the right and bottom edges.
	res_dir = 7;
	at(130, 215);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(100, 200, 520, 405)));
}

TEST_F(Engine, LeftButtonPlaysNoPartWhileResizing)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 0, 1);
	at(490, 390);
	sim_set_key(VK_LBUTTON, 1);
	at(500, 400);
	EXPECT_EQ(resizing, 1);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(100, 200, 510, 410)));
}

// ---- targets ----

TEST_F(Engine, StartOverAControlActsOnItsTopLevelWindow)
{
	HWND top = sim_add_window(TOPLEVEL, 0, rect(100, 100, 600, 500));
	HWND panel = sim_add_window(CONTROL, top, rect(120, 150, 580, 480));
	HWND edit = sim_add_window(CONTROL, panel, rect(300, 300, 560, 460));
	keys(1, 1, 0);
	at(400, 400);
	// Entry 4 is the window lookup, after the pointer read and three key reads. It yields the
	// innermost window, and the climb to the top-level one is the engine's work.
	EXPECT_EQ(sim_call_at(4)->result, (intptr_t)edit);
	EXPECT_EQ(orig_win, top);
	// One style read each for edit, panel and top, and one parent lookup from each of the two
	// children.
	EXPECT_EQ(sim_count(SIM_GET_WINDOW_LONG), 3);
	EXPECT_EQ(sim_count(SIM_GET_PARENT), 2);
	at(410, 390);
	EXPECT_TRUE(rect_is(sim_window_rect(top), rect(110, 90, 610, 490)));
	EXPECT_TRUE(rect_is(sim_window_rect(edit), rect(310, 290, 570, 450))) << "controls ride along";
}

TEST_F(Engine, NullWindowUnderThePointerStartsAGestureThatChangesNothing)
{
	HWND win = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 0);
	at(50, 50);  // bare desktop
	EXPECT_EQ(moving, 1);
	EXPECT_EQ(orig_win, (HWND)0);
	at(150, 250);
	// The null handle is still passed to MoveWindow, and the call has no effect on the other
	// window.
	EXPECT_EQ(moved()->a[0], 0);
	EXPECT_TRUE(rect_is(sim_window_rect(win), rect(100, 200, 500, 400)));
	sim_set_key(VK_LBUTTON, 0);
	at(151, 250);
	EXPECT_EQ(moving, 0);
}

TEST_F(Engine, WindowVanishingMidGestureEndsNormallyAndTheNextGestureWorks)
{
	HWND a = sim_add_window(TOPLEVEL, 0, rect(100, 200, 500, 400));
	keys(1, 1, 0);
	at(130, 210);
	at(140, 210);
	sim_remove_window(a);
	at(150, 210);
	EXPECT_EQ(moving, 1);
	// The failed placement does not end the gesture; it runs on until a motion step sees the
	// button up.
	EXPECT_EQ(moved()->result, 0);
	sim_set_key(VK_LBUTTON, 0);
	at(151, 210);
	EXPECT_EQ(moving, 0);

	HWND b = sim_add_window(TOPLEVEL, 0, rect(0, 0, 300, 300));
	// Alt is still down from the first gesture, so the left button alone completes the
	// combination.
	sim_set_key(VK_LBUTTON, 1);
	at(150, 150);
	at(160, 170);
	EXPECT_TRUE(rect_is(sim_window_rect(b), rect(10, 20, 310, 320)));
}

// ---- get_res_dir and get_topmost ----

struct dir_case {
	int x, y, want;
};

const dir_case dir_cases[] = {
	{ 110, 210, DIR_NW }, { 490, 210, DIR_NE }, { 110, 390, DIR_SW }, { 490, 390, DIR_SE },
	{ 300, 300, DIR_SE }, { 299, 299, DIR_NW }, { 300, 299, DIR_NE }, { 299, 300, DIR_SW },
	{ 50, 50, DIR_NW }, { 900, 900, DIR_SE }, { 900, 50, DIR_NE }, { -900, 900, DIR_SW },
	{ 100, 200, DIR_NW }, { 500, 400, DIR_SE },
};

// The centre of this window is 300,300. A coordinate of 300 counts as right or bottom and 299 as
// left or top, and points outside the window are judged by the same comparison.
TEST(GetResDir, PicksTheNearestCornerWithTiesGoingRightAndDown)
{
	for (const dir_case &c : dir_cases)
		EXPECT_EQ(get_res_dir(c.x, c.y, 100, 200, 500, 400), c.want) << c.x << "," << c.y;
}

TEST_F(Engine, GetTopmostClimbsOnlyPastChildWindows)
{
	HWND top = sim_add_window(TOPLEVEL, 0, rect(0, 0, 400, 400));
	HWND child = sim_add_window(CONTROL, top, rect(10, 10, 300, 300));
	HWND control = sim_add_window(CONTROL, child, rect(20, 20, 100, 100));
	// It has a parent but no WS_CHILD bit, so the climb must stop at the pop-up itself.
	HWND popup = sim_add_window((int32_t)0x80000000, top, rect(50, 50, 90, 90));  // owned pop-up
	HWND orphan = sim_add_window(CONTROL, 0, rect(0, 0, 10, 10));       // child with no parent

	struct {
		const char *name;
		HWND in, want;
		// Expected style reads and parent lookups. The orphan costs one of each: its parent is
		// null, which is returned without a style read.
		int styles, parents;
	} cases[] = {
		{ "null", 0, 0, 0, 0 },
		{ "top-level", top, top, 1, 0 },
		{ "control in a child", control, top, 3, 2 },
		{ "child", child, top, 2, 1 },
		{ "pop-up", popup, popup, 1, 0 },
		{ "orphaned child", orphan, 0, 1, 1 },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.name);
		// No poll step runs here, so the log is cleared by hand to keep the counts of one case out
		// of the next.
		sim_clear_log();
		EXPECT_EQ(get_topmost(c.in), c.want);
		EXPECT_EQ(sim_count(SIM_GET_WINDOW_LONG), c.styles);
		EXPECT_EQ(sim_count(SIM_GET_PARENT), c.parents);
		EXPECT_EQ(sim_call_count(), c.styles + c.parents);
	}
}

}  // namespace
