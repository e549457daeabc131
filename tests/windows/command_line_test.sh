#!/usr/bin/env bash
# zhqapp.exe under Wine against the native zhqapp, case by case: the same exit code, standard output, standard
# error and files written, for the command line's answers, its refusals and whole runs, a key file read from a
# pipe (a FIFO: under Wine /dev/stdin reads as empty), in a folder named outside ASCII too. (--help says what
# Windows has, and launcher_test.sh reads it.) Skips (77) when the Windows build is not there.
# usage: tests/windows/command_line_test.sh NATIVE_ZHQAPP "WINDOWS COMMAND"   (absolute paths)
set -euo pipefail
native=$1
windows=$2
[ -f "${windows##* }" ] || { echo "no zhqapp.exe at ${windows##* }: the Windows build did not run"; exit 77; }

# The questionnaire's answers, the initials A and B: written to zhq96-AB.app.
application='xNick{Enter}a{Enter}b{Enter}Jane~Q.~Public{Enter}jane@example.org{Enter}42{Enter}f{Enter}g{Enter}'
application+='c{Enter}y{Enter}A~board{Enter}Because.{Enter}k'
wide_folder='Façade~Über-Ångström'

# Each case: a name, what to prepare in the working folder (a shell snippet), then the arguments, split at
# spaces; a ~ in an argument is a space.
cases=(
  "version||--version"
  "unknown option||--bogus"
  "scale out of range||--scale 0"
  "script runs out||--headless --keys {wait~3}x"
  "bad key script||--headless --keys {nope}"
  "key file missing||--headless --keys-file absent.keys"
  "key file is a folder|mkdir folder.keys|--headless --keys-file folder.keys"
  "key file from a pipe|mkfifo keys.fifo; (timeout 60 sh -c 'printf \"%s\" \"\$0\" >keys.fifo' '${application//\~/ }'; rm keys.fifo) &|--headless --keys-file keys.fifo"
  "whole application||--headless --keys $application --trace trace --screen-dump screen"
  "application file read-only|touch zhq96-AB.app; chmod a-w zhq96-AB.app|--headless --keys $application"
  "trace in a missing folder||--headless --keys x --trace missing/trace"
  "screen dump is a folder|mkdir dump|--headless --keys x --screen-dump dump"
  "key file and outputs named outside ASCII|mkdir '${wide_folder//\~/ }'; printf '%s' '${application//\~/ }' >'${wide_folder//\~/ }/ключи.keys'|--headless --keys-file $wide_folder/ключи.keys --trace $wide_folder/трасса --screen-dump $wide_folder/экран"
)

scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT

# Both sides run in the same folder, so that a message naming a file names the same one; Windows' form of it
# (Z:\tmp\..., as Windows writes a path) is put back in POSIX's form.
run_case() {  # run_case SIDE COMMAND PREPARE ARGUMENTS: the run's outcome in $scratch/SIDE
  local side=$1 command=$2 prepare=$3
  shift 3
  local folder="$scratch/run/${wide_folder//\~/ } run"
  mkdir -p "$folder" "$scratch/$side"
  (cd "$folder" && eval "$prepare")
  local code=0
  # A program that never opens a FIFO's other end, or never ends, fails the case instead of holding the test.
  (cd "$folder" && timeout 120 $command "$@" </dev/null >"$scratch/$side/stdout" 2>"$scratch/$side/stderr") || code=$?
  echo "$code" >"$scratch/$side/exit-code"
  [ "$side" = native ] || sed -i 's|Z:\\|/|g; s|\\|/|g' "$scratch/$side/stderr"
  chmod -R u+w "$scratch/run"
  mv "$scratch/run" "$scratch/$side/work"
}

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name prepare arguments <<<"$entry"
  read -r -a argv <<<"$arguments"
  argv=("${argv[@]//\~/ }")
  rm -rf "$scratch/native" "$scratch/windows"
  run_case native "$native" "$prepare" "${argv[@]}"
  run_case windows "$windows" "$prepare" "${argv[@]}"
  if diff -r "$scratch/native" "$scratch/windows" >"$scratch/differences"; then
    echo "same: $name (exit code $(cat "$scratch/native/exit-code"))"
  else
    echo "DIFFERENT: $name"
    head -20 "$scratch/differences"
    failed=1
  fi
done
exit $failed
