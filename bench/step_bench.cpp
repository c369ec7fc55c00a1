// The poll step on the simulated desktop, by kind of step: time per step
// (Google Benchmark) and boundary calls per step (the simulated desktop's
// call log). "step_bench --steps KIND N" instead runs N steps of one kind
// and nothing else, for counting instructions under callgrind.
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "engine.h"
#include "sim.h"

using namespace vantrel;

namespace {

enum kind { IDLE, STILL, MOVING, RESIZING, NKINDS };
const char *kind_names[NKINDS] = { "idle", "still", "moving", "resizing" };

// A window with a control inside a panel, the pointer over the control and,
// but for the idle kind, a gesture under way.
void set_up(int k)
{
	sim_reset();
	omx = omy = dmx = dmy = pmx = pmy = moving = resizing = 0;
	orig_win = 0;
	orig_rect = RECT();
	res_dir = DIR_NONE;
	HWND top = sim_add_window(0x10CF0000, 0, RECT{ 100, 100, 900, 700 });
	HWND panel = sim_add_window(WS_CHILD, top, RECT{ 120, 150, 880, 680 });
	sim_add_window(WS_CHILD, panel, RECT{ 300, 300, 700, 600 });
	sim_set_pointer(500, 450);
	if (k == MOVING || k == STILL)
		sim_set_key(VK_LBUTTON, 1);
	if (k == RESIZING)
		sim_set_key(VK_RBUTTON, 1);
	if (k != IDLE) {
		sim_set_key(VK_LMENU, 1);
		check_status();
	}
}

// one step of the kind: a gesture's pointer alternates between two places
inline void step(int k, long i)
{
	if (k == MOVING || k == RESIZING)
		sim_set_pointer(500 + (int)(i & 1), 450);
	check_status();
}

void BM_Step(benchmark::State &state)
{
	int k = (int)state.range(0);
	set_up(k);
	long i = 0, calls = 0;
	for (auto _ : state) {
		sim_clear_log();
		step(k, ++i);
		calls += sim_call_count();
	}
	state.SetLabel(kind_names[k]);
	state.counters["calls/step"] = benchmark::Counter((double)calls / (double)i);
}

BENCHMARK(BM_Step)->DenseRange(IDLE, RESIZING)->ArgName("kind");

}  // namespace

int main(int argc, char **argv)
{
	if (argc == 4 && !strcmp(argv[1], "--steps")) {
		int k = 0;
		while (k < NKINDS && strcmp(argv[2], kind_names[k]))
			k++;
		if (k == NKINDS) {
			fprintf(stderr, "step_bench: kinds are idle, still, moving, resizing\n");
			return 2;
		}
		long n = atol(argv[3]);
		set_up(k);
		for (long i = 1; i <= n; i++) {
			sim_clear_log();
			step(k, i);
		}
		return 0;
	}
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
