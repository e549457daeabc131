#!/usr/bin/env bash
# What the window costs, under Xvfb: the time from launch to the first shown frame, the CPU the process uses
# while the intro animates and while the form waits for a key (percent of one core), and its peak memory and
# threads.
# Usage: scripts/window-cost.sh [zhqapp binary]   (default build/zhqapp)
# WINDOW_SIZE=WxH resizes the window first (default: the size it opens at, 960x720); MEASURE_SECONDS=N.
set -euo pipefail
binary=$(realpath "${1:-build/zhqapp}")
seconds=${MEASURE_SECONDS:-4}
scratch=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display SDL_AUDIODRIVER=dummy

# CPU ticks (user + system) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_percent() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks "$app"); sleep "$seconds"; after=$(ticks "$app")
  echo "scale=1; 100 * ($after - $before) / ($hz * $seconds)" | bc
}
stop_app() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
}

cd "$scratch"
# The first run records its frames only to see when the first one is shown: writing a PNG for every frame
# costs more than the window, so the CPU is measured in a second run that records nothing.
start=$(date +%s.%N)
"$binary" --record frames >/dev/null 2>&1 &
app=$!
while [ ! -e frames/000001.png ]; do sleep 0.005; done
first=$(date +%s.%N)
echo "launch to first shown frame: $(echo "scale=0; 1000 * ($first - $start) / 1" | bc) ms (includes the banner's 1.2 s fade)"
stop_app

"$binary" >/dev/null 2>&1 &
app=$!
window=$(xdotool search --sync --onlyvisible --classname '^zhqapp$' | head -1)
[ -n "${WINDOW_SIZE:-}" ] && xdotool windowsize --sync "$window" "${WINDOW_SIZE%x*}" "${WINDOW_SIZE#*x}"
sleep 3  # the banner fades, the intro starts
echo "CPU while the intro animates: $(cpu_percent) % of a core"
xdotool key --window "$window" x
sleep 3  # the melts, then the form waits in the first field
echo "CPU while the form waits for a key: $(cpu_percent) % of a core"
status() { awk -v key="$1:" '$1 == key {print $2, $3}' "/proc/$app/status"; }
echo "peak memory (VmHWM): $(status VmHWM); threads: $(status Threads)"
