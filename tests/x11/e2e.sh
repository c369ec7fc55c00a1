#!/bin/bash
# End-to-end tests of the native vantrel on X11, in an Xvfb of their own,
# with no window manager or under openbox, and xdotool as the user's hands.
#   e2e.sh VANTREL X11_TARGET none|openbox|twm|icewm|fluxbox|jwm|fvwm|evilwm|pekwm|
#          mutter|kwin_x11|muffin|marco|xfwm4
# Start reading at "the tests" below.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"

vantrel=$1
target=$2
wm=$3
export X11_KEYS=$(dirname "$target")/x11-keys
work=$(dirname "$vantrel")/e2e-x11-$wm${VANTREL_PRELOAD:+-preloaded}
started=$(date +%s)
trap stop_started EXIT

start_target()
{
	"$target" "$@" &
	track $!
	eval "target_$1=$!"
	wait_until 10 test -s "$1.rect" || { echo "target $1 did not start"; exit 1; }
	# a manager may place the window again once it shows (kwin, when busy):
	# the gestures start from where it has come to rest
	at_rest "$1"
	# mutter and muffin place a window by the visible frame that
	# _NET_FRAME_EXTENTS tells, which they may set a moment after the map
	case $wm in mutter|muffin)
		wait_until 5 has_frame_extents "$(xdotool search --name "^$1\$" | head -n 1)" ||
			echo "# target $1: no _NET_FRAME_EXTENTS"
	esac
}

# at_rest NAME: waits (bounded) until the window's rectangle stays put for 0.3 s
at_rest()
{
	local before= now i
	for i in $(seq 30); do
		now=$(cat "$1.rect")
		[ "$now" == "$before" ] && return 0
		before=$now
		sleep 0.3
	done
	return 1
}

has_frame_extents()
{
	[ -n "$1" ] && xprop -id "$1" _NET_FRAME_EXTENTS | grep -q ' = '
}

# start_vantrel ARGS...: with $VANTREL_PRELOAD preloaded, if set; returns
# once it sleeps in its loop, since it reads the whole window tree before its
# first step (about 0.2 s under pekwm, whose menus are some 800 windows).
# Without raw key events, -p 0 never sleeps: there is no loop to see.
start_vantrel()
{
	LD_PRELOAD=${VANTREL_PRELOAD:-} "$vantrel" "$@" > vantrel.out 2> vantrel.err &
	vantrel_pid=$!
	track $vantrel_pid
	wait_until 10 connected $vantrel_pid || fail "vantrel did not connect"
	[ -n "${VANTREL_PRELOAD:-}" ] && [ "$*" == "-p 0" ] && return 0
	wait_until 10 in_loop $vantrel_pid || fail "vantrel did not reach its loop"
}

gone()
{
	! kill -0 "$1" 2>/dev/null
}

vantrel_gone()
{
	gone $vantrel_pid
}

# switches PID: the context switches of the process so far, one a wake-up
switches()
{
	awk '/ctxt_switches/ { n += $2 } END { print n }' /proc/"$1"/status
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

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
own_home

# ---- the tests: before any display ----

hold_display refuse || { echo "no display number to hold"; exit 1; }
status=0; DISPLAY=:$held_display "$vantrel" > nodisplay.out 2> nodisplay.err || status=$?
check "no display: status 1" 1 $status
check "no display: one line naming it" "vantrel: cannot open display :$held_display" "$(cat nodisplay.err)"
kill $held_pid
status=0; env -u DISPLAY "$vantrel" -h > h.out || status=$?
check "-h needs no display" "0 5" "$status $(wc -l < h.out)"

# ---- the tests: on a display ----

# a second screen, for a pointer that leaves the one vantrel watches
start_xvfb -screen 1 800x600x24 || { echo "cannot start Xvfb"; exit 1; }
start_wm "$wm" "$target" || { echo "$wm did not start"; exit 1; }
echo "# $wm: display $DISPLAY ready after $(($(date +%s) - started)) s"

# Signals from the very start of main: each start gets one a few
# milliseconds after its handlers are in place (before main), at several
# delays, mostly while the display is still being opened; then one while a
# server that never answers keeps it opening. Before the handlers, between
# the exec and the program's own start, a signal has its default action, as
# for any program.
# handler_set PID SIGNAL: the process catches that signal (HUP, INT or TERM);
# read without a fork, to see it within a fraction of a millisecond
handler_set()
{
	local key value bit
	case $2 in HUP) bit=0 ;; INT) bit=1 ;; TERM) bit=14 ;; esac
	{
		while read -r key value; do
			[ "$key" == SigCgt: ] && [ $(((0x$value >> bit) & 1)) -eq 1 ] && return 0
		done < /proc/"$1"/status
	} 2>/dev/null
	return 1
}
bad=
for sig in TERM INT HUP; do
	for ms in 3 4 5 7 10 15 25 40; do
		for rep in 1 2; do
			"$vantrel" > sig.out 2>&1 &
			pid=$!
			limit=$((SECONDS + 3))
			# (before the exec, the forked shell's own handlers are what show)
			until { [ /proc/$pid/exe -ef "$vantrel" ] && handler_set $pid $sig; } || gone $pid ||
				[ $SECONDS -ge $limit ]; do :; done
			sleep "$(printf '0.%03d' $ms)"
			kill -$sig $pid 2>/dev/null
			wait_until 5 gone $pid || kill -KILL $pid
			status=0; wait $pid || status=$?
			[ $status -eq 0 ] && [ ! -s sig.out ] || bad="$bad $sig@${ms}ms:$status"
		done
	done
done
check "a signal a few ms after the start ends vantrel with status 0 and no output, 48 starts" "" "$bad"
hold_display stall || { echo "no display number to hold"; exit 1; }
for sig in TERM INT HUP; do
	DISPLAY=:$held_display "$vantrel" > sig.out 2>&1 &
	vantrel_pid=$!
	wait_until 5 connected $vantrel_pid
	stop_vantrel $sig 0 "SIG$sig while the display is still opening ends vantrel with status 0"
	check "SIG$sig while the display is opening prints nothing" "" "$(cat sig.out)"
done
kill $held_pid

start_target A 100 100 400 300
without=$(delivered A)
check "without vantrel, an Alt+drag delivers its presses, releases and key presses" "2 2 2" "$without"
start_vantrel
check "with vantrel running, an Alt+drag delivers the same events" "$without" "$(delivered A)"

gestures A

read -r l t r b <<< "$(rect A)"
drag A 1 $((l + 10)) $((t + 10)) 25 -15 "$((l + 25)) $((t - 15)) $((r + 25)) $((b - 15))" \
	"a drag from the client window itself moves it"
# NOTE: muffin starts its own move on a press on the title bar, Alt or not,
# and while that move lasts it misplaces a client's configure requests: each
# that keeps the size grows the window by the title bar's height (37 pixels
# a request here), so the left drag there is left out under it
if [ "$wm" != none ] && [ "$wm" != evilwm ] && [ "$wm" != muffin ]; then
	read -r l t r b <<< "$(rect A)"
	drag A 1 $((l + 50)) $((t - 8)) -25 15 "$((l - 25)) $((t + 15)) $((r - 25)) $((b + 15))" \
		"a drag from the frame's title bar moves the client"
