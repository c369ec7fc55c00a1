// drag_fixture.h: the fixture of the engine's tests. Each test starts on an
// empty simulated desktop with every variable of the drag state zeroed, as
// the process starts, drives the poll step one call at a time, and leaves
// them so.
#ifndef VANTREL_DRAG_FIXTURE_H
#define VANTREL_DRAG_FIXTURE_H

#include <gtest/gtest.h>

#include "engine.h"
#include "sim.h"

class DragTest : public ::testing::Test {
public:
	// NOTE: every variable that engine.h declares as drag state, those of a
	// move across a change of scale too: one left out carries a gesture's
	// state into the next test.
	static void reset()
	{
		using namespace vantrel;
		sim_reset();
		omx = omy = dmx = dmy = pmx = pmy = 0;
		moving = resizing = 0;
		orig_win = 0;
		orig_rect = RECT();
		res_dir = DIR_NONE;
		move_dpi = 0;
		move_rescaled = 0;
		move_w = move_h = 0;
		move_cx = move_cy = 0;
		move_sx = move_sy = 0;
		move_mx = move_my = 0;
		move_first = 0;
		move_px = move_py = move_qx = move_qy = 0;
		move_seen = 0;
		move_ax = move_ay = move_bx = move_by = 0;
	}

protected:
	void SetUp() override { reset(); }
	// and after: the shell's tests run main(), and so the engine, in a copy
	// of this process, which would start from a gesture left under way here
	void TearDown() override { reset(); }

	// one poll step, with the log holding its calls alone
	static void step()
	{
		vantrel::sim_clear_log();
		vantrel::check_status();
	}

	static void at(int x, int y)
	{
		vantrel::sim_set_pointer(x, y);
		step();
	}

	static void keys(int alt, int left, int right)
	{
		vantrel::sim_set_key(vantrel::VK_LMENU, alt);
		vantrel::sim_set_key(vantrel::VK_LBUTTON, left);
		vantrel::sim_set_key(vantrel::VK_RBUTTON, right);
	}

	// the first MoveWindow of the last step, or null
	static const vantrel::sim_call *placement()
	{
		for (int i = 0; i < vantrel::sim_call_count(); i++)
			if (vantrel::sim_call_at(i)->op == vantrel::SIM_MOVE_WINDOW)
				return vantrel::sim_call_at(i);
		return 0;
	}
};

#endif
