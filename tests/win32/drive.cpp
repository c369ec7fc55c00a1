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
//     rect NAME    print "LEFT TOP RIGHT BOTTOM", the rectangle of target.exe's
//                  window NAME
//     place NAME L T W H  place target.exe's window NAME there, as another
//                  program does, waiting until its program has
//     scales       print "LEFT TOP RIGHT BOTTOM DPI" for each monitor, the DPI
//                  that GetDpiForMonitor gives it
//     scale N DPI  give display source N (from 0, the primary first) that
//                  scale in the record that Wine's desktop process keeps of
//                  it, for programs started since; fail with status 77 where
//                  Wine keeps no scale there (before Wine 9)
// Each action is followed by a pause of 50 ms, so that a poller sees every
// level. Input goes in through SendInput, the platform's own injection, so
// that the key state is right even while the window under the pointer is hung.
// It is per-monitor DPI aware, as vantrel.exe is: every point and rectangle
// is in the monitors' own pixels.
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

typedef HRESULT(WINAPI *dpi_for_monitor_fn)(HMONITOR, int, UINT *, UINT *);

static BOOL CALLBACK print_scale(HMONITOR mon, HDC, LPRECT, LPARAM fn)
{
	MONITORINFO mi = {};
	mi.cbSize = sizeof mi;
	UINT x = 0, y = 0;
	if (GetMonitorInfoA(mon, &mi) &&
	    SUCCEEDED(reinterpret_cast<dpi_for_monitor_fn>(fn)(mon, 0 /* MDT_EFFECTIVE_DPI */, &x, &y)))
		printf("%ld %ld %ld %ld %u\n", mi.rcMonitor.left, mi.rcMonitor.top, mi.rcMonitor.right,
		       mi.rcMonitor.bottom, x);
	return TRUE;
}

static int print_scales()
{
	HMODULE shcore = LoadLibraryA("shcore.dll");
	FARPROC fn = shcore ? GetProcAddress(shcore, "GetDpiForMonitor") : NULL;
	if (!fn) {
		fprintf(stderr, "drive: no GetDpiForMonitor\n");
		return 1;
	}
	EnumDisplayMonitors(NULL, NULL, print_scale, reinterpret_cast<LPARAM>(fn));
	fflush(stdout);
	return 0;
}

// Sets the scale in Wine's record of display source index, which its desktop
// process wrote at its start and every program started since reads: the DPI
// that GetDpiForMonitor gives its monitor. Returns 77 where Wine keeps none.
static int set_scale(int index, DWORD dpi)
{
	char name[32], target[512], path[640];
	const char *machine = "\\Registry\\Machine\\";
	DWORD size = sizeof target - 1, type = 0, old = 0;
	HKEY key;
	snprintf(name, sizeof name, "\\Device\\Video%d", index);
	if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\VIDEO", 0, KEY_QUERY_VALUE, &key))
		return 77;
	LONG r = RegQueryValueExA(key, name, NULL, &type, reinterpret_cast<BYTE *>(target), &size);
	RegCloseKey(key);
	if (r || type != REG_SZ)
		return 77;
	target[size] = 0;
	if (_strnicmp(target, machine, strlen(machine)))
		return 77;
	snprintf(path, sizeof path, "System\\CurrentControlSet\\Hardware Profiles\\Current\\%s",
	         target + strlen(machine));
	if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key))
		return 77;
	size = sizeof old;
	int status = 77;
	if (!RegQueryValueExA(key, "Dpi", NULL, &type, reinterpret_cast<BYTE *>(&old), &size) &&
	    type == REG_DWORD)
		status = RegSetValueExA(key, "Dpi", 0, REG_DWORD, reinterpret_cast<BYTE *>(&dpi),
		                        sizeof dpi) ? 1 : 0;
	RegCloseKey(key);
	return status;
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
	SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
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
		} else if (!strcmp(a, "rect") && i + 1 < argc) {
			HWND win = FindWindowA("vantrel_target", argv[++i]);
			RECT r;
			if (!win || !GetWindowRect(win, &r)) {
				fprintf(stderr, "drive: no window %s\n", argv[i]);
				return 1;
			}
			printf("%ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
			fflush(stdout);
		} else if (!strcmp(a, "place") && i + 5 < argc) {
			HWND win = FindWindowA("vantrel_target", argv[i + 1]);
			if (!win || !SetWindowPos(win, NULL, atoi(argv[i + 2]), atoi(argv[i + 3]),
			                          atoi(argv[i + 4]), atoi(argv[i + 5]),
			                          SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_NOACTIVATE)) {
				fprintf(stderr, "drive: cannot place window %s\n", argv[i + 1]);
				return 1;
			}
			i += 5;
		} else if (!strcmp(a, "scales")) {
			if (print_scales())
				return 1;
		} else if (!strcmp(a, "scale") && i + 2 < argc) {
			int status = set_scale(atoi(argv[i + 1]), atoi(argv[i + 2]));
			i += 2;
			if (status) {
				fprintf(stderr, "drive: %s display source %s\n",
				        status == 77 ? "Wine keeps no scale of" : "cannot set the scale of",
				        argv[i - 1]);
				return status;
			}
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
