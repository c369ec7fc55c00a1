#!/bin/bash
# Checks the Windows installer that scripts/release left in DIST under Wine,
# as a deployment tool runs it: a silent install into a fresh prefix, what it
# puts in place (the Task Scheduler task file among it, naming the installed
# program), vantrel running and moving a window, a second install over
# the running one, a silent uninstall that leaves nothing behind, and the
# README's uninstall line for a command prompt, run by Wine's cmd.
#   installer.sh DIST WIN64_BUILD_DIR
# WIN64_BUILD_DIR is a mingw-w64 build with the tests (target.exe, drive.exe),
# and X11_KEYS names x11-keys from a native build.
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"
. "$here/task.sh"
dist=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
setup=$dist/vantrel-$version-win64-setup.exe
zip=$dist/vantrel-$version-win64.zip
target=$build/tests/win32/target.exe
drive=$build/tests/win32/drive.exe
work=$(mktemp -d)

# Wine and everything it starts keep to the temporary directory. Wine's menu
# builder, which copies Start-menu entries into the Linux desktop's menus, is
# kept from running.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
	XDG_CACHE_HOME=$work/home/.cache WINEPREFIX=$work/prefix WINEDEBUG=-all \
	WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
mkdir -p "$HOME"
cleanup()
{
	wineserver -k 2>/dev/null
	wineserver -w 2>/dev/null
	stop_xvfb
	rm -rf "$work"
}
trap cleanup EXIT

start_target()
{
	wine "$target" "$@" >/dev/null 2>&1 &
	wait_until 30 test -s "$1.rect" || { echo "target $1 did not start"; exit 1; }
}

# reg_value KEY NAME: the value's data as reg query prints it; nothing when
# the value is absent
reg_value()
{
	wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^    $2    REG_[A-Z_]*    //p"
}

# running: "PID PATH" of each vantrel.exe
running()
{
	wine "$drive" list 2>/dev/null | tr -d '\r'
}

# wait_for SECONDS COMMAND...: as wait_until, but bounded by the clock, for
# commands that start a Wine program and so take a while each
wait_for()
{
	local deadline=$(($(date +%s) + $1))
	shift
	until "$@"; do
		[ "$(date +%s)" -ge $deadline ] && return 1
		sleep 0.1
	done
}

vantrel_up()
{
	[ -n "$(running)" ]
}

# gone DIR: the uninstall of the program in DIR has ended. The uninstaller
# runs a copy of itself from the temporary folder, so that it can remove
# itself; that copy does the work after the first one has ended, and removes
# the entry in the list last.
gone()
{
	[ ! -e "$1" ] && [ -z "$(running)" ] && ! wine reg query "$uninstall_key" >/dev/null 2>&1
}

# user_files: the files and folders of the prefix's user profile, but for the
# temporary folder, where the installer and the uninstaller unpack themselves
# (NSIS leaves the uninstaller's copy there)
user_files()
{
	(cd "$WINEPREFIX/drive_c/users" && find . -path "./${temp#*/users/}" -prune -o -print | sort)
}

# ---- set-up ----

[ -f "$setup" ] || { echo "no installer: $setup"; exit 1; }
# (start_xvfb gives the current directory a home and the server's log)
cd "$work" || exit 1
start_xvfb || { echo "cannot start Xvfb"; exit 1; }
wine wineboot --init >/dev/null 2>&1
wineserver -w
# as in tests/win32/e2e.sh: unmanaged windows, whose X geometry is theirs
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
localappdata=$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')
appdata=$(wine cmd /c echo %APPDATA% | tr -d '\r')
temp=$(winepath -u "$(wine cmd /c echo %TEMP% | tr -d '\r')" | tr -d '\r')
temp=${temp%/}
instdir_w="$localappdata\\Programs\\vantrel"
exe_w="$instdir_w\\vantrel.exe"
instdir=$(winepath -u "$instdir_w" | tr -d '\r')
shortcut=$(winepath -u "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\vantrel.lnk" | tr -d '\r')
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\vantrel'
run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
before_install=$(user_files)

# ---- the installer itself ----

