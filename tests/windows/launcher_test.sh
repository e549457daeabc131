#!/usr/bin/env bash
# zhqapp.exe and zhqappw.exe started by a windowed Windows program as Windows programs start them: with their
# streams on pipes (the output is there, whole, and the application in the folder it was started in), with no
# stream and no console (as the Start menu: a headless run still writes where it was started), in a prompt's
# console whose code page the program gives back, and with a key script fed through a Windows named pipe,
# whose end comes as a broken pipe; and what Windows reads of both exes before they run (their subsystem,
# manifest and version information). Skips (77), saying why, where the Windows build is missing.
# usage: tests/windows/launcher_test.sh WINDOWS_BUILD
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
[ -f "$build/zhqapp.exe" ] || { echo "no zhqapp.exe in $build: the Windows build did not run"; exit 77; }
[ -f "$build/zhq_launcher.exe" ] || { echo "no zhq_launcher.exe in $build"; exit 77; }

application='xNick{Enter}a{Enter}b{Enter}Jane{Enter}j@e.org{Enter}42{Enter}f{Enter}g{Enter}c{Enter}n{Enter}x{Enter}k'
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s' "$application" >"$scratch/script.keys"

# Each case: a name, the launcher's mode and its arguments, the program, its arguments (split at spaces), then
# what must hold afterwards in the folder it ran in (a shell condition).
cases=(
  "version into pipes|pipes --|zhqapp.exe|--version|[ \"\$(cat launched.stdout)\" = 'zhqapp 1.0' ] && [ \"\$(cat launched.code)\" = 0 ]"
  "windowed program's version into pipes|pipes --|zhqappw.exe|--version|[ \"\$(cat launched.stdout)\" = 'zhqapp 1.0' ]"
  "help into pipes, as Windows has it|pipes --|zhqapp.exe|--help|grep -q '130 for Ctrl+C' launched.stdout && grep -q 'Explorer, in Documents' launched.stdout && ! grep -q SIGTERM launched.stdout"
  "headless run into pipes|pipes --|zhqapp.exe|--headless --keys $application|[ -f zhq96-AB.app ] && [ \"\$(cat launched.code)\" = 0 ] && grep -q 'DCC your application' launched.stdout"
  # Wine gives the console program a console that takes nothing, where Windows would open one: the transcript
  # lost is then said with 4, as for any standard output that cannot be written; the application is written.
  "headless run with no stream|desktop --|zhqapp.exe|--headless --keys $application|[ -f zhq96-AB.app ] && grep -qx '[04]' launched.code"
  "windowed program's headless run with no stream|desktop --|zhqappw.exe|--headless --keys $application|[ -f zhq96-AB.app ] && [ \"\$(cat launched.code)\" = 0 ]"
  "console code page given back|code-page --|zhqapp.exe|--version|[ \"\$(cat launched.code-page)\" = '437 437' ] && [ \"\$(cat launched.code)\" = 0 ]"
  "key script through a named pipe|key-pipe $(windows_path "$scratch/script.keys") --|zhqapp.exe|--headless --keys-file @PIPE@|[ -f zhq96-AB.app ] && [ \"\$(cat launched.code)\" = 0 ]"
)

failed=0
# What Windows reads of each exe before it runs it: the subsystem (a console for the prompt's, none for the
# desktop's), the manifest's entries and the copyright of the version information.
for program in zhqapp.exe:'Windows CUI' zhqappw.exe:'Windows GUI'; do
  exe=$build/${program%%:*}
  manifest=$(wrestool -x --raw --type=24 "$exe" 2>/dev/null | tr -d '\r\n')
  for entry in '<requestedExecutionLevel level="asInvoker"' '<dpiAwareness[^>]*>PerMonitorV2<' \
    '<longPathAware[^>]*>true<' '<activeCodePage[^>]*>UTF-8<' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
    grep -q "$entry" <<<"$manifest" || { echo "NOT AS EXPECTED: ${program%%:*}'s manifest lacks $entry"; failed=1; }
  done
  # (grep reads to the end: with -q it would stop early, and pipefail would take the writer's SIGPIPE for a miss.)
  x86_64-w64-mingw32-objdump -p "$exe" | grep "^Subsystem.*(${program#*:})" >/dev/null ||
    { echo "NOT AS EXPECTED: ${program%%:*} is not a ${program#*:} program"; failed=1; }
  wrestool -x --raw --type=16 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr -d '\0' |
    grep -a 'LegalCopyright.*Copyright (c) [0-9]* The zhqapp developers' >/dev/null ||
    { echo "NOT AS EXPECTED: ${program%%:*} has no LegalCopyright"; failed=1; }
done
for entry in "${cases[@]}"; do
  IFS='|' read -r name launcher_arguments program arguments condition <<<"$entry"
  read -r -a launcher_argv <<<"$launcher_arguments"
  read -r -a argv <<<"$arguments"
  folder="$scratch/Façade Über-Ångström ½/$name"
  mkdir -p "$folder"
  launch=("$source_dir/scripts/wine-run.sh" "$build/wine-prefix" "$build/zhq_launcher.exe" "${launcher_argv[@]}"
    "$(windows_path "$build/$program")" "${argv[@]}")
  if [ "${launcher_argv[0]}" = code-page ]; then
    # A console as a prompt window's: Wine gives a console program one on a terminal, which script(1) makes.
    launch[2]=$build/zhq_console_launcher.exe
    (cd "$folder" && script -qec "$(printf '%q ' "${launch[@]}")" /dev/null </dev/null >/dev/null) || true
  else
    (cd "$folder" && "${launch[@]}" </dev/null >launcher.output 2>&1) || true
  fi
  if (cd "$folder" && eval "$condition") 2>/dev/null; then
    echo "as expected: $name"
  else
    echo "NOT AS EXPECTED: $name"
    for file in "$folder"/*; do echo "  $(basename "$file"): $(head -c 300 "$file" | tr '\r\n' '  ')"; done
    failed=1
  fi
done
exit $failed
