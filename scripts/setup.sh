#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks.
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xdotool x11-apps x11-utils libx11-dev libxfixes-dev openbox imagemagick bc
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# A desktop that installs updates by itself holds the package manager's locks meanwhile: wait for them, for a
# few minutes, rather than fail at once.
lock_wait_seconds=300
echo "setup: installing ${missing[*]}"
echo "setup: if another package manager is busy (automatic updates, say), this waits up to $((lock_wait_seconds / 60)) minutes"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@"; }

# apt-get waits for dpkg's lock by itself; "update" also takes the package lists' lock, for which it may not,
# so it is tried again while someone else holds that one.
waited=0
until output=$(apt_get update -q 2>&1); do
  if ! grep -q "Could not get lock" <<<"$output" || [ "$waited" -ge "$lock_wait_seconds" ]; then
    echo "$output" >&2
    exit 1
  fi
  [ "$waited" -eq 0 ] && echo "setup: waiting for the package lists, which another package manager holds"
  sleep 5
  waited=$((waited + 5))
done
echo "$output"
apt_get install -y -q --no-install-recommends "${missing[@]}"
