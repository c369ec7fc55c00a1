#!/bin/bash
# End-to-end tests of the native vantrel on X11, in an Xvfb of their own,
# with no window manager or under openbox, and xdotool as the user's hands.
#   e2e.sh VANTREL X11_TARGET none|openbox
# Start reading at "the tests" below.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"

vantrel=$1
target=$2
wm=$3
work=$(dirname "$vantrel")/e2e-x11-$wm
started=$(date +%s)
trap stop_started EXIT

start_target()
{
	"$target" "$@" &
	track $!
	eval "target_$1=$!"
	wait_until 10 test -s "$1.rect" || { echo "target $1 did not start"; exit 1; }
}

start_vantrel()
{
	"$vantrel" "$@" > vantrel.out 2> vantrel.err &
	vantrel_pid=$!
	track $vantrel_pid
	wait_until 10 connected $vantrel_pid || fail "vantrel did not connect"
}

vantrel_gone()
{
	! kill -0 $vantrel_pid 2>/dev/null
}

# stop_vantrel SIGNAL STATUS WHAT: sends the signal and expects the status
stop_vantrel()
{
	kill -"$1" $vantrel_pid
	if ! wait_until 5 vantrel_gone; then
		fail "$3: vantrel did not end"
		kill -KILL $vantrel_pid
		return
	fi
	local status=0
	wait $vantrel_pid || status=$?
	check "$3" "$2" $status
}

wm_running()
{
	xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# ---- the tests: before any display ----

status=0; DISPLAY=:9998 "$vantrel" > nodisplay.out 2> nodisplay.err || status=$?
check "no display: status 1" 1 $status
check "no display: one line naming it" "vantrel: cannot open display :9998" "$(cat nodisplay.err)"
status=0; env -u DISPLAY "$vantrel" -h > h.out || status=$?
check "-h needs no display" "0 5" "$status $(wc -l < h.out)"

# ---- the tests: on a display ----

start_xvfb || { echo "cannot start Xvfb"; exit 1; }
if [ "$wm" == openbox ]; then
	openbox --config-file "$here/openbox-rc.xml" > openbox.log 2>&1 &
	track $!
	wait_until 10 wm_running || { echo "openbox did not start"; exit 1; }
fi
echo "# $wm: display $DISPLAY ready after $(($(date +%s) - started)) s"

start_target A 100 100 400 300
start_vantrel

gestures A

read -r l t r b <<< "$(rect A)"
drag A 1 $((l + 10)) $((t + 10)) 25 -15 "$((l + 25)) $((t - 15)) $((r + 25)) $((b - 15))" \
	"a drag from the client window itself moves it"
if [ "$wm" == openbox ]; then
	read -r l t r b <<< "$(rect A)"
	drag A 1 $((l + 50)) $((t - 8)) -25 15 "$((l - 25)) $((t + 15)) $((r - 25)) $((b + 15))" \
		"a drag from the frame's title bar moves the client"
fi

"$target" -swap-buttons 1
read -r x y <<< "$(inner_centre A)"
drag A 3 "$x" "$y" 20 -10 "$(shifted "$(rect A)" 20 -10 20 -10)" \
	"with the buttons swapped, the other physical button moves"
"$target" -swap-buttons 0

# a window destroyed in the middle of a drag
start_target D 700 150 300 250
read -r x y <<< "$(inner_centre D)"
before=$(rect D)
xdo mousemove "$x" "$y"
xdo keydown Alt_L
xdo mousedown 1
xdo mousemove $((x + 10)) $((y + 10))
xdo mousemove $((x + 20)) $((y + 20))
expect_rect D "$(shifted "$before" 20 20 20 20)" "a window is dragged before it is destroyed"
kill $target_D
wait $target_D 2>/dev/null
xdo mousemove $((x + 30)) $((y + 30))
xdo mousemove $((x + 40)) $((y + 40))
xdo mouseup 1
xdo keyup Alt_L
check "vantrel survives a window destroyed mid-drag" 0 "$(kill -0 $vantrel_pid 2>/dev/null; echo $?)"
move_by A 15 15 "the next drag after that works"

check "nothing printed while running" "" "$(cat vantrel.out vantrel.err)"
stop_vantrel TERM 0 "SIGTERM ends vantrel with status 0"
start_vantrel -p 20
move_by A -20 10 "-p 20 runs the loop and moves windows"
stop_vantrel INT 0 "SIGINT ends vantrel with status 0"
start_vantrel -p 60000
stop_vantrel HUP 0 "SIGHUP ends vantrel with status 0, cutting a sleep of a minute short"

# the server goes away under a running vantrel
start_vantrel
display=$DISPLAY
stop_xvfb
if wait_until 5 vantrel_gone; then
	status=0; wait $vantrel_pid || status=$?
	check "a lost display: status 1" 1 $status
	check "a lost display: one line" "vantrel: lost the connection to display $display" "$(cat vantrel.err)"
else
	fail "vantrel did not end when the display went away"
fi

echo "# $wm: end-to-end tests took $(($(date +%s) - started)) s"
finish
