#!/bin/bash
# Runs the X11 backend's test (backend_test.cpp) against an Xvfb of its own,
# under Valgrind's memcheck when asked, where a read of a value never set
# fails it.
#   backend.sh X11_BACKEND_TEST [memcheck]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"

program=$(realpath "$1")
work=$(dirname "$program")/backend-x11${2:+-$2}
trap stop_started EXIT
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
start_xvfb || { echo "cannot start Xvfb"; exit 1; }
if [ "${2:-}" == memcheck ]; then
	valgrind --tool=memcheck --error-exitcode=42 --track-origins=yes --log-file=memcheck.log "$program"
	status=$?
	[ $status -eq 42 ] && cat memcheck.log
	exit $status
fi
"$program"