check "the installer is a 64-bit program" "pei-x86-64" \
	"$(x86_64-w64-mingw32-objdump -f "$setup" | sed -n 's/.*file format //p')"
check "the installer asks for no administrator rights" "1" \
	"$(grep -ac 'requestedExecutionLevel level="asInvoker"' "$setup")"
strings=$(strings -el "$setup" | tr '\n' '|')
for field in "ProductName|vantrel" "ProductVersion|$version" "FileDescription|vantrel $version setup"; do
	case "$strings" in
	*"|$field|"*) pass "the installer's version information has ${field%%|*}" ;;
	*) fail "the installer's version information lacks $field" ;;
	esac
done

# ---- a silent install into a fresh prefix ----

status=0; wine "$setup" /S || status=$?
check "a silent install exits 0" 0 $status
check "it installs vantrel.exe, vantrel-task.xml, README.md, LICENSE and the uninstaller" \
	"LICENSE README.md uninstall.exe vantrel-task.xml vantrel.exe" "$(ls "$instdir" 2>&1 | tr '\n' ' ' | sed 's/ $//')"
if unzip -p "$zip" vantrel.exe | cmp -s - "$instdir/vantrel.exe"; then
	pass "the installed vantrel.exe is the zip's"
else
	fail "the installed vantrel.exe differs from the zip's"
fi
task=$instdir/vantrel-task.xml
check "the installed task file is UTF-16 with a byte-order mark" "fffe" "$(head -c 2 "$task" | od -An -tx1 | tr -d ' ')"
check_task "$task" "$exe_w" "the installed"
zip_command='%LOCALAPPDATA%\Programs\vantrel\vantrel.exe'
zipped=$(unzip -p "$zip" vantrel-task.xml)
installed=$(iconv -f UTF-16 -t UTF-8 "$task")
if [ "${installed//"$exe_w"/"$zip_command"}" == "$zipped" ]; then
	pass "the installed task file is the zip's, its command naming the installed vantrel.exe"
else
	fail "the installed task file differs from the zip's in more than the command:" \
		"$(diff <(echo "$zipped") <(echo "$installed"))"
fi
check "the zip's task command, in this user's profile, is the installed vantrel.exe" "$exe_w" \
	"${zip_command/\%LOCALAPPDATA\%/"$localappdata"}"
check "the Start-menu entry starts the installed vantrel.exe" "$exe_w" \
	"$(strings -a "$shortcut" 2>/dev/null | grep -xF "$exe_w")"
