// win32_sleep.exe: what the Windows backend's Sleep(8) really pauses: the
// mean and the longest of 250 sleeps, from the performance counter, and the
// steps a second that makes at the default interval.
#include "platform.h"

#include <stdio.h>
#include <windows.h>

int main()
{
	const int n = 250;
	LARGE_INTEGER freq, t0, t1, prev;
	QueryPerformanceFrequency(&freq);
	QueryPerformanceCounter(&t0);
	prev = t0;
	double longest = 0;
	for (int i = 0; i < n; i++) {
		vantrel::Sleep(8);
		QueryPerformanceCounter(&t1);
		double ms = 1e3 * (double)(t1.QuadPart - prev.QuadPart) / (double)freq.QuadPart;
		if (ms > longest)
			longest = ms;
		prev = t1;
	}
	double mean = 1e3 * (double)(t1.QuadPart - t0.QuadPart) / (double)freq.QuadPart / n;
	printf("Sleep(8): mean %.2f ms, longest %.2f ms, %.0f steps a second\n", mean, longest,
	       1e3 / mean);
	return 0;
}