fi
# NOTE: xfwm4 moves a window whose title bar is dragged with the right
# button, whatever the modifiers, and no setting of its own turns that off
if [ "$wm" != none ] && [ "$wm" != evilwm ] && [ "$wm" != xfwm4 ]; then
	# (not where the last drag ended: the pointer must move for a release to count)
	read -r l t r b <<< "$(rect A)"
	drag A 3 $((l + 70)) $((t - 8)) -20 -10 "$((l - 20)) $((t - 10)) $r $b" \
		"a right drag from the title bar near the left resizes the client from the top-left"
fi

"$target" -swap-buttons 1
read -r x y <<< "$(inner_centre A)"
drag A 3 "$x" "$y" 20 -10 "$(shifted "$(rect A)" 20 -10 20 -10)" \
	"with the buttons swapped, the other physical button moves"
"$target" -swap-buttons 0

# corner_at CORNER L T R B: that corner (nw, ne, sw or se) of the rectangle,
# "X Y"; opposite CORNER L T R B: the one across from it
corner_at()
{
	case $1 in nw) echo "$2 $3" ;; ne) echo "$4 $3" ;; sw) echo "$2 $5" ;; se) echo "$4 $5" ;; esac
}
opposite()
{
	case $1 in nw) corner_at se "${@:2}" ;; ne) corner_at sw "${@:2}" ;;
	sw) corner_at ne "${@:2}" ;; se) corner_at nw "${@:2}" ;; esac
}
# grab_near CORNER L T R B: "X Y", 30 pixels inside that corner, where a
# resize from it begins
grab_near()
{
	case $1 in nw) echo "$(($2 + 30)) $(($3 + 30))" ;; ne) echo "$(($4 - 30)) $(($3 + 30))" ;;
	sw) echo "$(($2 + 30)) $(($5 - 30))" ;; se) echo "$(($4 - 30)) $(($5 - 30))" ;; esac
}

# strays NAME "L T R B" DX DY: the places in NAME.path where none of the three
# steps of a move by (DX, DY) from "L T R B" (as gesture makes them) puts
# the window
strays()
{
	local steps
	steps="$2|$(shifted "$2" $(($3 / 3)) $(($4 / 3)) $(($3 / 3)) $(($4 / 3)))"
	steps="$steps|$(shifted "$2" $((2 * $3 / 3)) $((2 * $4 / 3)) $((2 * $3 / 3)) $((2 * $4 / 3)))"
	steps="$steps|$(shifted "$2" "$3" "$4" "$3" "$4")"
	awk -v steps="$steps" 'BEGIN { n = split(steps, a, "|"); for (i = 1; i <= n; i++) s[a[i]] = 1 }
		!($0 in s) { printf "[%s] ", $0 }' "$1.path"
}

# start_popup NAME X Y WIDTH HEIGHT: an override-redirect window there, as
# tooltips and menus are; sets popup_pid, and popup to its rectangle
start_popup()
{
	"$target" -popup "$@" &
	popup_pid=$!
	track $popup_pid
	wait_until 10 test -s "$1.rect"
	popup=$(rect "$1")
}

# hold_drag NAME DX DY WHAT [X Y]: a left-Alt drag from the inner window (or
# from X, Y) by (DX, DY), checked, with the key and the button left held; sets
# x, y to where it began and before to the rectangle from before it
hold_drag()
{
	if [ $# -ge 6 ]; then
		x=$5 y=$6
	else
		read -r x y <<< "$(inner_centre "$1")"
	fi
	before=$(rect "$1")
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 1
	xdo mousemove $((x + $2 / 2)) $((y + $3 / 2))
	xdo mousemove $((x + $2)) $((y + $3))
	expect_rect "$1" "$(shifted "$before" "$2" "$3" "$2" "$3")" "$4"
}

# a drag held on the title bar: the window follows it before the button goes
# up (a manager that took the press there might carry out no request till then)
# NOTE: mutter, marco and muffin start their own move on that press and, while
# it lasts, add vantrel's requests to it: held after (-20, 10), the window had
# gone (-30, 2) under mutter, (-30, 0) under marco, and muffin grew it too;
# at the release each puts it where the pointer says. They are left out here.
case $wm in none|evilwm|mutter|marco|muffin) ;; *)
	read -r l t r b <<< "$(rect A)"
	hold_drag A -20 10 "a drag held on the title bar has moved the client before the button goes up" \
		$((l + 60)) $((t - 8))
	xdo mouseup 1
	key up Alt_L
	;;
esac

# a window destroyed in the middle of a drag
start_target D 700 150 300 250
hold_drag D 20 20 "a window is dragged before it is destroyed"
kill $target_D
wait $target_D 2>/dev/null
xdo mousemove $((x + 30)) $((y + 30))
xdo mousemove $((x + 40)) $((y + 40))
xdo mouseup 1
key up Alt_L
check "vantrel survives a window destroyed mid-drag" 0 "$(kill -0 $vantrel_pid 2>/dev/null; echo $?)"
move_by A 15 15 "the next drag after that works"

# A window minimized (iconified) and restored by its manager, then moved and
# resized: both follow the pointer exactly. The tree takes the client's new
# WM_STATE from its PropertyNotify; a client it took for a frame's inside
# would have the frame placed in its stead, and from the first resize on
# every gesture would grow it by the frame's size. Without a manager nothing
# iconifies, and evilwm takes no WM_CHANGE_STATE.
# NOTE: mutter and muffin keep a minimized client mapped (its Map State stays
# IsViewable, its WM_STATE Iconic), so that a map request restores nothing
# there; they restore it on _NET_ACTIVE_WINDOW.
wm_state()
{
	xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'
}
state_is()
{
	[ "$(wm_state "$1")" == "$2" ]
}
shown()
{
	state_is "$1" Normal && xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}
case $wm in none|evilwm) ;; *)
	id=$(xdotool search --name '^A$' | head -n 1)
	restore=windowmap
	case $wm in mutter|muffin) restore=windowactivate ;; esac
	xdotool windowminimize "$id"
	wait_until 5 state_is "$id" Iconic
	check "a minimized window is iconic" Iconic "$(wm_state "$id")"
	# where mutter or muffin keep it mapped, unseen, a drag there is not its;
	# the pointer leaves first, for pressed again where the last drag ended,
	# the button goes on with that drag
	read -r x y <<< "$(inner_centre A)"
	minimized=$(rect A)
	xdo mousemove 5 5
	gesture 1 Alt_L "$x" "$y" 30 20
	sleep 0.3
	check "a drag where a minimized window was leaves it alone" "$minimized" "$(rect A)"
	# a press on the root opens fvwm's root menu, which would hold on to
	# the pointer and keyboard
	key down Escape
	key up Escape
	# (asked again while it is not back: fvwm, when busy, may let one go by)
	for i in 1 2 3 4 5; do
		xdotool $restore "$id"
		wait_until 2 shown "$id" && break
	done
	check "a restored window is normal and shown again" "Normal shown" \
		"$(wm_state "$id") $(shown "$id" && echo shown)"
	at_rest A
	move_by A 25 -15 "after a minimize and restore, a move follows the pointer exactly"
	read -r l t r b <<< "$(rect A)"
	drag A 3 $((r - 60)) $((b - 60)) 30 20 "$l $t $((r + 30)) $((b + 20))" \
		"after a minimize and restore, a resize from the bottom-right keeps the top-left"
	;;
