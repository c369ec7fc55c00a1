#!/bin/bash
# Runs inside the fresh root of fresh_root.sh, as its user, in the clone, with
# an empty home: the README's install, start, stop and uninstall commands for
# one package, each block exactly as the README gives it (as files in
# $README_BLOCKS), and what each must leave.
#   fresh_root_drive.sh tarball|deb
set -u
mode=$1
blocks=$README_BLOCKS
passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok - $mode: $*"; }
fail() { failed=$((failed + 1)); echo "FAILED - $mode: $*"; }
check() { if [ "$2" == "$3" ]; then pass "$1"; else fail "$1: expected [$2], got [$3]"; fi; }

# readme NAME: the README's commands NAME, run as they are typed, one after
# another, stopping at the first that fails; a question (apt's "Do you want
# to continue?") is answered yes, as the user who typed them would
readme()
{
	echo "# the README's commands \"$1\":"
	sed 's/^/#     /' "$blocks/$1"
	yes | sh -e "$blocks/$1" > /tmp/readme.out 2>&1
	local status=$?
	sed 's/^/#   | /' /tmp/readme.out
	return $status
}

# running: how many vantrel processes there are (this root has its own
# process ids, so the README's pkill reaches only those)
running() { pgrep -x vantrel | wc -l; }

gone_within_5s()
{
	local i
	for i in $(seq 50); do
		[ "$(running)" = 0 ] && return 0
		sleep 0.1
	done
	return 1
}

check "the home is empty before the install" "" "$(ls -A ~)"

Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> /tmp/displayfd > /tmp/xvfb.log 2>&1 &
for i in $(seq 100); do [ -s /tmp/displayfd ] && break; sleep 0.1; done
[ -s /tmp/displayfd ] || { fail "Xvfb did not start: $(cat /tmp/xvfb.log)"; exit 1; }
export DISPLAY=:$(cat /tmp/displayfd)

if [ "$mode" = tarball ]; then
	package=$(ls dist/*-Linux.tar.gz)
	files=$(tar tzf "$package" | grep -v '/$' | sed 's|^|'"$HOME"'/.local/|')
	readme "tarball install"
	check "the tarball's install commands: status 0" 0 $?
	# the profile that Debian gives a new account, read at sign-in
	. /etc/skel/.profile
	expected_vantrel=$HOME/.local/bin/vantrel
	autostart="tarball autostart"
	uninstall="tarball uninstall"
else
	package=$(ls dist/*.deb)
	files=$(dpkg-deb --contents "$package" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
	readme "deb install"
	check "the Debian package's install command: status 0" 0 $?
	check "dpkg has vantrel installed" "install ok installed" "$(dpkg-query -W -f '${Status}' vantrel 2>&1)"
	expected_vantrel=/usr/bin/vantrel
	autostart="deb autostart"
	uninstall="deb uninstall"
fi
missing=
for file in $files; do [ -f "$file" ] || missing="$missing $file"; done
check "after the install, each of the $(echo "$files" | wc -l) files of $(basename "$package") is in place" "" "$missing"
check "vantrel on the PATH is the installed one" "$expected_vantrel" "$(command -v vantrel)"

# in a terminal that then closes: the terminal's end hangs up its session,
# which ends a vantrel started in it with "vantrel &"
script -qec "sh -e $blocks/start" /dev/null > /tmp/start.out 2>&1
sed 's/^/#   | /' /tmp/start.out
sleep 1
check "started as the README says, vantrel runs on after its terminal closed" 1 "$(running)"

readme "$autostart"
check "the autostart commands: status 0" 0 $?
entry=$(echo "$files" | grep '/autostart/vantrel.desktop$')
if cmp -s "$entry" ~/.config/autostart/vantrel.desktop; then
	pass "the autostart entry is in ~/.config/autostart"
else
	fail "the autostart entry is not in ~/.config/autostart"
fi

readme stop
check "the stop command: status 0" 0 $?
if gone_within_5s; then pass "the stop command ends vantrel"; else fail "vantrel still runs after the stop command"; fi

readme "$uninstall"
check "the uninstall commands: status 0" 0 $?
left=
for file in $files; do [ -e "$file" ] && left="$left $file"; done
check "after the uninstall, none of the package's files is left" "" "$left"
[ "$mode" = deb ] && check "dpkg no longer has vantrel installed" "" \
	"$(dpkg-query -W -f '${Status}' vantrel 2>/dev/null | grep -v not-installed)"
check "after the uninstall, the home holds no file" "" "$(cd ~ && find . -mindepth 1 ! -type d)"
check "after the uninstall, the home holds nothing named vantrel" "" "$(cd ~ && find . -name '*vantrel*')"
echo "# left in the home: $(cd ~ && find . -mindepth 1 | sort | tr '\n' ' ')"

kill %1 2>/dev/null
echo "$passed passed, $failed failed"
[ $failed -eq 0 ] && [ $passed -gt 0 ]
