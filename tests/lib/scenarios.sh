# The scenarios that the end-to-end suite with the test's own client
# (tests/x11/e2e.sh) and the one with real programs (tests/x11/apps.sh) both
# run: a move past the screen's edges, and the held drag of a program that
# moves itself. Each works on a window NAME through rect, so on either kind
# of window; sourced by tests/lib/e2e.sh.

# screens: the number of screens of $DISPLAY
screens()
{
	xdpyinfo | awk '/^number of screens:/ { print $NF }'
}

# edges_kept: the manager keeps a window on the screen whatever it is asked,
# here (on a display of two screens, xfwm4 keeps it within the second's size)
edges_kept()
{
	wm_has keeps_on_screen || { wm_has second_screen && [ "$(screens)" -gt 1 ]; }
}

# past_edges NAME X Y DX DY WHAT: a left-Alt move from (X, Y) by (DX, DY)
# that takes the window partly past the screen's right and bottom edges, as a
# manager's own drag may take it. The window ends exactly where the pointer
# says; where the manager keeps windows on the screen (edges_kept), its
# figure is recorded instead.
past_edges()
{
	local before want
	before=$(rect "$1")
	want=$(shifted "$before" "$4" "$5" "$4" "$5")
	if edges_kept; then
		gesture 1 Alt_L "$2" "$3" "$4" "$5"
		sleep 0.5
		echo "# $wm, $6: a move by ($4, $5) past the screen's edges from [$before] to [$want] ends at [$(rect "$1")]"
	else
		drag "$1" 1 "$2" "$3" "$4" "$5" "$want" "$6: a move partly past the screen's edges ends where the pointer says"
	fi
}

# self_move_steps NAME X Y "L T R B" DX DY PLACES WHAT: the rest of a held
# left-Alt drag on a program that has asked the manager for a move of its
# own, left Alt and the left button held at (X, Y), where the window should
# be at "L T R B": three steps by (DX, DY) in all, after each of which the
# window is where the pointer says; the release, after which it stays; and
# NAME.path, the places the window went through, holds only PLACES ("P|P...")
# and the steps' places, in order. With held_figures set (a manager that lets
# the program's move go on beside the gesture) the held places are recorded,
# not checked; with path_figures set, the path is.
self_move_steps()
{
	local name=$1 x=$2 y=$3 l t r b dx=$5 dy=$6 places=$7 what=$8 i step last
	read -r l t r b <<< "$4"
	for i in 1 2 3; do
		step=$((dx * i / 3))
		last=$(shifted "$l $t $r $b" $step $((dy * i / 3)) $step $((dy * i / 3)))
		places="$places|$last"
		xdo mousemove $((x + step)) $((y + dy * i / 3))
		if [ -n "${held_figures:-}" ]; then
			wait_until 1 rect_is "$name" "$last"
			echo "# $wm, $what: held after step $i, the window is at [$(rect "$name")] for [$last]"
		else
			expect_rect "$name" "$last" "$what: held after step $i, the window is where the pointer says"
		fi
	done
	xdo mouseup 1
	key up Alt_L
	sleep 0.8
	check "$what: after the release the window stays where the gesture left it" "$last" "$(rect "$name")"
	if [ -n "${path_figures:-}" ]; then
		echo "# $wm, $what: the places the window went through, not the gesture's: $(in_order "$name" "$places")"
	else
		check "$what: the window went only through the places of the gesture's steps, in order" "" \
			"$(in_order "$name" "$places")"
	fi
}