esac

# the pointer leaves for the second screen in the middle of a drag, where
# vantrel's screen has no pointer position to give
hold_drag A 20 10 "a drag before the pointer leaves the screen"
xdo mousemove --screen 1 300 200
sleep 0.3
check "the pointer on another screen leaves the window where it was" "$(shifted "$before" 20 10 20 10)" "$(rect A)"
xdo mouseup 1
key up Alt_L
xdo mousemove --screen 0 "$x" "$y"
move_by A -15 -10 "a drag once the pointer is back works"

# a pop-up (override-redirect, as tooltips and menus are) over the window:
# a drag that starts on it acts on the window beneath
read -r l t r b <<< "$(rect A)"
start_popup P $((l + 100)) $((t + 60)) 120 80
drag A 1 $((l + 160)) $((t + 100)) 20 10 "$(shifted "$(rect A)" 20 10 20 10)" \
	"a drag that starts on a pop-up moves the window beneath it"
check "the pop-up stays where it was" "$popup" "$(rect P)"
kill $popup_pid
wait $popup_pid 2>/dev/null

# A long session: 30000 windows made and destroyed, more than three times
# what vantrel's copy of the tree holds at once, most of them pop-ups (menus
# and tooltips), some top-levels and children never mapped, and 100 managed
# top-levels that the manager takes in and lets go. Once vantrel has read it
# all, a window made after it, a pop-up over that and the window from before
# are found and dragged exactly: the windows new to the copy are the ones
# that a copy left full of destroyed windows would not take in.
# vantrel has read it all once it sleeps in its loop and stays asleep for
# 0.3 s: the server and the manager have nothing more to tell.
# NOTE: without raw key events vantrel wakes at every interval anyway; the
# server's top-level windows back to their count from before tell then that
# nothing more is coming (there is no manager then, which may add windows of
# its own meanwhile), and vantrel takes what came at its next step.
top_levels()
{
	xwininfo -root -children | awk '/ child(ren)?[.:]$/ { print $1 }'
}
read_all()
{
	local s
	if [ -n "${VANTREL_PRELOAD:-}" ]; then
		[ "$(top_levels)" == "$1" ] && in_loop $vantrel_pid
		return
	fi
	in_loop $vantrel_pid || return 1
	s=$(switches $vantrel_pid)
	sleep 0.3
	in_loop $vantrel_pid && [ "$(switches $vantrel_pid)" == "$s" ]
}
# (the pointer moved, so that the last drag has ended for vantrel, and over
# where the churn's windows come and go)
xdo mousemove 400 400
churn_started=$(date +%s)
tops=$(top_levels)
status=0; "$(dirname "$target")/x11-churn" 30000 100 > churn.out 2>&1 || status=$?
check "x11-churn makes and destroys its windows ($(cat churn.out))" 0 $status
wait_until 60 read_all "$tops" ||
	fail "vantrel did not read all of the churn: $(top_levels) top-level windows, $tops before"
echo "# $wm: the churn and its reading took $(($(date +%s) - churn_started)) s"
check "vantrel is still running after 30000 windows" 0 "$(kill -0 $vantrel_pid 2>/dev/null; echo $?)"
start_target N 700 150 320 260
move_by N 30 20 "after 30000 windows, a new window follows a move exactly"
read -r l t r b <<< "$(rect N)"
drag N 3 $((r - 50)) $((b - 50)) 25 15 "$l $t $((r + 25)) $((b + 15))" \
	"after 30000 windows, a new window resized from near the bottom-right keeps its top-left"
read -r l t r b <<< "$(rect N)"
start_popup Q $((l + 100)) $((t + 60)) 120 80
drag N 1 $((l + 160)) $((t + 100)) -20 10 "$(shifted "$(rect N)" -20 10 -20 10)" \
	"after 30000 windows, a drag that starts on a new pop-up moves the window beneath it"
check "after 30000 windows, the new pop-up stays where it was" "$popup" "$(rect Q)"
kill $popup_pid $target_N
wait $popup_pid $target_N 2>/dev/null
move_by A -10 15 "after 30000 windows, the window from before them follows a move exactly"
check "vantrel is still running after those drags" 0 "$(kill -0 $vantrel_pid 2>/dev/null; echo $?)"

# Round trips to the server, counted between two sleeps by a preloaded
# counter: one a step over any window, with left Alt held and during a drag;
# more only in the first step (start-up) and the one that starts the drag.
if [ -n "${X11_ROUND_TRIPS:-}" ]; then
	stop_vantrel TERM 0 "vantrel ends before the counted one starts"
	LD_PRELOAD=$X11_ROUND_TRIPS "$vantrel" 2> trips.err &
	pid=$!
	wait_until 10 connected $pid
	read -r l t r b <<< "$(rect A)"
	read -r x y <<< "$(inner_centre A)"
	# (a key that starts nothing wakes a vantrel that waits, for a step there)
	for at in "$x $y" "$((l + 10)) $((t + 10))" "$((l + 60)) $((t - 8))" "1200 1000"; do
		xdo mousemove $at
		key down Control_L
		key up Control_L
		sleep 0.2
	done
	xdo mousemove "$x" "$y"
	key down Alt_L
	sleep 0.2
	move_by A 10 10 "a drag while the round trips are counted"
	key up Alt_L
	kill -TERM $pid
	wait $pid
	more=$(sed 's/^round trips per step: //; s/, /\n/g' trips.err | awk '$1 > 1 { n += $3 } END { print n + 0 }')
	check "every step but the first and the drag's start makes one round trip ($(cat trips.err))" \
		2 "$more"
	start_vantrel
fi

# Wake-ups while nothing can start, counted as the context switches of
# vantrel over 3 s: with no input, and with the pointer moving over a window
# and no key held. With raw key events it waits on the connection then, and
# wakes at most once a second; without them it polls, about 125 times a
# second, each a sleep and a round trip.
wiggle()
{
	local end=$(($(date +%s%N) + 3000000000)) i=0
	while [ "$(date +%s%N)" -lt $end ]; do
		i=$(((i + 1) % 40))
		xdotool mousemove $((x - 20 + i)) "$y"
	done
}
read -r x y <<< "$(inner_centre A)"
# (the last drag ended with the pointer where its release left it, which the
# engine sees only once the pointer moves: till then a gesture is under way)
xdo mousemove $((x + 1)) "$y"
xdo mousemove "$x" "$y"
sleep 0.5
for how in "sleep 3" wiggle; do
	s0=$(switches $vantrel_pid)
	$how
	s1=$(switches $vantrel_pid)
	n=$((s1 - s0))
	if [ -n "${VANTREL_PRELOAD:-}" ]; then
		[ $n -ge 300 ] && pass "without XInput2, vantrel polls: $n wake-ups in 3 s, $how" ||
			fail "without XInput2, vantrel should poll: $n wake-ups in 3 s, $how"
	else
		[ $n -le 3 ] && pass "no polling while nothing can start: $n wake-ups in 3 s, $how" ||
			fail "no polling while nothing can start: $n wake-ups in 3 s, $how"
	fi
