# Shell functions for the end-to-end tests: an X server of their own, bounded
# waits, and a tally. Source it; call start_xvfb, then stop_xvfb at the end.

xvfb_pid=
passed=0
failed=0

# Starts Xvfb on the first free display from :90 and waits until it answers.
# Sets DISPLAY and xvfb_pid; returns 1 when no display could be started.
start_xvfb()
{
	local n i
	for n in $(seq 90 160); do
		[ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
		Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
		xvfb_pid=$!
		for i in $(seq 200); do
			if xdpyinfo -display :$n >/dev/null 2>&1; then
				export DISPLAY=:$n
				return 0
			fi
			kill -0 $xvfb_pid 2>/dev/null || break
			sleep 0.05
		done
		kill $xvfb_pid 2>/dev/null
		wait $xvfb_pid 2>/dev/null
	done
	xvfb_pid=
	return 1
}

stop_xvfb()
{
	if [ -n "$xvfb_pid" ]; then
		kill $xvfb_pid 2>/dev/null
		wait $xvfb_pid 2>/dev/null
		xvfb_pid=
	fi
}

# wait_until SECONDS COMMAND...: polls COMMAND every 20 ms until it succeeds
# or the time is up.
wait_until()
{
	local limit=$1 i
	shift
	for i in $(seq $((limit * 50))); do
		"$@" && return 0
		sleep 0.02
	done
	"$@"
}

pass()
{
	passed=$((passed + 1))
	echo "ok - $*"
}

fail()
{
	failed=$((failed + 1))
	echo "FAILED - $*"
}

# check NAME EXPECTED ACTUAL
check()
{
	if [ "$2" == "$3" ]; then
		pass "$1"
	else
		fail "$1: expected [$2], got [$3]"
	fi
}

# Ends the script with the tally line and a status that says whether all passed.
finish()
{
	echo "$passed passed, $failed failed"
	[ $failed -eq 0 ] && [ $passed -gt 0 ]
}
