#!/bin/bash
# A Debian 12 machine as a new user meets it, made with debootstrap (its
# minimal variant: no compiler, no X, none of the test kit) in WORK_DIR:
#  - a fresh clone of the source's HEAD there gets the README's release-only
#    set-up, `scripts/setup --release`, and nothing else, and then
#    `scripts/release` must run to the end and leave the four packages;
#  - the README's commands to install, start, stop and uninstall the
#    tarball, then the Debian package, are taken from the clone's README.md
#    (each block marked <!-- test: NAME -->) and run as written, by a user
#    with an empty home, in a root with process ids of its own, so that the
#    README's pkill meets only the vantrel started there
#    (fresh_root_drive.sh); after the Debian package's uninstall, nothing it
#    added is left anywhere in the root.
# Needs root (debootstrap, chroot, unshare) and Debian's archive, as the
# machine's own apt sources name it. Takes about 3 minutes, most of it the
# set-up's downloads.
#   fresh_root.sh SOURCE_DIR WORK_DIR
# Exits 77 (skipped) when not run as root or SOURCE_DIR is no git checkout.
set -u
export LC_ALL=C
source_dir=$(cd "$1" && pwd)
work=$(mkdir -p "$2" && cd "$2" && pwd)/fresh-root
here=$(cd "$(dirname "$0")" && pwd)
passed=0 failed=0
pass() { passed=$((passed + 1)); echo "ok - $*"; }
fail() { failed=$((failed + 1)); echo "FAILED - $*"; }
finish() { echo "$passed passed, $failed failed"; [ $failed -eq 0 ] && [ $passed -gt 0 ]; exit; }

[ "$(id -u)" = 0 ] || { echo "skip - a fresh root needs root"; exit 77; }
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=*
commit=$(git -C "$source_dir" rev-parse --verify -q HEAD) ||
	{ echo "skip - $source_dir is not a git checkout"; exit 77; }

root=$work/root
rm -rf "$work"
mkdir -p "$work"
log=$work/log

# in_root [--net] USER COMMAND: COMMAND by sh in the root, as USER, in the
# clone, with a clean environment and fresh /proc and /dev/pts, in process,
# mount and (but with --net) network namespaces of its own, so that all it
# starts ends with it
in_root()
{
	local net=--net
	[ "$1" = --net ] && { net=; shift; }
	local user=$1 home=/root
	[ "$user" = root ] || home=/home/$user
	unshare --mount --pid --fork $net --mount-proc="$root/proc" sh -c '
		mount -t devpts -o newinstance,ptmxmode=0666 devpts "$0/dev/pts" &&
		mount --bind "$0/dev/pts/ptmx" "$0/dev/ptmx" &&
		exec chroot --userspec="$1:$1" "$0" env -i HOME="$2" USER="$1" LOGNAME="$1" LANG=C.UTF-8 \
			PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
			README_BLOCKS=/tmp/readme sh -c "cd /src && $3"' "$root" "$user" "$home" "$2"
}

# ---- the root, the user and the clone ----
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' 'Codename: bookworm' \
	'Component: main' 2>/dev/null | head -n 1)
echo "# debootstrap --variant=minbase bookworm from ${mirror:-the default mirror}"
if debootstrap --variant=minbase bookworm "$root" $mirror > "$log" 2>&1; then
	pass "debootstrap made a minimal Debian 12 root"
else
	tail -n 20 "$log"; fail "debootstrap made no root"; finish
fi
chroot "$root" useradd -M -d /home/user -s /bin/bash user &&
	mkdir "$root/home/user" && chroot "$root" chown user:user /home/user &&
	git clone -q --no-checkout "$source_dir" "$root/src" && git -C "$root/src" checkout -q --detach "$commit" &&
	chroot "$root" chown -R user:user /src || { fail "cannot set up the user and the clone"; finish; }