done

# Left Alt pressed while a button has been down a while (vantrel waiting):
# the press alone starts the gesture, a move with the left button, a resize
# from the top-left with the right.
for button in 1 3; do
	read -r l t r b <<< "$(rect A)"
	read -r x y <<< "$(inner_centre A)"
	want=$(shifted "$(rect A)" 20 10 20 10)
	[ $button == 3 ] && x=$((l + 60)) y=$((t + 60)) want="$((l + 20)) $((t + 10)) $r $b"
	xdo mousemove "$x" "$y"
	xdo mousedown $button
	sleep 0.3
	key down Alt_L
	xdo mousemove $((x + 10)) $((y + 5))
	xdo mousemove $((x + 20)) $((y + 10))
	wait_until 5 rect_is A "$want"
	xdo mouseup $button
	key up Alt_L
	check "left Alt pressed with button $button already down drags from there" "$want" "$(rect A)"
done

# Left Alt or the left button let go and pressed again in the middle of a
# move: with the pointer still in between, the move goes on; with the
# pointer moved by 10 pixels, it ends there and the press starts a new one
# from where the pointer is. Either way the window ends 30 pixels right.
for case in "Alt_L 0" "Alt_L 10" "button 0" "button 10"; do
	read -r what gap <<< "$case"
	read -r x y <<< "$(inner_centre A)"
	before=$(rect A)
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 1
	sleep 0.1
	xdo mousemove $((x + 20)) "$y"
	wait_until 5 rect_is A "$(shifted "$before" 20 0 20 0)"
	if [ $what == Alt_L ]; then key up Alt_L; else xdo mouseup 1; fi
	[ $gap -gt 0 ] && xdo mousemove $((x + 20 + gap)) "$y"
	sleep 0.2
	if [ $what == Alt_L ]; then key down Alt_L; else xdo mousedown 1; fi
	xdo mousemove $((x + 20 + gap + 5)) "$y"
	xdo mousemove $((x + 30 + gap)) "$y"
	wait_until 5 rect_is A "$(shifted "$before" 30 0 30 0)"
	sleep 0.2
	xdo mouseup 1
	key up Alt_L
	check "$what let go and pressed again, the pointer moved by $gap between: the window moves 30" \
		"$(shifted "$before" 30 0 30 0)" "$(rect A)"
done

# Clients with an X border, and with a window gravity that makes a manager
# read the position of a configure request otherwise: no jump when the drag
# starts, the window moved by exactly the pointer's travel, at its first
# step too.
# The move also must take the window through the places of its steps only,
# not somewhere else for a moment; where a manager reads a request otherwise
# than vantrel assumes before its answer (doc/linux.md lists them), the first
# step does go elsewhere until that answer, and that check is left out.
IFS='|' read -r -a extras <<< "-border 5|-gravity static|-gravity southeast"
case $wm in
twm|evilwm|fvwm) steady= ;;
icewm|pekwm) steady="-border 5" ;;
mutter|muffin) steady="-border 5|-gravity static" ;;  # its now-and-then reading
*) steady="-border 5|-gravity static|-gravity southeast" ;;
esac
for extra in "${extras[@]}"; do
	start_target G 700 450 320 260 $extra
	before=$(rect G)
	: > G.path
	first_rect=$(shifted "$before" 10 6 10 6) first_what="$extra: the first step of a move lands exactly" \
		move_by G 30 20 "$extra: a move follows the pointer exactly"
	[[ "|$steady|" == *"|$extra|"* ]] &&
		check "$extra: a move takes the window through its steps' places only" "" "$(strays G "$before" 30 20)"
	read -r l t r b <<< "$(rect G)"
	first_rect="$((l - 6)) $((t - 10)) $r $b" first_what="$extra: the first step of a resize lands exactly" \
		drag G 3 $((l + 50)) $((t + 50)) -20 -30 "$((l - 20)) $((t - 30)) $r $b" \
		"$extra: a resize from the top-left keeps the bottom-right"
	kill $target_G
	wait $target_G 2>/dev/null
	rm -f G.rect
done

# A client with a minimum size and increments (xterm's character cells, say),
# resized past its minimum from each corner: the opposite corner stays, the
# size stays at or above the minimum, and it is always the base size (here
# the minimum) plus whole increments, on the way there too.
for corner in nw ne sw se; do
	start_target H 700 400 300 240 -min "150 120" -inc "10 20"
	read -r l t r b <<< "$(rect H)"
	case $corner in
	nw) x=$((l + 30)) y=$((t + 30)) dx=17 dy=13 ;;
	ne) x=$((r - 30)) y=$((t + 30)) dx=-17 dy=13 ;;
	sw) x=$((l + 30)) y=$((b - 30)) dx=17 dy=-13 ;;
	se) x=$((r - 30)) y=$((b - 30)) dx=-17 dy=-13 ;;
	esac
	for scale in 1 30; do
		gesture 3 Alt_L "$x" "$y" $((dx * scale)) $((dy * scale))
		sleep 0.3
		read -r l1 t1 r1 b1 <<< "$(rect H)"
		fixed=$(opposite $corner $l $t $r $b) now=$(opposite $corner $l1 $t1 $r1 $b1)
		w=$((r1 - l1)) h=$((b1 - t1))
		check "a resize by $scale x ($dx, $dy) from the $corner corner keeps the opposite one" "$fixed" "$now"
		check "the $corner resize by $scale x ($dx, $dy) keeps the minimum and whole increments" "1 1 0 0" \
			"$((w >= 150)) $((h >= 120)) $(((w - 150) % 10)) $(((h - 120) % 20))"
		read -r x y <<< "$(case $corner in nw) echo $((l1 + 30)) $((t1 + 30)) ;; ne) echo $((r1 - 30)) $((t1 + 30)) ;;
			sw) echo $((l1 + 30)) $((b1 - 30)) ;; se) echo $((r1 - 30)) $((b1 - 30)) ;; esac)"
	done
	kill $target_H
	wait $target_H 2>/dev/null
	rm -f H.rect
done

