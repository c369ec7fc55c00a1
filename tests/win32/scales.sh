#!/bin/bash
# End-to-end tests of vantrel.exe's own scale lookup in Wine, on two monitors
# of different scales: the primary at 96 DPI and, right of it, one at 144.
# Wine runs on an X server of the test's own with two outputs
# (tests/win32/screens.sh), with xdotool as the user's hands.
#   scales.sh BUILD_DIR     the mingw-w64 build tree (vantrel.exe, tests/win32/)
# Exits 77 (skipped) where Wine keeps no scale for each monitor (Wine 8).
# Start reading at "the tests" below; the helpers come first.
# NOTE: Wine 10 keeps a window of a program that is not DPI aware, such as
# target.exe, in 96-DPI pixels, and shows it at its monitor's scale counted
# from the screen's origin, not from the monitor's corner as Windows does: the
# monitor at 144 is at 853 to 1387 in those pixels, over the primary's right
# part. A window takes the scale of whichever of the two holds most of it
# there, so it takes 144 (and grows by half, its place times 1.5) while it is
# still mostly on the primary on screen, and a place that vantrel asks for
# that leaves its left before 1300 on screen has it on the primary again.
# Wine turns a placement in the monitors' pixels into the window's own as the
# placement is asked for, at the scale the window has then. So a placement
# that has Wine rescale the window must not be vantrel's: where target.exe's
# thread takes it before vantrel looks the scale up, vantrel sees the change
# in that step and places the window again at once at its new size under
# the pointer, which puts it back on the primary; where the thread takes it
# later, vantrel sees the change in its next step. That race is Wine's, as
# the place it leads to. So each drag takes a first step on the primary,
# then another program (drive.exe) places the window where the pointer would
# have put it, and Wine rescales it; the second step ends well inside the
# monitor at 144, where the window's place is stable, at edges that are
# multiples of 3, whole in Wine's 96-DPI pixels, so that its rounding moves
# nothing. Wine also finds no window under the pointer on that monitor
# (WindowFromPoint), so no drag begins there.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$build/e2e-scales
. "$here/../lib/e2e.sh"
. "$here/wine.sh"
. "$here/screens.sh"
started=$(date +%s)
trap screens_cleanup EXIT

# muldiv A B C: A * B / C rounded to the nearest, halves away from zero, as
# MulDiv does (for A, B, C >= 0)
muldiv()
{
	echo $((($1 * $2 + $3 / 2) / $3))
}

# size_is NAME "W H": the window's size in the monitors' pixels is that
size_is()
{
	local l t r b
	read -r l t r b <<< "$(wine "$drive" rect "$1" | tr -d '\r')"
	[ "$((r - l)) $((b - t))" == "$2" ]
}

# win_rect_is NAME "L T R B": the window's rectangle in the monitors' pixels
# (target.exe's own is in its 96-DPI pixels) is that
win_rect_is()
{
	[ "$(wine "$drive" rect "$1" | tr -d '\r')" == "$2" ]
}

