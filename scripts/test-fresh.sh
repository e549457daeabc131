#!/usr/bin/env bash
# `make test` as a new user would run it: on a bare Debian 12 root made by bare-debian-root.sh, with the
# repository's committed HEAD cloned into it. Says its result in one line; exits 0 when make test passed, 1
# when it failed or the root could not be made, 77 (with one "skip:" line) where this machine cannot make a root.
#
#   scripts/test-fresh.sh          the committed HEAD, cloned with git
#   scripts/test-fresh.sh dist     the release tarball that make dist makes of the tree as it is, unpacked in a
#                                  root from which git is removed: make test, then make deb and make web
#
# Settings, all optional:
#   FRESH_DIR   where the roots go (default: build-fresh in the repository). The bare root, FRESH_DIR/base, is
#               made once and kept; each run copies it to FRESH_DIR/root, removed afterwards.
#   FRESH_KEEP  1 keeps FRESH_DIR/root after the run, to look into with `bare-debian-root.sh run`
#   JOBS        passed to make test inside (default 4)
#   BARE_ROOT_DEB_CACHE  see bare-debian-root.sh (default: this machine's /var/cache/apt/archives, so that apt
#               inside downloads only what this machine has not)
# make test's whole output goes to FRESH_DIR/make-test.log as well as to standard output.
set -uo pipefail
mode=${1:-clone}
case $mode in clone | dist) ;; *) echo "usage: $0 [dist]" >&2; exit 2 ;; esac

here=$(cd "$(dirname "$0")" && pwd)
repository=$(cd "$here/.." && pwd)
root_tool=$here/bare-debian-root.sh
fresh_dir=${FRESH_DIR:-$repository/build-fresh}
case "$fresh_dir" in /*) ;; *) fresh_dir=$PWD/$fresh_dir ;; esac
base=$fresh_dir/base
root=$fresh_dir/root
log=$fresh_dir/make-test.log
jobs=${JOBS:-4}
if [ -z "${BARE_ROOT_DEB_CACHE+set}" ] && [ -d /var/cache/apt/archives ]; then
  export BARE_ROOT_DEB_CACHE=/var/cache/apt/archives
fi

cleanup() {
  if [ "${FRESH_KEEP:-0}" = 1 ] && [ -d "$root" ]; then
    echo "test-fresh: the root is kept in $root"
  else
    "$root_tool" remove "$root" || echo "test-fresh: could not remove $root"
  fi
}

mkdir -p "$fresh_dir" || { echo "test-fresh: could not create $fresh_dir"; exit 1; }
"$root_tool" make "$base"
status=$?
[ "$status" -eq 77 ] && exit 77
[ "$status" -eq 0 ] || { echo "test-fresh: failed: the bare root could not be made"; exit 1; }
if [ "$mode" = dist ]; then
  bash "$here/make-dist.sh" "$fresh_dir/dist" >/dev/null || { echo "test-fresh: failed: make dist failed"; exit 1; }
  tarball=$(cd "$fresh_dir/dist" && ls zhqapp-*.tar.gz | head -1)
  short=$tarball
  commands="make test JOBS=$jobs && make deb DEB_JOBS=$jobs && make web JOBS=$jobs"
else
  commit=$(git -C "$repository" rev-parse --verify -q HEAD) || { echo "test-fresh: failed: $repository has no commit"; exit 1; }
  short="commit ${commit:0:12}"
  commands="make test JOBS=$jobs"
fi

child=
trap cleanup EXIT
# A signal ends the run inside too, and then the script, through the cleanup.
for signal in INT TERM HUP; do
  trap 'trap "" INT TERM HUP; [ -n "$child" ] && kill -TERM "$child" 2>/dev/null && wait "$child"; echo "test-fresh: interrupted"; exit 1' "$signal"
done
"$root_tool" copy "$base" "$root" || { echo "test-fresh: failed: the bare root could not be copied"; exit 1; }
if [ "$mode" = dist ]; then
  mkdir -p "$root/root/zhqapp" &&
    tar -xzf "$fresh_dir/dist/$tarball" -C "$root/root/zhqapp" --strip-components=1 &&
    "$root_tool" run "$root" dpkg --purge git >/dev/null ||
    { echo "test-fresh: failed: could not unpack $tarball into the root without git"; exit 1; }
elif ! git clone -q --no-local --no-checkout "$repository" "$root/root/zhqapp" ||
  ! git -C "$root/root/zhqapp" checkout -q --detach "$commit"; then
  echo "test-fresh: failed: could not clone $repository into the root"
  exit 1
fi
[ "$mode" = clone ] && ! git -C "$repository" diff --quiet HEAD 2>/dev/null &&
  echo "test-fresh: testing the $short; changes not committed are not in it"

echo "test-fresh: $commands in a bare Debian 12 root, $short (log: $log)"
started=$(date +%s)
"$root_tool" run "$root" /bin/sh -c "cd /root/zhqapp && $commands" > >(tee "$log") 2>&1 &
child=$!
wait "$child"
status=$?
child=
elapsed=$(($(date +%s) - started))
took="$((elapsed / 60))m$(printf '%02d' $((elapsed % 60)))s"
if [ "$status" -eq 0 ]; then
  echo "test-fresh: $commands passed on a bare Debian 12 in $took ($short)"
  exit 0
fi
# The last ctest summary and the tests it names as failed, or else make's last error.
summary=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1)
failed=$(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]\+[0-9]\+ - \(.*\) ([A-Za-z ]*)$/\1/p' "$log" |
  tr '\n' ' ' | sed 's/ $//')
[ -n "$failed" ] && summary="$summary: $failed"
[ -n "$summary" ] || summary=$(grep -E '^make(\[[0-9]+\])?: \*\*\*' "$log" | tail -1)
echo "test-fresh: $commands failed on a bare Debian 12 (exit $status) after $took ($short)${summary:+: $summary}; see $log"
exit 1