# A client that changes its size hints, or the extents of the shadow it
# draws, in the middle of a resize (xterm given another font, a GTK window
# that loses its shadow): the rest of the resize follows what it asks now.
# The target changes them on SIGUSR1 and tells so in N.hints once the server
# has them; the drag goes on, the key and the button held, and the corner
# opposite the pointer stays where it was before the gesture. With new hints
# the size keeps the new minimum and is the new base (the new minimum) plus
# whole new increments; with new extents the frame the user sees is what is
# placed, its moving corner exactly where the pointer says. A row: the kind
# (hints or shadow), the corner, the pointer's travel before the change and
# in all, the size the visible frame should have then, and the options.
hinted()
{
	[ "$(cat N.hints 2>/dev/null)" != "$1" ]
}
# placed_at "W H": the rectangle of that size with the fixed corner where it was
placed_at()
{
	local w h
	read -r w h <<< "$1"
	case $corner in
	nw) echo $((r - w)) $((b - h)) $r $b ;;
	ne) echo $l $((b - h)) $((l + w)) $b ;;
	sw) echo $((r - w)) $t $r $((t + h)) ;;
	se) echo $l $t $((l + w)) $((t + h)) ;;
	esac
}
while IFS='|' read -r -u 3 kind corner travel1 travel size1 size options; do
	eval "start_target N 700 400 $options"
	read -r l t r b <<< "$(rect N)"
	read -r dx1 dy1 <<< "$travel1"
	read -r dx dy <<< "$travel"
	read -r x y <<< "$(grab_near $corner $l $t $r $b)"
	fixed=$(opposite $corner $l $t $r $b)
	what="new $kind from the $corner corner"
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 3
	sleep 0.1
	xdo mousemove $((x + dx1 / 2)) $((y + dy1 / 2))
	xdo mousemove $((x + dx1)) $((y + dy1))
	expect_rect N "$(placed_at "$size1")" "$what: before the change the resize follows the first $kind"
	old=$(cat N.hints)
	kill -USR1 $target_N
	wait_until 5 hinted "$old" || fail "$what: the target did not change its $kind"
	xdo mousemove $((x + (dx1 + dx) / 2)) $((y + (dy1 + dy) / 2))
	xdo mousemove $((x + dx)) $((y + dy))
	wait_until 5 rect_is N "$(placed_at "$size")"
	for phase in held released; do
		if [ $phase == released ]; then
			xdo mouseup 3
			key up Alt_L
			sleep 0.6  # past the watch that follows a gesture
		fi
		read -r l1 t1 r1 b1 <<< "$(rect N)"
		now=$(opposite $corner $l1 $t1 $r1 $b1) moved=$(corner_at $corner $l1 $t1 $r1 $b1)
		check "$what, $phase: the opposite corner stays" "$fixed" "$now"
		if [ $kind == hints ]; then
			read -r mw mh iw ih rest < N.hints
			w=$((r1 - l1)) h=$((b1 - t1))
			echo "# $what, $phase: $w x $h"
			check "$what, $phase: the size keeps the new minimum and whole new increments" \
				"1 1 0 0" "$((w >= mw)) $((h >= mh)) $(((w - mw) % iw)) $(((h - mh) % ih))"
		else
			read -r l2 t2 r2 b2 <<< "$(placed_at "$size")"
			case $corner in nw) want="$l2 $t2" ;; ne) want="$r2 $t2" ;; sw) want="$l2 $b2" ;; se) want="$r2 $b2" ;; esac
			check "$what, $phase: the visible frame's moving corner follows the pointer" "$want" "$moved"
		fi
	done
	kill $target_N
	wait $target_N 2>/dev/null
	rm -f N.rect N.hints
done 3<<-'EOF'
	hints|nw|-17 -13|-60 -50|310 240|345 270|300 240 -min "150 120" -inc "10 20" -min2 "170 130" -inc2 "25 35"
	hints|sw|17 -13|200 -150|280 220|220 190|300 240 -min "150 120" -inc "10 20" -min2 "220 190" -inc2 "15 25"
	shadow|ne|20 -10|50 -30|340 270|370 290|400 300 -csd "60 20 10 30" -csd2 "30 40 20 10"
	shadow|se|20 10|50 30|340 270|370 290|400 300 -csd "60 20 10 30" -csd2 "30 40 20 10"
EOF

# A client that draws its own frame and a shadow around it inside its X
# window, as GTK does, telling the shadow's extents in _GTK_FRAME_EXTENTS:
# the corner is judged, and the window placed, on the frame the user sees.
# The drag starts left of the frame's middle, though right of the X window's.
start_target C 700 400 400 300 -csd "60 20 10 30"
move_by C 25 15 "a client-side decorated window follows a move exactly"
read -r l t r b <<< "$(rect C)"
drag C 3 $((l + 150)) $((t + 30)) -20 -10 "$((l - 20)) $((t - 10)) $r $b" \
	"a client-side decorated window resizes from the corner nearest on its visible frame"
kill $target_C
wait $target_C 2>/dev/null

# xterm, a real client with a sub-window and character-cell increments
if command -v xterm >/dev/null; then
	xterm -geometry 60x15+650+420 -title xterm-e2e &
	track $!
	xterm_rect()
	{
		xwininfo -name xterm-e2e 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
			/Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
			END { if (w) print x, y, x + w, y + h }'
	}
	xterm_is() { [ "$(xterm_rect)" == "$1" ]; }
	wait_until 10 test -n "$(xterm_rect)"
	sleep 0.5
	read -r l t r b <<< "$(xterm_rect)"
	gesture 1 Alt_L $(((l + r) / 2)) $(((t + b) / 2)) 30 20
	wait_until 5 xterm_is "$((l + 30)) $((t + 20)) $((r + 30)) $((b + 20))"
	check "xterm follows a move exactly" "$((l + 30)) $((t + 20)) $((r + 30)) $((b + 20))" "$(xterm_rect)"
	read -r l t r b <<< "$(xterm_rect)"
	gesture 3 Alt_L $((l + 20)) $((t + 20)) -23 -37
	sleep 0.3
	read -r l1 t1 r1 b1 <<< "$(xterm_rect)"
	check "xterm, resized from the top-left to whole cells, keeps its bottom-right" "$r $b" "$r1 $b1"
	if [ "$l1" -lt "$l" ] && [ "$t1" -lt "$t" ]; then
		pass "xterm grew up and left"
	else
		fail "xterm did not grow up and left: $l $t -> $l1 $t1"
	fi
fi

# a corner dragged past the opposite one: X has no window below 1 x 1
start_target E 700 450 300 250 -min "0 0"
read -r l t r b <<< "$(rect E)"
gesture 3 Alt_L $((r - 30)) $((b - 30)) -500 -400
sleep 0.3
read -r l t r b <<< "$(rect E)"
if [ $((r - l)) -ge 1 ] && [ $((r - l)) -le 1280 ] && [ $((b - t)) -ge 1 ] && [ $((b - t)) -le 1024 ]; then
	pass "a corner dragged past the opposite one leaves a window of 1 x 1 to the screen's size"
else
	fail "a corner dragged past the opposite one leaves $((r - l)) x $((b - t))"
fi
kill $target_E
wait $target_E 2>/dev/null