# cross NAME X Y DX DY X1 Y1 X2 Y2: a left-Alt drag of a window of 400 by 300
# on the primary, grabbed at (X, Y), DX and DY from its top-left corner: a
# first step on the primary, by (6, 3); then another program places the
# window where the pointer at (X1, Y1) would have, where Wine rescales it;
# then a step to (X2, Y2) on the monitor at 144, where vantrel must keep the
# size that Wine gave it, 600 by 450, with the grabbed point under the
# pointer in proportion, held still, after a further step by (30, 15) and
# after the release
cross()
{
	local name=$1 x=$2 y=$3 dx=$4 dy=$5 x1=$6 y1=$7 x2=$8 y2=$9 l t want
	xdo mousemove "$x" "$y"
	key down Alt_L
	xdo mousedown 1
	xdo mousemove $((x + 6)) $((y + 3))
	l=$((x - dx + 6)) t=$((y - dy + 3))
	want="$l $t $((l + 400)) $((t + 300))"
	wait_until 5 win_rect_is "$name" "$want"
	check "$name: a first step on the primary moves the window by the pointer's travel" \
		"$want" "$(wine "$drive" rect "$name" | tr -d '\r')"
	wine "$drive" place "$name" $((x1 - dx)) $((y1 - dy)) 400 300
	wait_until 5 size_is "$name" "600 450"
	check "$name: Wine rescales the window to 600 by 450 as another program places it where it takes the scale of the monitor at 144" \
		"600 450" "$(wine "$drive" rect "$name" | tr -d '\r' | awk '{ print $3 - $1, $4 - $2 }')"
	echo "# $name placed for the pointer at ($x1, $y1): $(wine "$drive" rect "$name" | tr -d '\r')"
	l=$((x2 - $(muldiv "$dx" 600 400))) t=$((y2 - $(muldiv "$dy" 450 300)))
	want="$l $t $((l + 600)) $((t + 450))"
	xdo mousemove "$x2" "$y2"
	wait_until 5 win_rect_is "$name" "$want"
	check "$name: on the monitor at 144, the window keeps the size Wine gave it, with the point grabbed at ($dx, $dy) of 400 by 300 under the pointer in proportion" \
		"$want" "$(wine "$drive" rect "$name" | tr -d '\r')"
	sleep 0.3
	check "$name: held still, the window stays there" "$want" "$(wine "$drive" rect "$name" | tr -d '\r')"
	want=$(shifted "$want" 30 15 30 15)
	xdo mousemove $((x2 + 30)) $((y2 + 15))
	wait_until 5 win_rect_is "$name" "$want"
	check "$name: a further step there moves the window by the pointer's travel, at that size" \
		"$want" "$(wine "$drive" rect "$name" | tr -d '\r')"
	xdo mouseup 1
	key up Alt_L
	sleep 0.3
	check "$name: after the release, the window stays there" "$want" \
		"$(wine "$drive" rect "$name" | tr -d '\r')"
}

# ---- set-up ----

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
start_screens "1280x1024+0+0" "800x600+1280+0" ||
	{ echo "cannot start the X server with two outputs"; exit 1; }
wine_screens
wine_scale 0 96
status=$?
[ $status -eq 0 ] && { wine_scale 1 144; status=$?; }
if [ $status -eq 77 ]; then
	echo "skip - $(wine --version) gives every monitor the system's DPI, and keeps no scale for each"
	exit 77
fi
[ $status -eq 0 ] || { echo "cannot set the monitors' scales in Wine's display sources"; exit 1; }
echo "# $(wine --version) ready after $(($(date +%s) - started)) s"

# ---- the tests: what Wine sees ----

check "GetDpiForMonitor answers 96 for the primary and 144 for the monitor right of it" \
	"0 0 1280 1024 96|1280 0 2080 600 144" \
	"$(wine "$drive" scales | tr -d '\r' | sort -n | paste -sd'|')"
if ! read_origin; then
	fail "Windows reports the pointer where xdotool puts it, at two points 37 and 23 apart"
	finish
	exit
fi
check "the X root's origin is the primary's top-left corner" "0 0" "$((-origin_x)) $((-origin_y))"
[ "$origin_x $origin_y" == "0 0" ] || { finish; exit; }

# ---- the tests: windows moved from the primary onto the monitor at 144 ----

start_vantrel
start_target A 600 100 400 300 focus
check "A opens on the primary where it was asked" "600 100 1000 400" "$(wine "$drive" rect A | tr -d '\r')"
cross A 800 263 200 163 1200 280 1701 302
start_target B 500 50 400 300
check "B opens on the primary where it was asked" "500 50 900 350" "$(wine "$drive" rect B | tr -d '\r')"
cross B 550 110 50 60 1250 120 1476 150

stop_vantrel "vantrel quits after the drags across monitors of different scales"
check "nothing printed while running" "" "$(cat vantrel.out vantrel.err)"

echo "# the tests of the scales took $(($(date +%s) - started)) s"
finish
