#!/usr/bin/env bash
# Installs the package as a user would, on a bare Debian 12 root (debootstrap minbase, made once and reused
# from ROOTS/bare, copied afresh for each check), and checks it: apt pulls in the libraries the binary links
# and no other dependency; zhqapp --version; a whole headless application whose file is compared with the
# expected one; man zhqapp; desktop-file-validate on the installed entry; then apt-get remove and purge leave
# the root's files as they were. Skipped (exit 77) where debootstrap or root is missing.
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

# The root's files, less what apt and dpkg keep for themselves, and the packages installed.
files_list() {
    inside find / -xdev \( -path /proc -o -path /dev -o -path /sys -o -path /run -o -path /tmp -o -path /root \
        -o -path /var/log -o -path /var/cache/apt -o -path /var/lib/apt -o -path /var/lib/dpkg \
        -o -path /var/cache/debconf \) -prune -o -print | sort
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
needed=$(readelf -d <(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/bin/zhqapp) |
    sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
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

version=$(inside zhqapp --version) || fail "zhqapp --version failed"
[ "$version" = "zhqapp $(dpkg-deb -f "$deb" Version)" ] || fail "zhqapp --version says: $version"

# The whole form, with experience, details and qualifications at their longest; keys the fields refuse mixed in.
read -r -d '' keys <<'KEYS' || true
x
Zo{Up}{code 200}{Tab}{code 127}rrx{Backspace}o{Enter}1{Enter}a{Enter}{code 225}{F1}b{Enter}Ann Bee{Enter}
ann@bee.example{Enter}23{Enter}f{Enter}g{Enter}c{Enter}y{Enter}
Couriered for three groups, 1994 to 1996; ran a 2-node board {{BBS} & a #channel.{Enter}
I keep my word, answer mail on time and never miss a meeting. Modem: 28.8k, 3 ne
ts (EFnet too). Tested: 100% ~ it works."Quotes", 'ticks', `grave`, *stars* + |p
ipe|; [brackets] <angles> ^caret$ =eq? _under_score_ / back\slash\ done, all  ok
Numbers: 0123456789; symbols !@#$%^&*()-The end of my three hundred twenty chars{Enter}
k
KEYS
mkdir -p "$root/tmp/application"
printf '%s' "$keys" | tr -d '\n' >"$root/tmp/application.keys"
inside sh -c 'cd /tmp/application && zhqapp --headless --keys-file /tmp/application.keys' >/dev/null ||
    fail "the headless application run ended with code $?"
cmp "$root/tmp/application/zhq96-AB.app" "$here/../tests/data/form/zhq96-AB.app" ||
    fail "the application file differs from tests/data/form/zhq96-AB.app"

manual=$(inside env MANPAGER=cat MANWIDTH=80 man zhqapp 2>&1) || fail "man zhqapp failed: $manual"
grep -q "the ZHQ membership application, on a VGA PC of its own" <<<"$manual" || fail "man zhqapp shows no manual page: $manual"
inside desktop-file-validate /usr/share/applications/net.zhq.zhqapp.desktop ||
    fail "desktop-file-validate rejects the installed entry"
dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/metainfo/net.zhq.zhqapp.metainfo.xml \
    >"$root/tmp/net.zhq.zhqapp.metainfo.xml"
appstreamcli validate --no-net "$root/tmp/net.zhq.zhqapp.metainfo.xml" >/dev/null ||
    fail "appstreamcli rejects the installed metainfo"

# Removed, nothing of the package stays; purged with the libraries it pulled in, the root is as it was.
rm -rf "$root/tmp/application" "$root/tmp/application.keys"
inside apt-get remove -y -q zhqapp >/dev/null
left=$(dpkg-deb --fsys-tarfile "$deb" | tar -tf - | grep -v '/$' | sed 's|^\.||' |
    while read -r file; do [ ! -e "$root$file" ] || echo "$file"; done)
[ -z "$left" ] || fail "apt-get remove left $(echo $left)"
inside apt-get purge -y -q --autoremove zhqapp >/dev/null
packages_list >"$root/tmp/packages-after"
cmp -s "$root/tmp/packages-before" "$root/tmp/packages-after" ||
    fail "after the purge the packages differ: $(diff "$root/tmp/packages-before" "$root/tmp/packages-after" | tr '\n' ' ')"
files_list >"$root/tmp/files-after"
cmp -s "$root/tmp/files-before" "$root/tmp/files-after" ||
    fail "after the purge the root's files differ: $(diff "$root/tmp/files-before" "$root/tmp/files-after" | head -20 | tr '\n' ' ')"
echo "deb-install-check: installed, ran (--version, a whole application, man, the desktop entry), removed and purged without a trace"
