// drive.exe: input and control from inside Wine, for the end-to-end tests.
//   drive.exe ACTION...   with actions
//     move X Y     put the pointer at a screen point
//     down VK      press a key or button (1 left, 2 right, 164 left Alt)
//     up VK        release it
//     quit         post WM_QUIT to every thread of vantrel.exe
//     running      fail unless vantrel.exe runs
//     list         print "PID PATH" for each running vantrel.exe, one a line
//     swap 0|1     the usual or swapped (left-handed) mouse buttons
//     until VK 0|1 wait, 10 s at most, until the key or button (its physical
//                  state, as vantrel reads it) is up (0) or down (1); fail
//                  if it never is
//     pointer      print "X Y", where the pointer is
//     monitors     print "LEFT TOP RIGHT BOTTOM" for each monitor, one a line,
//                  in the order the system enumerates them, with " primary"
//                  after the primary one
// Each action is followed by a pause of 50 ms, so that a poller sees every
// level. Input goes in through SendInput, the platform's own injection, so
// that the key state is right even while the window under the pointer is hung.
#include <windows.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Counts the threads of vantrel.exe, posting WM_QUIT to each when post is set.
static int vantrel_threads(int post)
{
	int found = 0;
	HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0);
	if (snap == INVALID_HANDLE_VALUE)
		return 0;
	PROCESSENTRY32 pe = {};
	pe.dwSize = sizeof pe;
	for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
		if (_stricmp(pe.szExeFile, "vantrel.exe"))
			continue;
		THREADENTRY32 te = {};
		te.dwSize = sizeof te;
		for (BOOL t = Thread32First(snap, &te); t; t = Thread32Next(snap, &te))
			if (te.th32OwnerProcessID == pe.th32ProcessID &&
			    (!post || PostThreadMessageA(te.th32ThreadID, WM_QUIT, 0, 0)))
				found++;
	}
	CloseHandle(snap);
	return found;
}

// Prints the process id and the full path of each vantrel.exe.
static void list_vantrel()
{
	HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
	if (snap == INVALID_HANDLE_VALUE)
		return;
	PROCESSENTRY32 pe = {};
	pe.dwSize = sizeof pe;
	for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
		if (_stricmp(pe.szExeFile, "vantrel.exe"))
			continue;
		char path[MAX_PATH] = "?";
		DWORD size = sizeof path;
		HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
		if (p) {
			if (!QueryFullProcessImageNameA(p, 0, path, &size))
				strcpy(path, "?");
			CloseHandle(p);
		}
		printf("%lu %s\n", (unsigned long)pe.th32ProcessID, path);
	}
	CloseHandle(snap);
	fflush(stdout);
}

static BOOL CALLBACK print_monitor(HMONITOR mon, HDC, LPRECT, LPARAM)
{
	MONITORINFO mi = {};
	mi.cbSize = sizeof mi;
	if (GetMonitorInfoA(mon, &mi))
		printf("%ld %ld %ld %ld%s\n", mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right,
		       mi.rcMonitor.bottom, (mi.dwFlags & MONITORINFOF_PRIMARY) ? " primary" : "");
	return TRUE;
}

static void key(int vk, int down)
{
	INPUT in = {};
	if (vk == VK_LBUTTON || vk == VK_RBUTTON) {
		in.type = INPUT_MOUSE;
		if (vk == VK_LBUTTON)
			in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
		else
			in.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
	} else {
		in.type = INPUT_KEYBOARD;
		in.ki.wVk = (WORD)vk;
		in.ki.wScan = (WORD)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
		in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
	}
	SendInput(1, &in, sizeof in);
}

int main(int argc, char **argv)
{
	for (int i = 1; i < argc; i++) {
		const char *a = argv[i];
		if (!strcmp(a, "move") && i + 2 < argc) {
			SetCursorPos(atoi(argv[i + 1]), atoi(argv[i + 2]));
			i += 2;
		} else if ((!strcmp(a, "down") || !strcmp(a, "up")) && i + 1 < argc) {
			key(atoi(argv[++i]), !strcmp(a, "down"));
		} else if (!strcmp(a, "swap") && i + 1 < argc) {
			SwapMouseButton(atoi(argv[++i]));
		} else if (!strcmp(a, "until") && i + 2 < argc) {
			int vk = atoi(argv[i + 1]), down = atoi(argv[i + 2]) != 0;
			i += 2;
			int n = 0;
			while (((GetAsyncKeyState(vk) & 0x8000) != 0) != down && n++ < 2000)
				Sleep(5);
			if (n > 2000) {
				fprintf(stderr, "drive: key %d is not %s\n", vk, down ? "down" : "up");
				return 1;
			}
		} else if (!strcmp(a, "list")) {
			list_vantrel();
		} else if (!strcmp(a, "pointer")) {
			POINT pt;
			if (!GetCursorPos(&pt))
				return 1;
			printf("%ld %ld\n", pt.x, pt.y);
			fflush(stdout);
		} else if (!strcmp(a, "monitors")) {
			EnumDisplayMonitors(NULL, NULL, print_monitor, 0);
			fflush(stdout);
		} else if (!strcmp(a, "quit") || !strcmp(a, "running")) {
			if (!vantrel_threads(!strcmp(a, "quit"))) {
				fprintf(stderr, "drive: vantrel.exe is not running\n");
				return 1;
			}
		} else {
			fprintf(stderr, "drive: bad action %s\n", a);
			return 2;
		}
		Sleep(50);
	}
	return 0;
}