check "vantrel starts at sign-in" "\"$exe_w\"" "$(reg_value "$run_key" vantrel)"
kib=$(($(cat "$instdir"/* | wc -c) / 1024))
for value in "DisplayName|vantrel" "DisplayVersion|$version" "Publisher|The vantrel developers" \
	"UninstallString|\"$instdir_w\\uninstall.exe\"" \
	"QuietUninstallString|\"$instdir_w\\uninstall.exe\" /S" \
	"InstallLocation|$instdir_w" "EstimatedSize|$(printf '0x%x' $kib)"; do
	check "the list of installed programs has ${value%%|*}" "${value#*|}" \
		"$(reg_value "$uninstall_key" "${value%%|*}")"
done

# ---- vantrel is running and moves a window ----

wait_for 10 vantrel_up
read -r first_pid first_path <<< "$(running)"
check "after the install, one vantrel runs, the installed one" "1 $exe_w" \
	"$(running | wc -l) $first_path"
start_target A 100 100 400 300 focus
move_by A 60 40 "the installed vantrel moves a window"

# ---- a second install over the running one ----

old_time=$(stat -c %Y "$instdir/vantrel.exe")
sleep 1.1  # so that a new file has another time
status=0; wine "$setup" /S || status=$?
check "a second silent install exits 0" 0 $status
check "the second install writes vantrel.exe anew" "yes" \
	"$([ "$(stat -c %Y "$instdir/vantrel.exe")" != "$old_time" ] && echo yes)"
read -r second_pid second_path <<< "$(running)"
check "after the second install, one vantrel runs, the installed one" "1 $exe_w" \
	"$(running | wc -l) $second_path"
check "the second install ends the running vantrel and starts another" "yes" \
	"$([ -n "$second_pid" ] && [ "$second_pid" != "$first_pid" ] && echo yes)"
move_by A -30 20 "the vantrel of the second install moves a window"

# ---- a silent uninstall, as the list of installed programs names it ----

# as Task Manager records the sign-in start turned off
approved_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run'
wine reg add "$approved_key" /v vantrel /t REG_BINARY /d 030000000000000000000000 /f >/dev/null 2>&1

quiet=$(reg_value "$uninstall_key" QuietUninstallString)
uninstaller=$(winepath -u "$(sed 's/^"\([^"]*\)".*/\1/' <<< "$quiet")" | tr -d '\r')
status=0; wine "$uninstaller" ${quiet##*\" } || status=$?
check "a silent uninstall exits 0" 0 $status
wait_for 20 gone "$instdir"
check "the uninstall ends vantrel" "" "$(running)"
check "the uninstall removes the program's folder" "no" "$([ -e "$instdir" ] && echo yes || echo no)"
check "the uninstall removes the Start-menu entry" "no" "$([ -e "$shortcut" ] && echo yes || echo no)"
check "the uninstall removes the start at sign-in" "" "$(reg_value "$run_key" vantrel)"
check "the uninstall removes Task Manager's record of the start at sign-in" "" \
	"$(reg_value "$approved_key" vantrel)"
check "the uninstall removes the entry in the list of installed programs" "no" \
	"$(wine reg query "$uninstall_key" >/dev/null 2>&1 && echo yes || echo no)"
check "the user's profile holds the same files as before the install" "$before_install" "$(user_files)"

# ---- an install into a folder whose name is not ASCII ----

# (Wine takes file names and arguments in the locale's character set)
other_w="$localappdata\\vantrel-ü"
status=0; LC_ALL=C.UTF-8 wine "$setup" /S "/D=$other_w" || status=$?
check "a silent install into a folder whose name is not ASCII exits 0" 0 $status
other=$(LC_ALL=C.UTF-8 winepath -u "$other_w" | tr -d '\r')
check "the task file of that install names the vantrel.exe there" "$other_w\\vantrel.exe" \
	"$(python3 "$here/xml-query.py" "$other/vantrel-task.xml" "t=$task_ns" t:Task/t:Actions/t:Exec/t:Command 2>&1)"
wait_for 10 vantrel_up
status=0; LC_ALL=C.UTF-8 wine "$other/uninstall.exe" /S || status=$?
check "the silent uninstall of that install exits 0" 0 $status
wait_for 20 gone "$other"
check "the user's profile holds the same files as before the installs" "$before_install" "$(user_files)"
# ---- the README's uninstall line, in a command prompt ----

status=0; wine "$setup" /S || status=$?
check "a third silent install exits 0" 0 $status
wait_for 10 vantrel_up
awk -v name="windows uninstall" -f "$here/readme-block.awk" "$here/../../README.md" |
	sed 's/$/\r/' > "$work/uninstall.bat"
echo "# the README's uninstall line: $(tr -d '\r' < "$work/uninstall.bat")"
check "the README has one uninstall line for a command prompt" 1 "$(wc -l < "$work/uninstall.bat")"
status=0; wine cmd /c "$(winepath -w "$work/uninstall.bat" | tr -d '\r')" >/dev/null 2>&1 || status=$?
check "the README's uninstall line, run by cmd, exits 0" 0 $status
wait_for 20 gone "$instdir"
check "the README's uninstall line ends vantrel" "" "$(running)"
check "the README's uninstall line removes the program's folder" "no" "$([ -e "$instdir" ] && echo yes || echo no)"
check "the user's profile holds the same files as before the installs, again" "$before_install" "$(user_files)"

wineserver -k
wineserver -w  # the registry is written out as the server ends
check "no file in the prefix is named after vantrel" "" \
	"$(cd "$WINEPREFIX" && find . -iname '*vantrel*')"
check "no registry entry of the prefix names vantrel" "" "$(grep -ih vantrel "$WINEPREFIX"/*.reg)"
finish
