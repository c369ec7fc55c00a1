#!/bin/bash
# Checks the release packages that scripts/release left in DIST, as their
# users would take them: checksums, the .deb's contents, control data and
# lintian's verdict, the zip's and the tarball's contents, the links of the
# zip's own README.md, the Windows program's resources and imports, the
# manifest embedded in it, the Task Scheduler task file beside it, the manual
# page, and a program installed with cmake --install that runs.
#   check.sh DIST SOURCE_BUILD_DIR
set -u
export LC_ALL=C
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/e2e.sh"
. "$here/task.sh"
dist=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
own_home "$work"
cd "$dist" || exit 1

deb=vantrel_${version}_amd64.deb
zip=vantrel-$version-win64.zip
tgz=vantrel-$version-Linux.tar.gz
setup=vantrel-$version-win64-setup.exe
usage=$(printf '%s\n' "usage: ./vantrel [options]" "options:" \
	"-p <num>  set the polling interval (default 10)" \
	"-h        print this usage information and exit" "")

check "SHA256SUMS lists the four packages and they match" \
	"$tgz: OK $setup: OK $zip: OK $deb: OK" "$(sha256sum -c SHA256SUMS 2>&1 | sort | tr '\n' ' ' | sed 's/ $//')"

# ---- the Debian package ----
check "the .deb holds the program, the manual page, the autostart entry and the Debian documents" \
	"./usr/bin/vantrel ./usr/share/doc/vantrel/changelog.gz ./usr/share/doc/vantrel/copyright ./usr/share/man/man1/vantrel.1.gz ./usr/share/vantrel/autostart/vantrel.desktop" \
	"$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort | tr '\n' ' ' | sed 's/ $//')"
check "the .deb's files belong to root" "" "$(dpkg-deb --contents "$deb" | awk '$2 != "root/root"')"
check "the .deb is package vantrel at the project's version" "vantrel $version" \
	"$(dpkg-deb --field "$deb" Package) $(dpkg-deb --field "$deb" Version)"
check "nothing is installed into the system-wide autostart folder" "" \
	"$(dpkg-deb --contents "$deb" | grep -F 'etc/xdg/autostart')"
check "lintian reports no error or warning on the .deb" "" \
	"$(lintian --allow-root "$deb" 2>&1 | grep -E '^(E|W):')"
dpkg-deb -x "$deb" "$work/deb"
check "the .deb's program prints the usage text" "$usage" "$("$work/deb/usr/bin/vantrel" -h)"
check "the .deb's manual page is the project's" "$version" \
	"$(zcat "$work/deb/usr/share/man/man1/vantrel.1.gz" | sed -n 's/^\.TH .*"vantrel \([^"]*\)".*/\1/p')"

# ---- the tarball and the zip ----
check "the .tar.gz holds the program, the manual page, the autostart entry and the licence" \
	"bin/vantrel share/doc/vantrel/LICENSE share/man/man1/vantrel.1 share/vantrel/autostart/vantrel.desktop" \
	"$(tar tzf "$tgz" | grep -v '/$' | sort | tr '\n' ' ' | sed 's/ $//')"
check "the zip holds exactly vantrel.exe, vantrel-task.xml, README.md and LICENSE" \
	"LICENSE README.md vantrel-task.xml vantrel.exe" \
	"$(unzip -Z1 "$zip" | sort | tr '\n' ' ' | sed 's/ $//')"
unzip -q "$zip" -d "$work/zip"
# the zip's README.md is read where the zip was unpacked, with nothing beside it
if links=$(python3 "$here/../doc_links.py" --alone "$work/zip" README.md); then
	pass "the zip's README.md links only to itself and the zip's files"
else
	fail "the zip's README.md links only to itself and the zip's files: $links"
fi
check "the zip's README.md is its own text for Windows, at the project's version" "2" \
	"$(grep -c -e '^# vantrel for Windows' -e "^This is vantrel $version;" "$work/zip/README.md")"
exe=$work/zip/vantrel.exe
size=$(stat -c %s "$exe")
if [ "$size" -le 49152 ]; then pass "vantrel.exe is within 48 KiB ($size bytes)"; else fail "vantrel.exe is $size bytes"; fi
check "vantrel.exe is a windowed program" "(Windows GUI)" \
	"$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/^Subsystem/ { print $3, $4 }')"
check "vantrel.exe imports only the system's DLLs" "KERNEL32.dll USER32.dll msvcrt.dll" \
	"$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | sort | tr '\n' ' ' | sed 's/ $//')"
check "vantrel.exe has no link time stamp" "Thu Jan  1 00:00:00 1970" \
	"$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Time\/Date[[:space:]]*//p')"
strings=$(strings -el "$exe" | tr '\n' '|')
for field in "FileDescription|vantrel: Alt+drag to move and resize windows" "ProductName|vantrel" \
	"FileVersion|$version" "ProductVersion|$version" "OriginalFilename|vantrel.exe" \
	"LegalCopyright|Copyright (c) 2026 The vantrel developers (MIT License)"; do
	case "$strings" in
	*"|$field|"*) pass "vantrel.exe's version information has ${field%%|*}" ;;
	*) fail "vantrel.exe's version information lacks $field" ;;
	esac
