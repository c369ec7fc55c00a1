// vantrel: while left Alt is held, drag with the left button to move the
// window under the pointer, with the right button to resize it from the
// nearest corner. main() reads the command line, then loops: pending
// messages first, otherwise one poll step of the engine and a sleep.
#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "engine.h"
#include "platform.h"

using namespace vantrel;

static const char *usage_str =
	"usage: ./vantrel [options]\n"
	"options:\n"
	"-p <num>  set the polling interval (default 10)\n"
	"-h        print this usage information and exit\n";

static int poll_interval = 8;

// The leading run of decimal digits of s; a value past INT_MAX saturates there.
static int parse_interval(const char *s)
{
	int n = 0;
	for (; isdigit((unsigned char)*s); s++) {
		int d = *s - '0';
		if (n > (INT_MAX - d) / 10)
			n = INT_MAX;
		else
			n = n * 10 + d;
	}
	return n;
}

int main(int argc, char *argv[])
{
	for (int i = 1; i < argc; i++) {
		if (strlen(argv[i]) != 2 || argv[i][0] != '-') {
			fprintf(stderr, "unexpected argument: %s\n", argv[i]);
			return 1;
		}
		switch (argv[i][1]) {
		case 'h':
			puts(usage_str);
			return 0;
		case 'p':
			i++;
			if (i >= argc || !isdigit((unsigned char)argv[i][0])) {
				fprintf(stderr, "-p expects a number (polling interval in msec)\n");
				return 1;
			}
			poll_interval = parse_interval(argv[i]);
			break;
		default:
			fprintf(stderr, "unrecognized argument: %s\n", argv[i]);
			return 1;
		}
	}

	MSG msg;
	for (;;) {
		if (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
			if (msg.message == WM_QUIT)
				return 0;
			TranslateMessage(&msg);
			DispatchMessageA(&msg);
		} else {
			check_status();
			Sleep((uint32_t)poll_interval);
		}
	}
}