# Clients that ask for a shape (aspect limits, as a player of videos sets
# them), with a minimum, a base size or increments besides, resized from each
# corner: the width follows the pointer as far as its own hints let it, the
# height gives to the ratio (measured less the base size, where the client
# gives one), the width too where no whole height has it, and the corner
# opposite the dragged one stays exactly where it was. A row: the corner,
# the pointer's travel, the size that must come out, and the client's size
# and options.
aspect_resizes()
{
	local corner travel size options l t r b l1 t1 r1 b1 x y dx dy want
	while IFS='|' read -r -u 3 corner travel size options; do
		# NOTE: mutter, marco, muffin and icewm measure the ratio on the
		# whole size, base and all, against ICCCM. All four fit a client's
		# size by that reading when they map it, so that the rows' starting
		# sizes do not hold, and the first three fit every configure request
		# from another client by it too. The rows with a base size are left
		# out under them.
		case $wm in mutter|marco|muffin|icewm) [[ $options == *-base* || $options == *-inc* ]] && continue ;; esac
		eval "start_target S 300 300 $options"
		read -r l t r b <<< "$(rect S)"
		read -r dx dy <<< "$travel"
		check "aspect $options: the client starts at its size" "${options%% -*}" "$((r - l)) $((b - t))"
		read -r x y <<< "$(grab_near $corner $l $t $r $b)"
		want=$(placed_at "$size")
		drag S 3 "$x" "$y" "$dx" "$dy" "$want" \
			"aspect $options: a resize by ($dx, $dy) from the $corner corner comes to $size"
		read -r l1 t1 r1 b1 <<< "$(rect S)"
		check "aspect $options: the $corner resize keeps the opposite corner" \
			"$(opposite $corner $l $t $r $b)" "$(opposite $corner $l1 $t1 $r1 $b1)"
		kill $target_S
		wait $target_S 2>/dev/null
		rm -f S.rect S.hints
	done 3<<-'EOF'
		se|60 7|460 345|400 300 -aspect "4 3 4 3"
		nw|-60 -7|460 345|400 300 -aspect "4 3 4 3"
		ne|41 0|440 330|400 300 -aspect "4 3 4 3"
		nw|-40 0|440 330|400 300 -aspect "4 3 4 3"
		sw|-20 50|420 315|400 300 -aspect "4 3 4 3"
		se|0 60|400 300|400 300 -aspect "4 3 4 3"
		se|250 0|650 325|400 300 -aspect "1 1 2 1"
		sw|-10 150|410 410|400 300 -aspect "1 1 2 1"
		se|57 3|410 380|350 320 -min "150 120" -inc "10 20" -aspect "1 1 1 1"
		nw|-57 -3|410 380|350 320 -min "150 120" -inc "10 20" -aspect "1 1 1 1"
		ne|60 -10|520 385|460 340 -base "60 40" -aspect "4 3 4 3"
		sw|100 -20|250 250|300 300 -min "100 250" -aspect "1 1 1 1"
	EOF
	# a move leaves the size alone, even one off the ratio (as the client
	# was made, where no manager fits it)
	start_target S 300 300 401 300 -aspect "4 3 4 3"
	move_by S 30 20 "aspect: a move keeps the size of a client off its ratio"
	kill $target_S
	wait $target_S 2>/dev/null
	rm -f S.rect S.hints
}
aspect_resizes

# past_the_edge: a move that takes a window partly past the screen's right
# and bottom edges, from a grab point near its top-left corner, as a
# manager's own drag may take it. The window ends exactly where the pointer
# says, with an X border and with the gravities that make a manager read a
# request otherwise too; a manager that keeps a window on the screen whatever
# it is asked (the README lists them) has its figure recorded instead.
# NOTE: xfwm4, on a display of two screens as here, keeps the corner of a
# client within the size of the second screen (800 x 600, less 24), for its
# own drag and for every request alike; with one screen it lets a window go
# past the edges (tests/x11/apps.sh checks that with xterm).
past_the_edge()
{
	local extra l t r b x y dx dy want
	IFS='|' read -r -a extras <<< "|-border 5|-gravity static|-gravity southeast"
	for extra in "${extras[@]}"; do
		start_target F 500 400 320 260 $extra
		read -r l t r b <<< "$(rect F)"
		x=$((l + 50)) y=$((t + 50)) dx=$((1200 - l - 50)) dy=$((970 - t - 50))
		want=$(shifted "$(rect F)" $dx $dy $dx $dy)
		case $wm in
		mutter|marco|muffin|icewm|xfwm4)
			gesture 1 Alt_L $x $y $dx $dy
			sleep 0.5
			echo "# $wm ${extra:-plain}: a move by ($dx, $dy) past the screen's edges to [$want] ends at [$(rect F)]"
			;;
		*) drag F 1 $x $y $dx $dy "$want" "${extra:-plain}: a move partly past the screen's edges ends where the pointer says" ;;
		esac
		kill $target_F
		wait $target_F 2>/dev/null
		rm -f F.rect
	done
}
past_the_edge

# self_moving: a program that answers a press in its window by asking the
# manager for a move of its own (as Chromium's tab strip and GTK's header
# bars do), under a held left-Alt drag there. The manager's move would run
# beside the gesture by its own reckoning, from where the program says it
# began: the program asks "late", stopped from before its press until the
# gesture has placed the window for the pointer's first step, so that the
# manager's move begins a step ahead; or "first", vantrel stopped from
# before the press for a while, so that the gesture starts only after the
# manager's move has. The drag ends with the window 4 pixels past the
# screen's right edge (4 short of it where a manager keeps windows on the
# screen), where a manager's own move would snap to the edge or hold there;
# the window is wide, for its corner to stay within what xfwm4 allows here
# (see past_the_edge), and starts away from that area's edges, to which
# xfwm4's move snaps as it begins.
# Held, the window is where the pointer says after each step; it goes only
# through the places of the gesture's steps, never back; and after the
# release it stays. Where the manager goes on with the program's move, the
# figures are recorded instead, but for the last check.
self_moving()
{
	local how n=0 name x y l t r b edge dx dy step places last i woken beside= first_elsewhere=
	edge=4
	case $wm in mutter|marco|muffin|icewm) edge=-4 ;; esac
	# NOTE: icewm, fvwm and pekwm let a program's move go on whatever
	# _NET_WM_MOVERESIZE_CANCEL says, beside the gesture, which then leaves
	# the window where the pointer says only once the button is up; twm and
	# evilwm read a request otherwise than vantrel assumes until the first
	# one's answer (see the gravity cases above)
	case $wm in icewm|fvwm|pekwm) beside=1 ;; twm|evilwm) first_elsewhere=1 ;; esac
	for how in late first; do
		# (the last one goes once the next is there, so that the server
		# gives the next another id: a manager may take an id that comes
		# back for the window it was)
		n=$((n + 1)) name=S$n
		start_target $name 150 250 540 260 -selfmove 0
		[ $n -gt 1 ] && { kill $target_S1; wait $target_S1 2>/dev/null; }
		# NOTE: mutter and muffin may map a window where the last window
		# with its id was (the server gives a new program the ids of one
		# that has ended); it is put where it was asked to be
		id=$(xdotool search --name "^$name\$" | head -n 1)
		xdotool windowmove "$id" 150 250
		at_rest $name
		read -r x y <<< "$(inner_centre $name)"
		read -r l t r b <<< "$(rect $name)"
		xdo mousemove "$x" "$y"
		key down Alt_L
		if [ $how == late ]; then
			eval "kill -STOP \$target_$name"
			xdo mousedown 1
			sleep 0.1
			xdo mousemove $((x + 13)) $((y + 7))
			wait_until 5 client_at "$id" "$(shifted "$l $t $r $b" 13 7 13 7)"
			: > $name.path
			eval "kill -CONT \$target_$name"
		else
			kill -STOP $vantrel_pid
			xdo mousedown 1
			sleep 0.3
			: > $name.path
			woken=$(($(switches $vantrel_pid) + 2))
			kill -CONT $vantrel_pid
			# (a step or two, for the gesture to start where the press was)
			wait_until 5 test "$(switches $vantrel_pid)" -ge $woken
			sleep 0.05
			xdo mousemove $((x + 13)) $((y + 7))
		fi
		places="$l $t $r $b|$(shifted "$l $t $r $b" 13 7 13 7)"
		read -r l t r b <<< "$(shifted "$l $t $r $b" 13 7 13 7)"
		x=$((x + 13)) y=$((y + 7))
		wait_until 5 test -s $name.selfmove || fail "$how: the program did not ask for a move of its own"
		sleep 0.2
		if [ -n "$beside" ]; then
			echo "# $wm, $how: held still once the program has asked, the window is at [$(rect $name)] for [$l $t $r $b]"
		else
			expect_rect $name "$l $t $r $b" "$how: held still once the program has asked, the window is where the pointer says"
		fi
		# the rest of the way, in three steps, from where the gesture has it now
		dx=$((1280 + edge - r)) dy=30
		for i in 1 2 3; do
			step=$((dx * i / 3))
			last=$(shifted "$l $t $r $b" $step $((dy * i / 3)) $step $((dy * i / 3)))
			places="$places|$last"
			xdo mousemove $((x + step)) $((y + dy * i / 3))
			if [ -n "$beside" ]; then
				wait_until 1 rect_is $name "$last"
				echo "# $wm, $how: held after step $i, the window is at [$(rect $name)] for [$last]"
			else
				expect_rect $name "$last" "$how: held after step $i, the window is where the pointer says"
			fi
		done
		xdo mouseup 1
		key up Alt_L
		sleep 0.8
		check "$how: after the release the window stays where the gesture left it" "$last" "$(rect $name)"
		# NOTE: kwin puts the window where its move says as soon as it
		# begins it, before vantrel can cancel it: a program that asks with
		# the place of its press after the gesture has moved the window (a
		# GTK header bar, past its drag threshold) has it a step ahead for a
		# moment, until vantrel asks for its place again
		if [ -n "$beside" ] || [ -n "$first_elsewhere" ] || { [ $how == late ] && [ $wm == kwin_x11 ]; }; then
			echo "# $wm, $how: the places the window went through, not the gesture's: $(in_order $name "$places")"
			continue
		fi
		check "$how: the window went only through the places of the gesture's steps, in order" "" \
			"$(in_order $name "$places")"
	done
	kill $target_S2
	wait $target_S2 2>/dev/null
}
# client_at WINDOW ["L T R B"]: the window's rectangle, read from the server
# (its program may be stopped), or whether it is that
client_at()
{
	local now
	now=$(xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF }
		/Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF } /Height:/ { h = $NF }
		END { if (w) print x, y, x + w, y + h }')
	[ $# -ge 2 ] && { [ "$now" == "$2" ]; return; }
	echo "$now"
}
self_moving