echo "# a clone of $commit in the root's /src"
for tool in cmake c++ x86_64-w64-mingw32-g++ makensis dpkg-shlibdeps Xvfb; do
	chroot "$root" sh -c "command -v $tool" >/dev/null && fail "the fresh root already has $tool"
done

# ---- the release-only set-up, then the release ----
start=$(date +%s)
if in_root --net root "scripts/setup --release" >> "$log" 2>&1; then
	pass "scripts/setup --release in the fresh root ($(($(date +%s) - start)) s)"
else
	tail -n 20 "$log"; fail "scripts/setup --release in the fresh root"; finish
fi
if in_root user "scripts/release" > "$work/release.log" 2>&1; then
	pass "scripts/release after the release-only set-up runs to the end"
else
	tail -n 30 "$work/release.log"; fail "scripts/release after the release-only set-up"; finish
fi
version=$(sed -n 's/^project(vantrel VERSION \([0-9.]*\).*/\1/p' "$root/src/CMakeLists.txt")
sums=$(cd "$root/src/dist" && sha256sum -c SHA256SUMS 2>&1 | sort | tr '\n' ' ' | sed 's/ $//')
expected="vantrel-$version-Linux.tar.gz: OK vantrel-$version-win64-setup.exe: OK vantrel-$version-win64.zip: OK vantrel_${version}_amd64.deb: OK"
if [ "$sums" = "$expected" ]; then pass "it leaves the four packages in dist/, as SHA256SUMS lists them"
else fail "dist/ after the release: expected [$expected], got [$sums]"; fi

# ---- the README's commands ----
# what a desktop system has beside the minimal root and the set-up: sudo for
# the user, and pgrep and pkill
in_root --net root "apt-get install -y -q sudo procps" >> "$log" 2>&1 ||
	{ tail -n 20 "$log"; fail "cannot install sudo and procps in the root"; finish; }
echo "user ALL=(ALL) NOPASSWD: ALL" > "$root/etc/sudoers.d/user"
mkdir -p "$root/tmp/readme"
for name in "tarball install" "deb install" start "tarball autostart" "deb autostart" stop \
	"tarball uninstall" "deb uninstall"; do
	awk -v name="$name" -f "$root/src/tests/package/readme-block.awk" "$root/src/README.md" \
		> "$root/tmp/readme/$name"
	[ -s "$root/tmp/readme/$name" ] || fail "the README has no commands marked \"$name\""
done
chmod -R a+rX "$root/tmp/readme"

# what the root holds outside the clone, the homes and the scratch folders,
# but for the logs and apt's caches
snapshot()
{
	(cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./src -o -path ./home \
		-o -path ./tmp -o -path ./run -o -path ./var/log -o -path ./var/cache \) -prune -o -print) |
		sort > "$1"
}

in_root user "bash tests/package/fresh_root_drive.sh tarball" > "$work/tarball.log" 2>&1
cat "$work/tarball.log"
drive_passed=$(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$work/tarball.log")
[ -n "$drive_passed" ] && [ "${drive_passed#* }" = 0 ] && pass "the tarball's commands as the README gives them" ||
	fail "the tarball's commands as the README gives them"

rm -rf "$root/home/user" && mkdir "$root/home/user" && chroot "$root" chown user:user /home/user
snapshot "$work/before-deb"
in_root user "bash tests/package/fresh_root_drive.sh deb" > "$work/deb.log" 2>&1
cat "$work/deb.log"
drive_passed=$(sed -n 's/^\([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$work/deb.log")
[ -n "$drive_passed" ] && [ "${drive_passed#* }" = 0 ] && pass "the Debian package's commands as the README gives them" ||
	fail "the Debian package's commands as the README gives them"
snapshot "$work/after-deb"
added=$(comm -13 "$work/before-deb" "$work/after-deb" | tr '\n' ' ')
if [ -z "$added" ]; then pass "after the Debian package's uninstall, the root holds nothing it did not hold before"
else fail "after the Debian package's uninstall, the root holds what it did not: $added"; fi
echo "# the set-up's and the release's log: $log, $work/release.log"
finish
