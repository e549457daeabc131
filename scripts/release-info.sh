#!/usr/bin/env bash
# The release's version and date, from their one source: the newest entry of debian/changelog, which Debian's
# own tools read too (CMakeLists.txt reads the same lines). Needs neither git nor dpkg-dev.
# usage: scripts/release-info.sh version|epoch|day   (1.0; seconds since 1970; 2026-12-21)
set -euo pipefail
changelog=$(cd "$(dirname "$0")/.." && pwd)/debian/changelog
case ${1:-} in
  version) sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$changelog" ;;
  epoch | day)
    trailer=$(sed -n 's/^ -- .*>  \(.*\)$/\1/p' "$changelog" | head -1)
    if [ "$1" = epoch ]; then date -u -d "$trailer" +%s; else date -u -d "$trailer" +%F; fi ;;
  *) echo "usage: $0 version|epoch|day" >&2; exit 2 ;;
esac