# Alt_L moves to another keycode while vantrel runs (keycode 93 is free in
# Xvfb's keymap); then that key is left Alt, and the old one is not
alt=$("$X11_KEYS" code Alt_L)
xmodmap -e "remove mod1 = Alt_L" -e "keycode $alt = F13" -e "keycode 93 = Alt_L" -e "add mod1 = Alt_L"
sleep 0.2
read -r x y <<< "$(inner_centre A)"
before=$(rect A)
gesture 1 93 "$x" "$y" 20 20 A "$(shifted "$before" 20 20 20 20)"
check "after the keymap changes, the new left Alt moves" "$(shifted "$before" 20 20 20 20)" "$(rect A)"
for k in $alt Alt_R; do
	read -r x y <<< "$(inner_centre A)"
	before=$(rect A)
	gesture 1 $k "$x" "$y" 30 30
	sleep 0.3
	check "after the keymap changes, key $k moves nothing" "$before" "$(rect A)"
done
xmodmap -e "remove mod1 = Alt_L" -e "keycode 93 = NoSymbol" -e "keycode $alt = Alt_L Meta_L" -e "add mod1 = Alt_L"

# A left Alt press that comes while a step waits on the server's replies,
# which Xlib reads in with them: it is taken before vantrel sleeps, not at
# the next event, which may be long in coming (none comes here before the
# release, and the drag would not start). The step is made long by a pop-up
# of 1000 windows (a menu's items) mapped under the pointer just before the
# press, which it reads once; the drag begins once vantrel sleeps again.
# Counted over 33 drags. Only with raw key events and without a manager,
# whose events on a press would wake vantrel and hide a press taken late.
vantrel_busy()
{
	! in_loop $vantrel_pid
}
alt_during_replies()
{
	local i started=0 x y dx dy want
	start_target K 300 250 400 300
	for i in $(seq 33); do
		dx=$((i % 2 ? 20 : -20)) dy=$((i % 2 ? 10 : -10))
		read -r x y <<< "$(inner_centre K)"
		want=$(shifted "$(rect K)" $dx $dy $dx $dy)
		# (the pointer moves, so that the last drag has ended for vantrel)
		xdo mousemove $((x - 30)) $((y - 30))
		xdo mousemove "$x" "$y"
		wait_until 10 read_all - || fail "vantrel did not go back to sleep before drag $i"
		start_popup M $((x - 60)) $((y - 40)) 120 80 -children 500
		# (at once, where vantrel has woken for the pop-up)
		wait_until 2 vantrel_busy
		key down Alt_L
		wait_until 10 in_loop $vantrel_pid
		xdo mousedown 1
		xdo mousemove $((x + dx / 2)) $((y + dy / 2))
		xdo mousemove $((x + dx)) $((y + dy))
		wait_until 3 rect_is K "$want" && started=$((started + 1))
		xdo mouseup 1
		key up Alt_L
		kill $popup_pid
		wait $popup_pid 2>/dev/null
		rm -f M.rect
	done
	check "left Alt pressed while a step reads a new pop-up of 1000 windows: drags that start, of 33" \
		33 $started
	kill $target_K
	wait $target_K 2>/dev/null
}
[ "$wm" == none ] && [ -z "${VANTREL_PRELOAD:-}" ] && alt_during_replies

