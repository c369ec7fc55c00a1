#!/bin/bash
# vantrel in a real Wayland session: weston's headless backend, with XWayland
# for the X11 programs, in a home of its own. vantrel says once that it
# reaches only X11 programs' windows there, and runs on.
#   wayland.sh VANTREL X11_TARGET
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"

vantrel=$1
target=$2
export X11_KEYS=$(dirname "$target")/x11-keys
work=$(dirname "$vantrel")/wayland-weston
trap stop_started EXIT
line="vantrel: a Wayland session: only X11 programs' windows (through XWayland) can be moved"

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
own_home
# the socket is in our own runtime directory; weston binds the X display's
# socket itself, taking the first number free
weston --backend=headless-backend.so --xwayland --socket=wayland-vantrel --log="$PWD/weston.log" \
	> weston.out 2>&1 &
track $!
wait_until 20 grep -qs 'xserver listening on display' weston.log || { echo "weston did not start"; exit 1; }
display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' weston.log | tail -n 1)
echo "# weston: XWayland on display $display"

# XWayland starts with its first client: an X11 program's window
DISPLAY=$display WAYLAND_DISPLAY=wayland-vantrel "$target" A 100 100 300 200 &
track $!
wait_until 20 test -s A.rect || { echo "the X11 window did not appear"; exit 1; }

# NOTE: there is no pointer to drag with: XTEST pointer motion makes this
# XWayland (22.1) abort under a compositor without a pointer, so no gesture is
# made; left Alt, a key, is pressed and released through XTEST.
for session in "WAYLAND_DISPLAY=wayland-vantrel" "XDG_SESSION_TYPE=wayland"; do
	env DISPLAY="$display" "$session" "$vantrel" > vantrel.out 2> vantrel.err &
	pid=$!
	track $pid
	wait_until 10 test -s vantrel.err
	DISPLAY=$display key down Alt_L
	sleep 0.3
	DISPLAY=$display key up Alt_L
	sleep 0.2
	check "$session: one line on standard error, nothing on standard output" "$line" \
		"$(cat vantrel.err; cat vantrel.out)"
	if kill -0 $pid 2>/dev/null; then
		pass "$session: vantrel runs on after the line and a left Alt"
		kill -TERM $pid
		status=0; wait $pid || status=$?
		check "$session: SIGTERM ends vantrel with status 0" 0 $status
	else
		fail "$session: vantrel ended: $(cat vantrel.err)"
	fi
done
finish
