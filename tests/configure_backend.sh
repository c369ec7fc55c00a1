#!/bin/sh
# A configure on Linux without Xlib's development files: it must stop and name
# the packages to install, not build the simulated desktop in silence; asked
# for by name, the simulated desktop still configures.
#   configure_backend.sh SOURCE_DIR WORK_DIR
# (CMAKE_DISABLE_FIND_PACKAGE_X11 makes find_package(X11) find nothing, as on
# a machine without libx11-dev)
set -u
source_dir=$1
work=$2/configure-backend
rm -rf "$work"
mkdir -p "$work"
status=0
if cmake -S "$source_dir" -B "$work/x11" -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DVANTREL_TESTS=OFF \
	> "$work/x11.log" 2>&1; then
	echo "not ok - without Xlib the configure went on"
	status=1
elif tr -s ' \n' '  ' < "$work/x11.log" | grep -qF 'sudo apt install libx11-dev libxi-dev'; then
	echo "ok - without Xlib the configure stops and names libx11-dev and libxi-dev"
else
	echo "not ok - without Xlib the configure failed without naming the packages:"
	cat "$work/x11.log"
	status=1
fi
if cmake -S "$source_dir" -B "$work/sim" -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON -DVANTREL_TESTS=OFF \
	-DVANTREL_BACKEND=sim > "$work/sim.log" 2>&1; then
	echo "ok - -DVANTREL_BACKEND=sim configures without Xlib"
else
	echo "not ok - -DVANTREL_BACKEND=sim does not configure without Xlib:"
	cat "$work/sim.log"
	status=1
fi
exit $status