# A drag of the title bar that the manager makes itself, begun within half
# a second of a left-Alt gesture (in the watch after it): the press ends the
# watch, and the window follows that drag, held and let go, as it does with
# no gesture before it. That drag is made alone first, long after any
# gesture, to see where the manager takes the window (fluxbox and pekwm
# start their move at the first motion, not at the press), again until the
# window is there while held as after the release (mutter and muffin follow
# their first drags of a new window only at the release); the gesture then
# brings the window back to where the last of them began. With no title
# bar (no manager, evilwm) there is no such drag.
# NOTE: twm moves an outline with the server grabbed, so that xdotool's
# motions wait for a release that never comes; it is left out.
#
# title_drag X Y: a press there, then two motions, the button left held
title_drag()
{
	xdotool mousemove "$1" "$2" mousedown 1 sleep 0.05 mousemove $(($1 + 20)) $(($2 + 15)) \
		sleep 0.05 mousemove $(($1 + 40)) $(($2 + 30))
}
manager_drag_in_watch()
{
	local i start held released l0 t0 r0 b0 l t r b x y
	start_target W 420 330 360 260
	for i in 1 2 3 4; do
		start=$(rect W)
		read -r l0 t0 r0 b0 <<< "$start"
		sleep 0.6  # (past the watch after any gesture before)
		title_drag $((l0 + 100)) $((t0 - 8))
		at_rest W
		held=$(rect W)
		xdo mouseup 1
		at_rest W
		released=$(rect W)
		[ "$held" == "$released" ] && [ "$held" != "$start" ] && break
	done
	if [ "$held" == "$start" ] || [ "$held" != "$released" ]; then
		echo "# $wm: no drag of the title bar of its own that the window follows while held:" \
			"[$start] to [$held] held, [$released] let go"
	else
		read -r l t r b <<< "$released"
		read -r x y <<< "$(inner_centre W)"
		xdo mousemove "$x" "$y"
		key down Alt_L
		xdo mousedown 1
		sleep 0.1
		xdo mousemove $((x + (l0 - l) / 2)) $((y + (t0 - t) / 2))
		xdo mousemove $((x + l0 - l)) $((y + t0 - t))
		wait_until 5 rect_is W "$start"
		# the release, left Alt held, starts the watch; then Alt up, and at once the press
		xdotool mouseup 1
		sleep 0.05
		"$X11_KEYS" up Alt_L
		title_drag $((l0 + 100)) $((t0 - 8))
		wait_until 5 rect_is W "$held"
		check "the manager's own drag of the title bar just after a gesture: the window follows it, held" \
			"$held" "$(rect W)"
		xdo mouseup 1
		wait_until 5 rect_is W "$released"
		sleep 0.3
		check "the manager's own drag of the title bar just after a gesture: the window stays where it let go" \
			"$released" "$(rect W)"
	fi
	kill $target_W
	wait $target_W 2>/dev/null
}
case $wm in none|evilwm|twm) ;; *) manager_drag_in_watch ;; esac

check "nothing printed while running" "" "$(cat vantrel.out vantrel.err)"
stop_vantrel TERM 0 "SIGTERM ends vantrel with status 0"
start_vantrel -p 0
move_by A 20 -10 "-p 0 runs the loop and moves windows"
stop_vantrel TERM 0 "SIGTERM ends vantrel -p 0 with status 0"
start_vantrel -p 20
move_by A -20 10 "-p 20 runs the loop and moves windows"
stop_vantrel INT 0 "SIGINT ends vantrel with status 0"
start_vantrel -p 60000
stop_vantrel HUP 0 "SIGHUP ends vantrel with status 0, cutting a sleep of a minute short"

# A fast drag with a long interval: 500 one-pixel motions 1 ms apart, with
# -p 250. vantrel steps as the pointer moves, so the window goes through many
# of the places between (the target records each it sees): far more than the
# steps at the interval alone could place it in the time the drag took, one
# every 250 ms (under kwin_x11, where the target sees only some 40 to 100
# places a second, several times that still). Without XInput2 the steps come
# at the interval only.
fast_drag()
{
	local n=500 x y before want placed0 placed t0 ms most
	start_vantrel -p 250
	start_target F 100 300 400 300
	read -r x y <<< "$(inner_centre F)"
	before=$(rect F)
	want=$(shifted "$before" $((n + 1)) 0 $((n + 1)) 0)
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 1
	sleep 0.6  # for the step that starts the move, at the interval
	xdo mousemove $((x + 1)) "$y"
	expect_rect F "$(shifted "$before" 1 0 1 0)" "a move with -p 250 follows a first motion"
	placed0=$(wc -l < F.path)
	t0=$(date +%s%N)
	"$X11_KEYS" glide $n 1 0 1000
	wait_until 5 rect_is F "$want"
	ms=$((($(date +%s%N) - t0) / 1000000))
	placed=$(($(wc -l < F.path) - placed0))
	xdo mouseup 1
	key up Alt_L
	check "a fast drag with -p 250 ends where the pointer does" "$want" "$(rect F)"
	most=$((ms / 250 + 1))
	if [ -n "${VANTREL_PRELOAD:-}" ]; then
		[ $placed -le $most ] &&
			pass "without XInput2, a fast drag is stepped at the interval: $placed places in $ms ms" ||
			fail "without XInput2, a fast drag should be stepped at the interval: $placed places in $ms ms, more than $most"
	else
		[ $placed -ge $((3 * most)) ] &&
			pass "a fast drag with -p 250 is stepped as the pointer moves: $placed places in $ms ms" ||
			fail "a fast drag with -p 250 should be stepped as the pointer moves: $placed places in $ms ms, fewer than $((3 * most))"
	fi
	kill $target_F
	wait $target_F 2>/dev/null
	stop_vantrel TERM 0 "SIGTERM ends vantrel -p 250 after the fast drag"
}
fast_drag

# In a Wayland session (either variable says so) one line at the start tells
# what vantrel can reach, and it goes on; in an X11 session it says nothing.
wayland_line="vantrel: a Wayland session: only X11 programs' windows (through XWayland) can be moved"
for session in "XDG_SESSION_TYPE=wayland|$wayland_line" "WAYLAND_DISPLAY=wayland-0|$wayland_line" \
	"XDG_SESSION_TYPE=x11|" "WAYLAND_DISPLAY=|"; do
	env "${session%%|*}" LD_PRELOAD=${VANTREL_PRELOAD:-} "$vantrel" > vantrel.out 2> vantrel.err &
	vantrel_pid=$!
	track $vantrel_pid
	wait_until 10 connected $vantrel_pid || fail "${session%%|*}: vantrel did not connect"
	wait_until 10 in_loop $vantrel_pid || fail "${session%%|*}: vantrel did not reach its loop"
	move_by A 10 -10 "${session%%|*}: vantrel moves windows"
	check "${session%%|*}: what vantrel prints" "${session#*|}" "$(cat vantrel.out vantrel.err)"
	stop_vantrel TERM 0 "${session%%|*}: SIGTERM ends vantrel with status 0"
done

# The server's end stops reading just before vantrel writes its next request,
# with nothing for vantrel to read first: the write itself fails, and vantrel
# ends as for any lost display. An idle vantrel writes nothing until left Alt
# goes down, so the press (whose event still reaches it) makes it write.
hold_display relay "${DISPLAY#:}" || { echo "no display number to hold"; exit 1; }
DISPLAY=:$held_display start_vantrel
wait_until 10 in_loop $vantrel_pid || fail "vantrel on the relayed display did not reach its loop"
kill -USR1 $held_pid
sleep 0.1
key down Alt_L
key up Alt_L
if wait_until 5 vantrel_gone; then
	status=0; wait $vantrel_pid || status=$?
	check "a display lost in the middle of a write: status 1" 1 $status
	check "a display lost in the middle of a write: one line" \
		"vantrel: lost the connection to display :$held_display" "$(cat vantrel.err)"
else
	fail "vantrel did not end when the display stopped reading"
	kill -KILL $vantrel_pid
fi
kill $held_pid

# the server goes away under a running vantrel
start_vantrel
wait_until 10 in_loop $vantrel_pid || fail "vantrel did not reach its loop"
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
