#!/usr/bin/env bash
# Installs the package as a user would, on a bare Debian 12 root (debootstrap minbase, made once and reused
# from ROOTS/bare, copied afresh for each check), and checks it: apt pulls in the packages of the libraries
# the binary links and has no other dependency; the package's own test (zhqapp --version, a whole headless
# application compared with the expected file); man zhqapp; desktop-file-validate and appstreamcli on the
# installed entries; then apt-get remove, and apt-get purge after a second install, leave the root's files
# and packages as they were. Skipped (exit 77) where debootstrap or root is missing.
# usage: scripts/deb-install-check.sh DEB [ROOTS]
set -euo pipefail
export LC_ALL=C
[ $# -ge 1 ] || { echo "usage: $0 DEB [ROOTS]" >&2; exit 2; }
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
roots=${2:-$here/../build-deb/roots}
bare_root="$here/bare-debian-root.sh"
[ -f "$deb" ] || { echo "deb-install-check: no package $deb" >&2; exit 1; }

fail() { echo "deb-install-check: $*" >&2; exit 1; }

mkdir -p "$roots"
roots=$(realpath "$roots")
export BARE_ROOT_DEB_CACHE=${BARE_ROOT_DEB_CACHE:-/var/cache/apt/archives}
status=0
bash "$bare_root" make "$roots/bare" || status=$?
[ "$status" -eq 0 ] || exit "$status"  # 77, said by the script, where the root cannot be made here
root="$roots/install-check"
bash "$bare_root" copy "$roots/bare" "$root"
trap 'bash "$bare_root" remove "$root" || true' EXIT
inside() { bash "$bare_root" run "$root" "$@"; }

# What the check itself uses: man-db for man, desktop-file-utils for the entry. Installed before the first
# look, so they count as the root's own.
inside apt-get update -q >/dev/null
inside apt-get install -y -q --no-install-recommends man-db desktop-file-utils >/dev/null

# The root's files, less what apt and dpkg keep for themselves, man-db's cache of formatted pages (filled by
# running man, emptied by man-db's own daily job) and the backups (/etc/passwd- and the like) that adduser
# makes when a dependency (dbus) adds its system user, whom Debian keeps when that package goes.
files_list() {
    inside find / -xdev \( -path /proc -o -path /dev -o -path /sys -o -path /run -o -path /tmp -o -path /root \
        -o -path /var/log -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /var/cache/debconf -o -path /var/cache/man -o -path '/etc/*-' \) -prune -o -print | sort
}
packages_list() { inside dpkg-query -W -f '${binary:Package}\n' | sort; }
files_list >"$root/tmp/files-before"
packages_list >"$root/tmp/packages-before"

cp "$deb" "$root/tmp/"
name=${deb##*/}
inside apt-get install -y -q "/tmp/$name" >"$root/tmp/install.log" 2>&1 ||
    { cat "$root/tmp/install.log" >&2; fail "apt-get install ./$name failed"; }
packages_list >"$root/tmp/packages-installed"
pulled=$(comm -13 "$root/tmp/packages-before" "$root/tmp/packages-installed" | grep -v '^zhqapp$' || true)
echo "deb-install-check: apt-get install ./$name pulled in $(echo $pulled)"

# Exactly the runtime libraries: every package the binary's needed libraries come from is a dependency,
# and every dependency gives a library the binary needs.
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/zhqapp >"$root/tmp/zhqapp-of-the-package"
needed=$(readelf -d "$root/tmp/zhqapp-of-the-package" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || fail "the binary names no needed library"
# dpkg knows a library by the path its package ships, under /lib or /usr/lib, which ldd may name either way.
owner() {
    local path
    for path in "$1" "${1#/usr}" "/usr$1"; do
        inside dpkg-query -S "$path" 2>/dev/null | cut -d: -f1 && return 0
    done
    fail "no package owns $1 in the root"
}
linked=$(inside ldd /usr/bin/zhqapp)
library_packages=$(for library in $needed; do
    path=$(awk -v l="$library" '$1 == l { print $3 }' <<<"$linked")
    [ -n "$path" ] && [ "$path" != "not" ] || fail "$library is not found in the root: $linked"
    owner "$path"
done | sort -u)
dependencies=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*)//; s/[[:space:]]//g' | grep -v '^$' | sort -u)
[ "$library_packages" = "$dependencies" ] ||
    fail "the dependencies ($(echo $dependencies)) are not the packages of the linked libraries ($(echo $library_packages))"
for package in $dependencies; do
    grep -qx "$package\(:.*\)\?" "$root/tmp/packages-installed" || fail "the dependency $package is not installed"
done

# The package's own test (debian/tests, as autopkgtest runs it from the source tree): zhqapp --version and a
# whole headless application compared with tests/data/form/zhq96-AB.app.
source_root=$(cd "$here/.." && pwd)
mkdir -p "$root/tmp/source/debian/tests" "$root/tmp/source/tests/data/form" "$root/tmp/autopkgtest"
cp "$source_root/debian/tests/headless-application" "$root/tmp/source/debian/tests/"
cp "$source_root"/tests/data/form/zhq96-AB.* "$root/tmp/source/tests/data/form/"
inside sh -c 'cd /tmp/source && AUTOPKGTEST_TMP=/tmp/autopkgtest debian/tests/headless-application' ||
    fail "debian/tests/headless-application failed in the root"

manual=$(inside env MANPAGER=cat MANWIDTH=80 man zhqapp 2>&1) || fail "man zhqapp failed: $manual"
grep -q "the ZHQ membership application, on a VGA PC of its own" <<<"$manual" || fail "man zhqapp shows no manual page: $manual"
inside desktop-file-validate /usr/share/applications/net.zhq.zhqapp.desktop ||
    fail "desktop-file-validate rejects the installed entry"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/metainfo/net.zhq.zhqapp.metainfo.xml \
    >"$root/tmp/net.zhq.zhqapp.metainfo.xml"
appstreamcli validate --no-net "$root/tmp/net.zhq.zhqapp.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the installed metainfo"

# Removed, nothing of the package stays, and dpkg keeps nothing of it for a purge (it has no conffiles); with
# the libraries it pulled in removed too, the root is as it was. Installed again and purged, likewise.
as_before() {
    packages_list >"$root/tmp/packages-after"
    cmp -s "$root/tmp/packages-before" "$root/tmp/packages-after" ||
        fail "after $1 the packages differ: $(diff "$root/tmp/packages-before" "$root/tmp/packages-after" | tr '\n' ' ')"
    files_list >"$root/tmp/files-after"
    cmp -s "$root/tmp/files-before" "$root/tmp/files-after" ||
        fail "after $1 the root's files differ: $(diff "$root/tmp/files-before" "$root/tmp/files-after" | grep '^[<>]' | tr '\n' ' ')"
}
rm -rf "$root/tmp/source" "$root/tmp/autopkgtest"
inside apt-get remove -y -q zhqapp >/dev/null
left=$(dpkg-deb --fsys-tarfile "$deb" | tar -tf - | grep -v '/$' | sed 's|^\.||' |
    while read -r file; do [ ! -e "$root$file" ] || echo "$file"; done)
[ -z "$left" ] || fail "apt-get remove left $(echo $left)"
if state=$(inside dpkg-query -W -f '${db:Status-Abbrev}' zhqapp 2>/dev/null); then
    fail "after apt-get remove dpkg still keeps zhqapp ($state)"
fi
inside apt-get autoremove --purge -y -q >/dev/null
as_before "apt-get remove and autoremove"
inside apt-get install -y -q "/tmp/$name" >/dev/null 2>&1 || fail "apt-get install ./$name failed the second time"
inside apt-get purge --autoremove -y -q zhqapp >/dev/null
as_before "apt-get purge --autoremove"
echo "deb-install-check: installed, ran (--version, a whole application, man, the desktop entry and metainfo), removed and purged without a trace"
