# Shell functions for the end-to-end tests of what other programs do to a
# window around vantrel's gestures (tests/x11/others.sh), on top of e2e.sh:
# a target window and vantrel started and waited for, a gesture left held,
# a window's places from another client's view, and a manager replaced.
# They use $target (x11-target), $vantrel, $wm and $X11_OTHER (x11-other).

# others_start_target NAME X Y WIDTH HEIGHT [OPTION VALUE...]: an x11-target window,
# its process in target_NAME and its id in id_NAME, once the manager has put
# it where it was asked (mutter and muffin may map a window where the last
# one with its id was) and it has come to rest there.
others_start_target()
{
	local name=$1
	"$target" "$@" &
	track $!
	eval "target_$name=$!"
	wait_until 30 test -s "$name.rect" || give_up "target $name: no window shown (no $name.rect) within 30 s"
	eval "id_$name=$(window_id "$name")"
	# (a manager tells it has taken the window in by its WM_STATE)
	if [ "$wm" != none ]; then
		wait_until 30 managed "$name" || give_up "target $name: $wm has not taken it in (no WM_STATE) within 30 s"
	fi
	xdo_now windowmove "$(window_id "$name")" "$2" "$3" || give_up "target $name: not moved to ($2, $3)"
	at_rest "$name"
}

# others_stop_target NAME
others_stop_target()
{
	eval "kill \$target_$1; wait \$target_$1 2>/dev/null"
	target_errors "$1"
	rm -f "$1".*
}

managed()
{
	xprop -id "$(window_id "$1")" WM_STATE 2>/dev/null | grep -q 'window state'
}

# other_maximise WINDOW add|remove: another client's maximise of the window
# (x11-other), or its undoing; an X error fails the case
other_maximise()
{
	"$X11_OTHER" maximise "$1" "$2" || { fail "x11-other maximise $1 $2: status $?"; return 1; }
}

# left NAME "L T R B": the window is no longer there
left()
{
	! rect_is "$1" "$2"
}

# others_start_vantrel: returns once it sleeps in its loop, having read the tree
others_start_vantrel()
{
	"$vantrel" > vantrel.out 2> vantrel.err &
	vantrel_pid=$!
	track $vantrel_pid
	wait_until 10 connected $vantrel_pid || fail "vantrel did not connect"
	wait_until 10 in_loop $vantrel_pid || fail "vantrel did not reach its loop"
}

# switches PID: the context switches of the process so far, one a wake-up
switches()
{
	awk '/ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/status
}

# switched N: vantrel has switched N times so far
switched()
{
	[ "$(switches $vantrel_pid)" -ge "$1" ]
}

# stepped: vantrel, stopped a moment ago (SIGSTOP), goes on (SIGCONT) and
# takes what came meanwhile in a step or two, back asleep after
stepped()
{
	local woken=$(($(switches $vantrel_pid) + 2))
	kill -CONT $vantrel_pid
	await 5 "vantrel woken by SIGCONT" switched $woken &&
		await 5 "vantrel back asleep in its loop after SIGCONT" in_loop $vantrel_pid
	sleep 0.05
}

# held_gesture BUTTON X Y DX DY NAME "L T R B": as gesture does with left
# Alt, and waits (bounded) for the window to get there, but leaves the
# button and the key down, for the release to be timed as a case needs.
# The pointer moves only once vantrel has taken the press (bounded), as in
# gesture, and here whatever the window is to do: after a gesture released
# with left Alt held, that one is still under way until a step finds the
# pointer moved, and only the step after that begins the next.
held_gesture()
{
	local button=$1 x=$2 y=$3 dx=$4 dy=$5
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown "$button"
	wait_until 5 gesture_taken
	sleep 0.1  # a manager that holds presses to replay them may be slow
	xdo mousemove $((x + dx / 3)) $((y + dy / 3))
	xdo mousemove $((x + 2 * dx / 3)) $((y + 2 * dy / 3))
	xdo mousemove $((x + dx)) $((y + dy))
	wait_until 5 rect_is "$6" "$7"
}

# start_places NAME: every place the window goes through from now on, seen
# from another client, one "L T R B" a line in NAME.path, where in_order
# reads them; ends with the next start_places or stop_places
start_places()
{
	stop_places
	"$X11_OTHER" places "$(window_id "$1")" > "$1.path" 2> "$1.places-errors" &
	places_pid=$!
	places_of=$1
	track $places_pid
	await 5 "x11-other places $1: its first place" test -s "$1.path"
}

# placed_last NAME "L T R B": the last place that start_places saw
placed_last()
{
	[ "$(tail -n 1 "$1.path")" == "$2" ]
}

# stop_places: ends it; an X error that ended it before fails the case
stop_places()
{
	[ -n "${places_pid:-}" ] || return 0
	local status=0
	if gone $places_pid; then
		wait $places_pid 2>/dev/null || status=$?
	else
		kill $places_pid 2>/dev/null
		wait $places_pid 2>/dev/null
	fi
	[ $status -eq 0 ] ||
		fail "x11-other places $places_of: ended early, status $status: $(cat "$places_of.places-errors")"
	places_pid=
}

# start_manager NAME: start_wm NAME, keeping the shell that start_wm puts the
# manager in (wm_shell), for replace_wm to end
start_manager()
{
	start_wm "$1" "$target" || return 1
	wm_shell=${started_pids##* }
}

unmanaged()
{
	! "$target" -managed
}

# replace_wm MANAGER NAME: ends the manager that runs (started by
# start_manager) and starts MANAGER in its stead, as a user who changes desktops
# does; returns once MANAGER manages the screen and the target window NAME
# is at rest again in its frame
replace_wm()
{
	kill $wm_shell $(pgrep -P $wm_shell) 2>/dev/null
	await 10 "the manager's end" unmanaged || return 1
	start_manager "$1" || return 1
	# (the manager takes in the windows there, each in a new frame)
	sleep 0.5
	at_rest "$2"
}
