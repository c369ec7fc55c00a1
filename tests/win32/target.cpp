// target.exe: a window for the end-to-end tests to drag.
//   target.exe NAME X Y WIDTH HEIGHT [focus]
// Opens an ordinary top-level window at that place with a child control over
// the middle of its client area, and keeps NAME.rect (in the current folder)
// up to date: "left top right bottom cleft ctop cright cbottom", the window's
// rectangle and then the control's, in screen pixels; and NAME.events:
// "presses releases keys", the mouse button presses and releases and the key
// presses it has received. When NAME.hang appears it writes NAME.hung and
// stops pumping messages for good, as a hung program. With "focus" it starts
// as the active window with the keyboard focus, which key presses need;
// otherwise it never becomes active.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char *name;
static HWND control;
static char last_rect[128], last_events[128];
static int presses, releases, keys;

// Replaces NAME.EXT by line when it differs from what was written last.
static void write_file(const char *ext, const char *line, char *last)
{
	if (!strcmp(line, last))
		return;
	char tmp[MAX_PATH], path[MAX_PATH];
	snprintf(tmp, sizeof tmp, "%s.%s.tmp", name, ext);
	snprintf(path, sizeof path, "%s.%s", name, ext);
	FILE *f = fopen(tmp, "wb");
	if (!f)
		return;
	fputs(line, f);
	fclose(f);
	if (MoveFileExA(tmp, path, MOVEFILE_REPLACE_EXISTING))
		strcpy(last, line);
}

static void report(HWND win)
{
	RECT r, c;
	GetWindowRect(win, &r);
	GetWindowRect(control, &c);
	char line[128];
	snprintf(line, sizeof line, "%ld %ld %ld %ld %ld %ld %ld %ld\n", r.left, r.top, r.right,
	         r.bottom, c.left, c.top, c.right, c.bottom);
	write_file("rect", line, last_rect);
	snprintf(line, sizeof line, "%d %d %d\n", presses, releases, keys);
	write_file("events", line, last_events);
}

static LRESULT CALLBACK proc(HWND win, UINT msg, WPARAM wp, LPARAM lp)
{
	switch (msg) {
	case WM_SIZE: {
		RECT c;
		GetClientRect(win, &c);
		MoveWindow(control, 40, 40, c.right - 80, c.bottom - 80, TRUE);
		break;
	}
	case WM_TIMER: {
		report(win);
		char path[MAX_PATH];
		snprintf(path, sizeof path, "%s.hang", name);
		if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
			snprintf(path, sizeof path, "%s.hung", name);
			FILE *f = fopen(path, "w");
			if (f)
				fclose(f);
			Sleep(INFINITE);
		}
		return 0;
	}
	case WM_LBUTTONDOWN:
	case WM_RBUTTONDOWN:
		presses++;
		break;
	case WM_LBUTTONUP:
	case WM_RBUTTONUP:
		releases++;
		break;
	case WM_KEYDOWN:
	case WM_SYSKEYDOWN:
		if (!(lp & 0x40000000))  // not a repeat
			keys++;
		break;
	case WM_MOUSEACTIVATE:
		// activating would make the window manager talk to the window that
		// was active before, which may be the hung one
		return MA_NOACTIVATE;
	case WM_SYSCOMMAND:
		if ((wp & 0xFFF0) == SC_KEYMENU)
			return 0;  // a tap of Alt would otherwise open menu mode
		break;
	case WM_DESTROY:
		PostQuitMessage(0);
		return 0;
	}
	return DefWindowProcA(win, msg, wp, lp);
}

int main(int argc, char **argv)
{
	if (argc != 6 && !(argc == 7 && !strcmp(argv[6], "focus")))
		return 2;
	name = argv[1];
	WNDCLASSA wc = {};
	wc.lpfnWndProc = proc;
	wc.hInstance = GetModuleHandleA(NULL);
	wc.hCursor = LoadCursor(NULL, IDC_ARROW);
	wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
	wc.lpszClassName = "vantrel_target";
	RegisterClassA(&wc);
	HWND win = CreateWindowExA(0, "vantrel_target", name, WS_OVERLAPPEDWINDOW, atoi(argv[2]),
	                           atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), NULL, NULL,
	                           wc.hInstance, NULL);
	control = CreateWindowExA(0, "STATIC", "control", WS_CHILD | WS_VISIBLE | SS_GRAYRECT, 40, 40,
	                          100, 100, win, NULL, wc.hInstance, NULL);
	ShowWindow(win, SW_SHOWNOACTIVATE);
	if (argc == 7) {
		SetForegroundWindow(win);
		SetFocus(win);
	}
	SendMessageA(win, WM_SIZE, 0, 0);
	SetTimer(win, 1, 20, NULL);
	MSG msg;
	while (GetMessageA(&msg, NULL, 0, 0) > 0) {
		TranslateMessage(&msg);
		DispatchMessageA(&msg);
	}
	return 0;
}
