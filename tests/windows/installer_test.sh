#!/usr/bin/env bash
# What a Windows user downloads: made from the Windows build and again from a second, clean tree of the same
# sources at another path (its own SDL2, zlib and libpng too), the zip and the installer are the same bytes;
# the installer, run silently (/S) under Wine in a fresh Wine prefix whose user folder is named outside ASCII,
# installs the program for this user with its Start-menu shortcut to the windowed zhqappw.exe and its entry
# among the installed programs; the installed zhqapp.exe, started with a console of its own, runs a headless
# application where it was started; the uninstaller, silent too, takes all of the installation away again and
# leaves the application. Skips (77), saying why, where the Windows build or NSIS is missing.
# usage: tests/windows/installer_test.sh WINDOWS_BUILD [JOBS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
jobs=${2:-3}
[ -f "$build/zhqapp.exe" ] || { echo "no zhqapp.exe in $build: the Windows build did not run"; exit 77; }
[ -f "$build/zhq_launcher.exe" ] || { echo "no zhq_launcher.exe in $build: the Windows build did not run"; exit 77; }
command -v makensis >/dev/null 2>&1 || { echo "no makensis: scripts/setup.sh installs nsis"; exit 77; }

scratch=$(mktemp -d)
# A home of the test's own, named outside ASCII: Wine links the prefix's Documents folder into it.
home="$scratch/Jürgen Ça ½"
mkdir -p "$home/Documents"
export HOME=$home WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "installer_test: $*" >&2; exit 1; }

# One date for both, as a release has: the last commit's.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || echo 0)}
bash "$source_dir/scripts/windows-dist.sh" "$build" "$scratch/first" >/dev/null
second_tree="$scratch/another place/zhqapp"
bash "$source_dir/scripts/export-source.sh" "$second_tree"
bash "$second_tree/scripts/build-windows.sh" "$second_tree/build-windows" "$jobs" zhqapp zhqappw >"$scratch/second.log" 2>&1 ||
  { tail -20 "$scratch/second.log" >&2; fail "the second tree's Windows build failed"; }
bash "$second_tree/scripts/windows-dist.sh" "$second_tree/build-windows" "$scratch/second" >/dev/null
for file in "$scratch"/first/*.zip "$scratch"/first/*-setup.exe; do
  if ! cmp "$file" "$scratch/second/$(basename "$file")"; then
    stage=$(basename "$scratch"/first/zhqapp-*-windows-x64)
    for part in "$scratch/first/$stage"/*; do
      cmp -s "$part" "$scratch/second/$stage/$(basename "$part")" || echo "  $(basename "$part") differs" >&2
    done
    fail "$(basename "$file") is not the same bytes from two trees"
  fi
done
unzip -Z1 "$scratch"/first/*.zip | LC_ALL=C sort | tr '\n' ' ' | grep -qx \
  "\(zhqapp-[0-9.]*-windows-x64/\(LICENSE.txt\|README.txt\|SDL2.dll\|zhqapp.exe\|zhqappw.exe\) \)\{5\}" ||
  fail "the zip holds $(unzip -Z1 "$scratch"/first/*.zip | tr '\n' ' ')"

wineboot --init >/dev/null 2>&1
wineserver --wait
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
installed="$user_folder/AppData/Local/Programs/ZHQ Application"
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZHQ Application.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\net.zhq.zhqapp'

wine "$scratch"/first/*-setup.exe /S
wineserver --wait
for file in zhqapp.exe zhqappw.exe SDL2.dll README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in $installed"
done
[ -f "$shortcut" ] || fail "the installer made no Start-menu shortcut"
# The shortcut's target, as a shell link keeps it (in UTF-16 and in the ANSI code page).
{ iconv -f UTF-16LE -t UTF-8 "$shortcut" 2>/dev/null; cat "$shortcut"; } | grep -a 'zhqappw[.]exe' >/dev/null ||
  fail "the Start-menu shortcut does not start zhqappw.exe"
wine reg query "$uninstall_key" /v DisplayName 2>/dev/null | grep -q 'ZHQ Application' ||
  fail "the installer listed no ZHQ Application among the installed programs"

# A headless run, started as the Start menu starts a program (by a windowed one, with no stream: a console of
# its own), writes where it was started, as a prompt's run does; the Start menu's windowed run and its
# Documents are window_test.sh's.
mkdir "$scratch/run"
documents=$(readlink -f "$user_folder/Documents")
[ "$documents" = "$(readlink -f "$home/Documents")" ] || fail "Wine put the prefix's Documents in $documents"
code=0
installed_exe="Z:${installed//\//\\}\\zhqapp.exe"
(cd "$scratch/run" && wine "$build/zhq_launcher.exe" desktop -- "$installed_exe" --headless \
  --keys 'xNick{Enter}a{Enter}b{Enter}Jane{Enter}j@e.org{Enter}42{Enter}f{Enter}g{Enter}c{Enter}n{Enter}x{Enter}k' \
  </dev/null >stdout 2>stderr) || code=$?
# Wine gives the console program a console that takes nothing, where Windows would open one: the transcript
# lost is then said with 4, as for any standard output that cannot be written; the application is written.
[ "$code" = 0 ] && grep -qx '[04]' "$scratch/run/launched.code" 2>/dev/null ||
  fail "the installed program ended with $code, $(cat "$scratch/run/launched.code" 2>/dev/null): $(cat "$scratch/run/stderr")"
[ -f "$scratch/run/zhq96-AB.app" ] || fail "the installed program's headless run wrote no application where it was started"
[ ! -e "$documents/zhq96-AB.app" ] || fail "a headless run wrote its application in Documents"

wine "$installed/Uninstall.exe" /S
wineserver --wait
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstaller left its entry"; fi
[ -f "$scratch/run/zhq96-AB.app" ] || fail "the uninstaller took the user's application"

echo "installer_test: the same bytes from two trees; installed, run and uninstalled silently"
