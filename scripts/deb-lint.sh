#!/usr/bin/env bash
# Debian's checkers on a package build: lintian on each .changes in DIR and the .deb files it lists, failing on
# any error or warning (information and pedantic notes are shown, not counted); and blhc on the build's log
# (the .build that build-deb.sh keeps), failing on any compile or link line without the hardening flags, the
# nested build of the build machine's make_icons in a cross build among them.
# usage: scripts/deb-lint.sh DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DIR" >&2; exit 2; }
shopt -s nullglob
changes=("$1"/*.changes)
debs=("$1"/*.deb)
if [ ${#changes[@]} -eq 0 ]; then
    echo "deb-lint: no .changes in $1: build the package first (make deb)" >&2
    exit 1
fi
root_option=()
[ "$(id -u)" -ne 0 ] || root_option=(--allow-root)
lintian "${root_option[@]}" --fail-on error,warning --display-info --pedantic --info "${changes[@]}" "${debs[@]}"
echo "deb-lint: no error, no warning in ${changes[*]##*/} ${debs[*]##*/}"
for log in "$1"/*.build; do
    arch=${log%.build}
    arch=${arch##*_}
    blhc --arch="$arch" "$log" || { echo "deb-lint: blhc finds build lines without the hardening flags in ${log##*/}" >&2; exit 1; }
    echo "deb-lint: blhc finds every build line hardened in ${log##*/}"
done
