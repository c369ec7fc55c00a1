#!/bin/bash
# The native program under Valgrind's memcheck through scripted gestures in
# an Xvfb of its own: no invalid access, no leak, and what is still in use at
# exit (Xlib's own) the same after a short and a three times longer session.
#   memcheck.sh VANTREL X11_TARGET
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"

vantrel=$1
target=$2
export X11_KEYS=$(dirname "$target")/x11-keys
work=$(dirname "$vantrel")/memcheck-x11
trap stop_started EXIT

# session NAME GESTURES: runs vantrel under memcheck through that many
# rounds of a move and a resize; leaves the report in NAME.log
session()
{
	valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
		--errors-for-leak-kinds=definite,indirect --error-exitcode=42 \
		--log-file="$1.log" "$vantrel" &
	local pid=$! i x y status=0
	track $pid
	wait_until 30 connected $pid || { fail "$1: vantrel did not connect"; return; }
	for i in $(seq "$2"); do
		read -r x y <<< "$(inner_centre A)"
		gesture 1 Alt_L "$x" "$y" 20 10
		gesture 1 Alt_L $((x + 20)) $((y + 10)) -20 -10
		gesture 3 Alt_L $((x + 150)) $((y + 100)) 15 15
		gesture 3 Alt_L $((x + 165)) $((y + 115)) -15 -15
	done
	kill -TERM $pid
	wait_until 20 gone $pid || { fail "$1: vantrel did not end"; return; }
	wait $pid || status=$?
	check "$1: no memory error and no leak under memcheck" 0 $status
}

in_use()
{
	grep 'in use at exit' "$1.log" | sed 's/.*in use at exit: //'
}

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
start_xvfb || { echo "cannot start Xvfb"; exit 1; }
"$target" A 200 150 400 300 &
track $!
wait_until 10 test -s A.rect || { echo "target did not start"; exit 1; }

# the first session on a new server sees its keyboard mapping settle
session first 1
session short 2
session long 6
check "what is in use at exit does not grow with the steps" "$(in_use short)" "$(in_use long)"
echo "# in use at exit: $(in_use long)"
finish
