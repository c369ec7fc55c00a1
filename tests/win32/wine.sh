# Shell functions for the Wine tests, on top of tests/lib/e2e.sh: a fresh
# prefix, the target windows, and vantrel.exe started and ended. Source it
# after setting build (the mingw-w64 build tree) and work (the test's
# directory, which holds the prefix).

exe=$build/vantrel.exe
target=$build/tests/win32/target.exe
drive=$build/tests/win32/drive.exe
export WINEPREFIX=$work/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# wine_prefix: a fresh prefix in $WINEPREFIX, on $DISPLAY, whose windows are
# unmanaged
wine_prefix()
{
	wine wineboot --init >/dev/null 2>&1
	# NOTE: with no window manager, unmanaged windows have X geometry equal to
	# their window rectangle and a title bar that Wine itself hit-tests.
	wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
}

# NOTE: Wine takes an X press or release into the key state that vantrel
# polls only once the Wine program whose window gets the X event has read
# it, which a busy machine may hold back for longer than the pause that the
# helpers of tests/lib/e2e.sh leave a poller; so here xdo and key, through
# which every gesture goes, wait (bounded) until the key state shows the
# change. xdotool is given the coordinates after --, so that none is read as
# an option.
xdo()
{
	local vk=
	case $1 in
	mousemove)
		shift
		xdotool mousemove -- "$@" ;;
	mousedown|mouseup)
		xdotool "$@"
		case $2 in 1) vk=1 ;; 3) vk=2 ;; esac
		[ -n "$vk" ] && wine_key_state "$vk" "$1" ;;
	*)
		xdotool "$@" ;;
	esac
	sleep 0.05
}

key()
{
	local k
	"$X11_KEYS" "$@" || fail "x11-keys $*"
	for k in "${@:2}"; do
		case $k in
		Alt_L) wine_key_state 164 "$1" ;;
		Alt_R) wine_key_state 165 "$1" ;;
		esac
	done
	sleep 0.05
}

# gesture_taken: vantrel.exe's sleep is Wine's, which the native check does
# not know; xdo and key above already wait until Windows has the key or
# button, which is what a poller steps on
gesture_taken()
{
	return 0
}

# wine_key_state VK down|up|mousedown|mouseup: waits until Windows has the
# key or button so (a miss is left to the check that follows)
wine_key_state()
{
	local want=0
	case $2 in *down) want=1 ;; esac
	wine "$drive" until "$1" $want >/dev/null 2>&1 || echo "# Windows never had key $1 at $want"
	return 0
}

start_target()
{
	wine "$target" "$@" >/dev/null 2>&1 &
	wait_until 30 test -s "$1.rect" || { echo "target $1 did not start"; exit 1; }
}

start_vantrel()
{
	wine "$exe" "$@" > vantrel.out 2> vantrel.err &
	vantrel_pid=$!
	wait_until 20 wine "$drive" running >/dev/null 2>&1
}

vantrel_gone()
{
	! kill -0 $vantrel_pid 2>/dev/null
}

# stop_vantrel WHAT: posts a quit and expects status 0 within a bounded time
stop_vantrel()
{
	wine "$drive" quit
	if ! wait_until 10 vantrel_gone; then
		fail "$1: vantrel did not end"
		kill $vantrel_pid
		return
	fi
	local status=0
	wait $vantrel_pid || status=$?
	check "$1" 0 $status
}