done
check "vantrel.exe's manifest carries the version" "1" \
	"$(grep -c "name=\"vantrel\" version=\"$version.0\"" "$exe")"

# ---- the manifest embedded in vantrel.exe, as Windows reads it ----

# NOTE: Wine reports a per-monitor v2 manifest as per-monitor v1, so no run
# under Wine can tell whether the manifest is right; it is read from the
# program's own resources here.
check "vantrel.exe has one manifest, resource 1 of type 24" "--type=24 --name=1" \
	"$(wrestool -l --type=24 "$exe" | awk '{ print $1, $2 }' | paste -sd'|')"
wrestool -x --raw --type=24 --name=1 "$exe" > "$work/manifest.xml"
manifest_ns="a=urn:schemas-microsoft-com:asm.v1 v3=urn:schemas-microsoft-com:asm.v3
c=urn:schemas-microsoft-com:compatibility.v1 ws05=http://schemas.microsoft.com/SMI/2005/WindowsSettings
ws16=http://schemas.microsoft.com/SMI/2016/WindowsSettings"
if python3 "$here/xml-query.py" "$work/manifest.xml" >/dev/null; then
	pass "vantrel.exe's manifest is well-formed XML"
else
	fail "vantrel.exe's manifest is well-formed XML: $(python3 "$here/xml-query.py" "$work/manifest.xml" 2>&1)"
fi
privileges=a:assembly/v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel
settings=a:assembly/v3:application/v3:windowsSettings
while IFS='|' read -r what query expected; do
	# (the namespaces are split into words on purpose)
	check "vantrel.exe's manifest: $what" "$expected" \
		"$(python3 "$here/xml-query.py" "$work/manifest.xml" $manifest_ns "$query" | paste -sd'|')"
done <<EOF
it is an assembly manifest|a:assembly#|a:assembly
it runs as its invoker, asking for no elevation|$privileges@level|asInvoker
it asks for no access to other programs' input|$privileges@uiAccess|false
it is per-monitor DPI aware, version 2|$settings/ws16:dpiAwareness|PerMonitorV2
it is per-monitor DPI aware on Windows 8.1, which knows no dpiAwareness|$settings/ws05:dpiAware|true/pm
it supports Windows 10 and 11|a:assembly/c:compatibility/c:application/c:supportedOS@Id|{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}
EOF

# ---- the Task Scheduler task beside vantrel.exe ----

check_task "$work/zip/vantrel-task.xml" '%LOCALAPPDATA%\Programs\vantrel\vantrel.exe' "the zip's"
check "the zip's task file is ASCII, which reads alike in every code page" "" \
	"$(LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/zip/vantrel-task.xml")"

# ---- the manual page and cmake --install ----
man=$build/vantrel.1
check "groff finds nothing to warn about in the manual page" "" "$(groff -man -ww -z "$man" 2>&1)"
rendered=$(MANWIDTH=100 man -l "$man" 2>&1 | tr -s ' ')
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" SIGNALS ENVIRONMENT FILES BUGS "SEE ALSO"; do
	if grep -qx " *$section" <<< "$rendered"; then pass "the manual page has $section"; else fail "the manual page lacks $section"; fi
done
for text in "set the polling interval (default 10)" "print this usage information and exit"; do
	if grep -qF "$text" <<< "$rendered"; then pass "the manual page's options read \"$text\""; else fail "the manual page lacks \"$text\""; fi
done
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check "cmake --install gives a vantrel that prints the usage text" "$usage" "$("$work/prefix/bin/vantrel" -h)"
check "cmake --install installs the manual page" "yes" "$([ -s "$work/prefix/share/man/man1/vantrel.1" ] && echo yes)"
finish
