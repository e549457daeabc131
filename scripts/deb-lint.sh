#!/usr/bin/env bash
# Debian's checker on a package build: each .changes in DIR and the .deb files it lists. Fails on any error or
# warning; information and pedantic notes are shown, not counted.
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
