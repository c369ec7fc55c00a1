# Gestures and keys: what each gesture does to window A and what it
# delivers to it, the gestures that must do nothing, drags from the client,
# its sub-window and the title bar, swapped buttons, left Alt or a button
# pressed in an unusual order, a keymap that moves Alt_L, a press taken while
# a step reads replies, and the manager's own drag just after a gesture. A
# subject of tests/x11/e2e.sh, which sources it.

# events_alike: the events an Alt+drag delivers, before vantrel runs and with it
events_alike()
{
	local without
	vantrel_running && vantrel_down
	need_A
	without=$(delivered A)
	check "without vantrel, an Alt+drag delivers its presses, releases and key presses" "2 2 2" "$without"
	start_vantrel
	check "with vantrel running, an Alt+drag delivers the same events" "$without" "$(delivered A)"
}

# drags_from_parts: from the client window itself, the frame's title bar
# with either button, and with the buttons swapped
drags_from_parts()
{
	local l t r b x y
	read -r l t r b <<< "$(rect A)"
	drag A 1 $((l + 10)) $((t + 10)) 25 -15 "$((l + 25)) $((t - 15)) $((r + 25)) $((b - 15))" \
		"a drag from the client window itself moves it"
	# (muffin's own move, which a press on the title bar starts, grows the
	# window at each request: tests/lib/managers.sh, move_grows)
	if wm_has title_bar && ! wm_has move_grows; then
		read -r l t r b <<< "$(rect A)"
		drag A 1 $((l + 50)) $((t - 8)) -25 15 "$((l - 25)) $((t + 15)) $((r - 25)) $((b + 15))" \
			"a drag from the frame's title bar moves the client"
	fi
	if wm_has title_bar && ! wm_has right_moves; then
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

	# a drag held on the title bar: the window follows it before the button
	# goes up (a manager that took the press there might carry out no request
	# till then); where the manager's own move adds vantrel's requests to it
	# (title_move) the window is not where either says until the release
	if wm_has title_bar && ! wm_has title_move; then
		read -r l t r b <<< "$(rect A)"
		hold_drag A -20 10 "a drag held on the title bar has moved the client before the button goes up" \
			$((l + 60)) $((t - 8))
		xdo mouseup 1
		key up Alt_L
	fi
}

# presses_in_order: left Alt pressed while a button has been down a while
# (vantrel waiting): the press alone starts the gesture, a move with the left
# button, a resize from the top-left with the right. Then left Alt or the
# left button let go and pressed again in the middle of a move: with the
# pointer still in between, the move goes on; with the pointer moved by 10
# pixels, it ends there and the press starts a new one from where the
# pointer is. Either way the window ends 30 pixels right.
presses_in_order()
{
	local button l t r b x y want case what gap before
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
}

# keymap_change: Alt_L moves to another keycode while vantrel runs (keycode
# 93 is free in Xvfb's keymap); then that key is left Alt, and the old one
# is not
keymap_change()
{
	local alt x y before k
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
}

# alt_during_replies: a left Alt press that comes while a step waits on the
# server's replies, which Xlib reads in with them: it is taken before
# vantrel sleeps, not at the next event, which may be long in coming (none
# comes here before the release, and the drag would not start). The step is
# made long by a pop-up of 1000 windows (a menu's items) mapped under the
# pointer just before the press, which it reads once; the drag begins once
# vantrel sleeps again. Counted over 33 drags. Only with raw key events and
# without a manager, whose events on a press would wake vantrel and hide a
# press taken late.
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
		wait_until 5 rect_is K "$want" && started=$((started + 1))
		xdo mouseup 1
		key up Alt_L
		kill $popup_pid
		wait $popup_pid 2>/dev/null
		rm -f M.rect
	done
	check "left Alt pressed while a step reads a new pop-up of 1000 windows: drags that start, of 33" \
		33 $started
	stop_target K
}

# manager_drag_in_watch: a drag of the title bar that the manager makes
# itself, begun within half a second of a left-Alt gesture (in the watch
# after it): the press ends the watch, and the window follows that drag, held
# and let go, as it does with no gesture before it. That drag is made alone
# first, long after any gesture, to see where the manager takes the window
# (fluxbox and pekwm start their move at the first motion, not at the
# press), again until the window is there while held as after the release
# (mutter and muffin follow their first drags of a new window only at the
# release); the gesture then brings the window back to where the last of
# them began. Under a manager that moves an outline with the server grabbed
# (outline), xdotool's motions would wait for a release that never comes.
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
	stop_target W
}

events_alike
gestures A
drags_from_parts
presses_in_order
keymap_change
[ "$wm" == none ] && [ -z "${VANTREL_PRELOAD:-}" ] && alt_during_replies
wm_has title_bar && ! wm_has outline && manager_drag_in_watch
