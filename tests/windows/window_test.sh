#!/usr/bin/env bash
# zhqapp.exe's window under Wine, on an Xvfb display of its own. zhqappw.exe, started as the Start menu starts
# it (no console, no stream), with the user's Documents in a folder named outside ASCII: its first picture
# shows, a whole application typed with xdotool is written in Documents, the title names it there, and the
# close button (Alt+F4, the same close command for Windows) ends the program once it has ended. zhqapp.exe,
# started in a folder named outside ASCII: Ctrl+C during the intro ends the run with 130, and the end of the
# session a headless run with 129. The trace says when the program waits for what. Skips (77), saying why,
# where the Windows build or a tool is missing.
# usage: tests/windows/window_test.sh "WINE-RUN PREFIX ZHQAPP.EXE"
set -euo pipefail
windows=$1
read -r wine_run prefix exe <<<"$windows"
build=$(dirname "$exe")
[ -f "$exe" ] || { echo "no zhqapp.exe at $exe: the Windows build did not run"; exit 77; }
[ -f "$build/zhq_launcher.exe" ] || { echo "no zhq_launcher.exe in $build: the Windows build did not run"; exit 77; }
for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "no $tool: scripts/setup.sh installs it"; exit 77; }
done

if [ -z "${ZHQ_IN_XVFB:-}" ]; then
  ZHQ_IN_XVFB=1 exec xvfb-run -a -s '-screen 0 1280x1024x24' bash "$0" "$@"
fi

work=$(mktemp -d)
program=
# The user's Documents folder, as Windows finds it: this prefix's own again when the test ends.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
set_documents() {
  WINEPREFIX=$prefix WINEDEBUG=-all wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "$1" /f >/dev/null
}
trap '[ -n "$program" ] && kill "$program" 2>/dev/null; set_documents "%USERPROFILE%\Documents" || true
  rm -rf "$work"' EXIT
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
documents="$work/Dökumente Ünïcode ½"
started="$work/Façade Über-Ångström ½"
mkdir "$documents" "$started"
"$wine_run" "$prefix" cmd /c exit  # the prefix made, before its registry is written
set_documents "$(windows_path "$documents")"
cd "$started"

fail() {
  echo "window_test: $*" >&2
  [ -f trace ] && grep -v "^\(dac\|retrace\|show\)" trace | tail -n 5 >&2
  exit 1
}

