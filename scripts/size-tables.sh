#!/usr/bin/env bash
# BENCHMARKS.md's size tables, measured: builds the page (make web) and both Debian packages (make deb, and
# make deb ARCH=arm64), then writes what a browser downloads and what the packages hold between the
# "size-table" markers of BENCHMARKS.md, each table under a line naming the commit measured and the day.
# With --print, prints the tables instead. Takes JOBS (4); --no-build measures what the build trees hold.
# usage: scripts/size-tables.sh [--print] [--no-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
print=0
build=1
for argument in "$@"; do
  case $argument in
    --print) print=1 ;;
    --no-build) build=0 ;;
    *) echo "usage: $0 [--print] [--no-build]" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-4}
site=build-web/site
touch_icons="icon-180.png icon-192.png"  # fetched only where a device asks for a touch icon

if [ $build = 1 ]; then
  make --no-print-directory web JOBS="$jobs" >/dev/null
  for arch in amd64 arm64; do make --no-print-directory deb ARCH="$arch" DEB_JOBS="$jobs" >/dev/null; done
fi

if commit=$(git rev-parse --short=12 HEAD 2>/dev/null); then
  # BENCHMARKS.md itself is what this writes.
  git diff --quiet HEAD -- . ':(exclude)BENCHMARKS.md' 2>/dev/null || commit="$commit with changes not committed"
  measured="commit $commit"
else
  measured="a tree without git (version $(bash scripts/release-info.sh version))"
fi
stamp="Measured by \`scripts/size-tables.sh\` on $(date -u +%Y-%m-%d), $measured."

grouped() { sed ':a; s/\B[0-9]\{3\}\>/ &/; ta' <<<"$1"; }  # 509480 -> 509 480, as the tables write numbers
gzipped() { gzip -9 -n -c "$@" | wc -c; }

web_table() {
  [ -d "$site" ] || { echo "size-tables: no $site (make web makes it)" >&2; exit 1; }
  local file bytes zipped visit_bytes=0 visit_zipped=0 touch_bytes=0 touch_zipped=0
  echo "$stamp"
  echo
  echo '| file | bytes | gzip -9 |'
  echo '|---|---|---|'
  while IFS= read -r file; do
    bytes=$(stat -c %s "$site/$file")
    zipped=$(gzipped "$site/$file")
    if [[ " $touch_icons " == *" $file "* ]]; then
      touch_bytes=$((touch_bytes + bytes)); touch_zipped=$((touch_zipped + zipped))
    else
      visit_bytes=$((visit_bytes + bytes)); visit_zipped=$((visit_zipped + zipped))
      echo "| \`$file\` | $(grouped "$bytes") | $(grouped "$zipped") |"
    fi
  done < <(cd "$site" && find . -type f ! -name '*.gz' ! -name '*.br' -printf '%P\n' | LC_ALL=C sort)
  echo "| what every visit loads | $(grouped $visit_bytes) | $(grouped $visit_zipped) (target < 200 KB) |"
  echo "| $(sed 's/\([^ ]*\)/`\1`/g; s/ /, /g' <<<"$touch_icons") (touch icons) | $(grouped $touch_bytes) | $(grouped $touch_zipped) |"
}

package_table() {
  local version arch deb dbgsym row
  version=$(bash scripts/release-info.sh version)
  declare -A cells
  for arch in amd64 arm64; do
    deb=build-deb/$arch/zhqapp_${version}_$arch.deb
    dbgsym=build-deb/$arch/zhqapp-dbgsym_${version}_$arch.deb
    for file in "$deb" "$dbgsym"; do
      [ -f "$file" ] || { echo "size-tables: no $file (make deb ARCH=$arch makes it)" >&2; exit 1; }
    done
    cells[installed,$arch]="$(grouped "$(dpkg-deb -f "$deb" Installed-Size)") KiB"
    cells[binary,$arch]="$(grouped "$(dpkg-deb --fsys-tarfile "$deb" | tar -tvf - ./usr/bin/zhqapp | awk '{ print $3 }')") bytes"
    cells[deb,$arch]="$(grouped "$(stat -c %s "$deb")") bytes"
    cells[dbgsym_installed,$arch]="$(grouped "$(dpkg-deb -f "$dbgsym" Installed-Size)") KiB"
    cells[dbgsym_deb,$arch]="$(grouped "$(stat -c %s "$dbgsym")") bytes"
  done
  echo "$stamp"
  echo
  echo '| | amd64 | arm64 |'
  echo '|---|---|---|'
  for row in "installed:\`zhqapp\` installed" "binary:of which the stripped binary" \
             "deb:\`zhqapp_${version}_ARCH.deb\`" "dbgsym_installed:\`zhqapp-dbgsym\` installed (its debug information)" \
             "dbgsym_deb:\`zhqapp-dbgsym_${version}_ARCH.deb\`"; do
    echo "| ${row#*:} | ${cells[${row%%:*},amd64]} | ${cells[${row%%:*},arm64]} |"
  done
}

web=$(web_table)
package=$(package_table)
if [ $print = 1 ]; then
  printf '%s\n\n%s\n' "$web" "$package"
  exit 0
fi

# Each table replaces what stands between its two markers; the rest of BENCHMARKS.md is kept as it is.
replaced=$(mktemp BENCHMARKS.md.XXXXXX)
trap 'rm -f "$replaced"' EXIT
WEB=$web PACKAGE=$package awk '
  /^<!-- size-table (web|package) -->$/ { print; name = $3; print (name == "web" ? ENVIRON["WEB"] : ENVIRON["PACKAGE"]); skipping = 1; found[name] = 1; next }
  /^<!-- end of size-table -->$/ { skipping = 0 }
  !skipping { print }
  END { if (!found["web"] || !found["package"]) { print "size-tables: a size-table marker is missing in BENCHMARKS.md" > "/dev/stderr"; exit 1 } }
' BENCHMARKS.md > "$replaced"
chmod --reference=BENCHMARKS.md "$replaced"
mv "$replaced" BENCHMARKS.md
echo "size-tables: BENCHMARKS.md's tables written ($measured)"
