// Heap allocations made by the engine and the shell: main() runs on the
// simulated desktop through 100,000 poll steps of random gestures, and this
// program's own malloc family counts every allocation from the call of main
// (start-up included) until it returns.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include <new>

#include "sim.h"

int vantrel_main(int argc, char *argv[]);

using namespace vantrel;

namespace {

const int STEPS = 100000;
sim_event script[STEPS * 3];
long allocations;
bool counting;

}  // namespace

extern "C" void *__libc_malloc(size_t);
extern "C" void *__libc_calloc(size_t, size_t);
extern "C" void *__libc_realloc(void *, size_t);

extern "C" void *malloc(size_t n)
{
	allocations += counting;
	return __libc_malloc(n);
}

extern "C" void *calloc(size_t n, size_t size)
{
	allocations += counting;
	return __libc_calloc(n, size);
}

extern "C" void *realloc(void *p, size_t n)
{
	allocations += counting;
	return __libc_realloc(p, n);
}

int main()
{
	// random walks with the keys and buttons going up and down
	unsigned seed = 12345;
	int n = 0, x = 400, y = 300;
	for (int s = 1; s <= STEPS; s++) {
		seed = seed * 1103515245u + 12345u;
		x += (int)(seed >> 16) % 21 - 10;
		y += (int)(seed >> 8) % 21 - 10;
		script[n++] = sim_event{ s, SIM_EV_POINTER, x, y };
		if ((seed >> 4) % 13 == 0)
			script[n++] = sim_event{ s, SIM_EV_KEY, VK_LMENU, (seed >> 20) & 1 };
		if ((seed >> 6) % 7 == 0)
			script[n++] = sim_event{ s, SIM_EV_KEY, (seed >> 24) & 1 ? VK_LBUTTON : VK_RBUTTON,
			                         (seed >> 28) & 1 };
	}
	sim_reset();
	sim_add_window(0x10CF0000, 0, RECT{ 0, 0, 800, 600 });
	sim_add_window(WS_CHILD, sim_add_window(0x10CF0000, 0, RECT{ 300, 200, 700, 500 }),
	               RECT{ 350, 250, 650, 450 });
	sim_script(script, n, 0);
	char name[] = "vantrel";
	char *argv[] = { name, nullptr };
	// the hook must see what it is meant to count
	counting = true;
	delete new int(1);
	counting = false;
	if (allocations != 1) {
		fprintf(stderr, "alloc_count: the allocation hook is not in place\n");
		return 2;
	}
	allocations = 0;
	counting = true;
	int status = vantrel_main(1, argv);
	counting = false;
	printf("heap allocations over %d steps of random gestures: %ld (main returned %d)\n", STEPS,
	       allocations, status);
	return allocations == 0 && status == 0 ? 0 : 1;
}