# wait_for SECONDS CONDITION...: true once the condition holds, false after the time.
wait_for() {
  local seconds=$1
  shift
  for ((tenth = 0; tenth < seconds * 10; ++tenth)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
trace_has() {
  local count
  count=$(grep -c "^$1" trace 2>/dev/null) || true
  [ "${count:-0}" -ge "$2" ]
}

"$wine_run" "$prefix" "$build/zhq_launcher.exe" desktop -- "$(windows_path "$build/zhqappw.exe")" \
  --trace "$(windows_path "$started/trace")" </dev/null >stdout 2>stderr &
program=$!
# Searched again and again rather than with --sync: a window of Wine's own that goes while xdotool looks at it
# ends that search with an X error.
find_window() { window=$(xdotool search --onlyvisible --name '^ZHQ Application' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 60 find_window || fail "no window came: $(cat stderr)"

# The first picture: the text screen, then the intro, drawn in the window and not black.
wait_for 60 trace_has 'mode 19' 1 || fail "the intro never started"
sleep 2
import -window "$window" first.png
brightest=$(convert first.png -colorspace gray -format '%[fx:maxima]' info:)
[ "$(echo "$brightest > 0.1" | bc)" = 1 ] || fail "the first picture is black"

xdotool windowfocus "$window" 2>/dev/null || true
sleep 1
xdotool key --delay 50 space
# The form empties the keyboard buffer when it starts, some 1.5 s after the intro ends; keys typed after that
# wait in the buffer (15 keys) until the form takes them, so a pause before each answer keeps it from filling.
# The trace cannot say when: it reaches the file a buffer at a time, and not while the form waits for a key.
sleep 5
answers=("tester" "a" "b" "Real Name" "me@example.org" "27" "m" "a" "n" "I like plasma")
for answer in "${answers[@]}"; do
  xdotool type --delay 50 "$answer"
  xdotool key --delay 50 Return
  sleep 2
done
# The closing line waits for a key; the program then ends, and the window keeps its last screen.
xdotool key --delay 50 x
wait_for 30 trace_has 'exit ' 1 || fail "the program did not end after the closing line"
sleep 1
kill -0 "$program" 2>/dev/null || fail "the window did not keep the last screen"
title=$(xdotool getwindowname "$window" 2>/dev/null || true)
[[ $title == *"Dökumente Ünïcode ½\zhq96-AB.app"* ]] || fail "the title does not name the file in Documents: $title"
xdotool key alt+F4

wait_for 30 bash -c "! kill -0 $program 2>/dev/null" || fail "the close button did not close the window"
wait "$program" || fail "the launcher failed: $(cat stderr launched.code)"
program=
[ "$(cat launched.code)" = 0 ] || fail "exit code $(cat launched.code)"
[ ! -e zhq96-AB.app ] || fail "started as from the Start menu, the program wrote where it was started"
for line in " NiCK: tester" " NaME: Real Name" "EMaiL: me@example.org" "  aGE: 27" "Qualifications:"; do
  grep -q "^$line"$'\r'"\$" "$documents/zhq96-AB.app" || fail "the application in Documents lacks \"$line\""
done

# Ctrl+C: Wine hands the console's control handler a SIGINT as Windows' CTRL_C_EVENT. The intro is cancelled
# as the close button cancels it, and the run ends with SIGINT's code.
rm -f trace
$windows --trace trace </dev/null >stdout 2>stderr &
program=$!
timeout 60 xdotool search --sync --onlyvisible --name '^ZHQ Application' >/dev/null || fail "no second window came"
wait_for 60 trace_has 'mode 19' 1 || fail "the second intro never started"
# The Windows program is the process Wine started for it: this run's own, among its children or itself.
target=
for pid in "$program" $(pgrep -P "$program" || true); do
  grep -q 'zhqapp[.]exe' "/proc/$pid/cmdline" 2>/dev/null && target=$pid
done
[ -n "$target" ] || fail "no zhqapp.exe to interrupt"
kill -INT "$target"
code=0
wait "$program" || code=$?
program=
[ "$code" = 130 ] || fail "Ctrl+C ended the run with $code, not 130: $(cat stderr)"
trace_has 'exit 130' 1 || fail "the program did not end the run itself after Ctrl+C"
# Logging off, as Wine's wineboot ends the session: the windows' WM_QUERYENDSESSION and WM_ENDSESSION, which
# a headless run hears too, close it as SIGHUP does (129). The run waits for its key script on a Windows named
# pipe that stays silent (a headless run's retraces are as fast as the machine).
mkdir "$work/logging off"
cd "$work/logging off"
"$wine_run" "$prefix" "$build/zhq_launcher.exe" held-key-pipe -- "$(windows_path "$exe")" --headless \
  --keys-file @PIPE@ </dev/null >launcher.output 2>&1 &
program=$!
sleep 3
kill -0 "$program" 2>/dev/null || fail "the headless run did not wait for its key script: $(cat launched.* 2>/dev/null)"
WINEPREFIX=$prefix WINEDEBUG=-all timeout 60 wineboot --end-session || fail "wineboot could not end the session"
wait_for 30 bash -c "! kill -0 $program 2>/dev/null" || fail "the end of the session did not end the run"
wait "$program" || true
program=
[ "$(cat launched.code)" = 129 ] || fail "logging off ended the run with $(cat launched.code), not 129"
echo "window_test: first picture, the application typed and written in Documents, the close button, Ctrl+C, logging off: as on Linux"
