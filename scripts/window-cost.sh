#!/usr/bin/env bash
# What the window costs, under Xvfb with openbox: how long after the launch the window is mapped and shows its
# first picture that is not black; the CPU that the program and the X server use while the intro animates,
# while it animates minimised or wholly covered by another window, and while the form waits for a key (percent of one core); and the program's
# peak memory and threads.
# Usage: scripts/window-cost.sh [zhqapp binary]   (default build/zhqapp)
# WINDOW_SIZE=WxH resizes the window first (default: the size it opens at); SCREEN=WxH is the X screen's size
# (default 1280x1024); ZHQAPP_ARGS="--fullscreen" and the like are given to the program; MEASURE_SECONDS=N;
# XVFB_DISPLAY=:N runs Xvfb there instead of on a free display it
# picks itself.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
binary=$(realpath "${1:-build/zhqapp}")
seconds=${MEASURE_SECONDS:-4}
scratch=$(mktemp -d)
app= xvfb= manager=
cleanup() {
  for pid in "$app" "$manager" "$xvfb"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

g++ -O2 -o "$scratch/first-picture" "$top/scripts/window-first-picture.cpp" -lX11

if [ -n "${XVFB_DISPLAY:-}" ]; then
  display=$XVFB_DISPLAY
  Xvfb "$display" -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
else
  # Xvfb writes the number of the display it took once it accepts clients.
  Xvfb -displayfd 3 -screen 0 "${SCREEN:-1280x1024}x24" -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.05; done
  display=":$(head -1 "$scratch/display")"
fi
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  manager=$!
  sleep 1
fi

# CPU ticks (user + system) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# The CPU of the program and of the X server over the measuring time.
cpu_percent() {
  local app_before xvfb_before app_after xvfb_after hz
  hz=$(getconf CLK_TCK)
  app_before=$(ticks "$app"); xvfb_before=$(ticks "$xvfb")
  sleep "$seconds"
  app_after=$(ticks "$app"); xvfb_after=$(ticks "$xvfb")
  echo "program $(echo "scale=1; 100 * ($app_after - $app_before) / ($hz * $seconds)" | bc) %," \
    "X server $(echo "scale=1; 100 * ($xvfb_after - $xvfb_before) / ($hz * $seconds)" | bc) %," \
    "together $(echo "scale=1; 100 * ($app_after - $app_before + $xvfb_after - $xvfb_before) / ($hz * $seconds)" | bc) % of a core"
}

cd "$scratch"
launch=$(date +%s%N)
"$scratch/first-picture" "$launch" >"$scratch/first" &
poller=$!
# shellcheck disable=SC2086  # the arguments, split as the caller wrote them
"$binary" ${ZHQAPP_ARGS:-} >/dev/null 2>&1 &
app=$!
wait "$poller" || { echo "the window showed nothing within 30 s" >&2; exit 1; }
cat "$scratch/first"
window=$(xdotool search --sync --onlyvisible --classname '^zhqapp$' | head -1)
echo "window: $(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}') on a ${SCREEN:-1280x1024} screen"
[ -n "${WINDOW_SIZE:-}" ] && xdotool windowsize --sync "$window" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}"
sleep 3  # the banner fades, the intro starts
echo "CPU while the intro animates: $(cpu_percent)"
if [ -n "$manager" ]; then
  xdotool windowminimize --sync "$window"
  sleep 0.5
  echo "CPU while the intro animates minimised: $(cpu_percent)"
  xdotool windowactivate --sync "$window" 2>/dev/null
  sleep 0.5
  if command -v xlogo >/dev/null; then
    xlogo -geometry "${SCREEN:-1280x1024}+0+0" 2>/dev/null &
    cover=$!
    sleep 1
    echo "CPU while the intro animates wholly covered by another window: $(cpu_percent)"
    kill "$cover"
    xdotool windowactivate --sync "$window" 2>/dev/null
    sleep 0.5
  fi
fi
xdotool key --window "$window" x
sleep 3  # the melts, then the form waits in the first field
echo "CPU while the form waits for a key: $(cpu_percent)"
status() { awk -v key="$1:" '$1 == key {print $2, $3}' "/proc/$app/status"; }
echo "peak memory (VmHWM): $(status VmHWM); threads: $(status Threads)"
