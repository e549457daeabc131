#!/usr/bin/env bash
# What a Windows user downloads: made twice, the zip and the installer are the same bytes; the installer, run
# silently (/S) under Wine in a fresh Wine prefix, installs the program for this user with its Start-menu
# shortcut and its entry among the installed programs; the installed program, started with a console of its
# own as from the Start menu, writes the application in Documents; the uninstaller, silent too, takes all of
# the installation away again and leaves the application. Skips (77), saying why, where the Windows build or NSIS is missing.
# usage: tests/windows/installer_test.sh WINDOWS_BUILD
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
[ -f "$build/zhqapp.exe" ] || { echo "no zhqapp.exe in $build: the Windows build did not run"; exit 77; }
command -v makensis >/dev/null 2>&1 || { echo "no makensis: scripts/setup.sh installs nsis"; exit 77; }

scratch=$(mktemp -d)
# A home of the test's own: Wine links the prefix's Documents folder into it.
mkdir "$scratch/home"
export HOME=$scratch/home WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
trap 'wineserver --kill 2>/dev/null || true; rm -rf "$scratch"' EXIT
fail() { echo "installer_test: $*" >&2; exit 1; }

for made in first second; do
  bash "$source_dir/scripts/windows-dist.sh" "$build" "$scratch/$made" >/dev/null
done
for file in "$scratch"/first/*.zip "$scratch"/first/*-setup.exe; do
  cmp "$file" "$scratch/second/$(basename "$file")" || fail "$(basename "$file") is not the same bytes twice"
done
unzip -Z1 "$scratch"/first/*.zip | LC_ALL=C sort | tr '\n' ' ' | grep -qx \
  "zhqapp-[0-9.]*-windows-x64/LICENSE.txt zhqapp-[0-9.]*-windows-x64/README.txt zhqapp-[0-9.]*-windows-x64/SDL2.dll zhqapp-[0-9.]*-windows-x64/zhqapp.exe " ||
  fail "the zip holds $(unzip -Z1 "$scratch"/first/*.zip | tr '\n' ' ')"

wineboot --init >/dev/null 2>&1
wineserver --wait
user_folder=$WINEPREFIX/drive_c/users/$(id -un)
installed="$user_folder/AppData/Local/Programs/ZHQ Application"
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/ZHQ Application.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\net.zhq.zhqapp'

wine "$scratch"/first/*-setup.exe /S
wineserver --wait
for file in zhqapp.exe SDL2.dll README.txt LICENSE.txt Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer put no $file in $installed"
done
[ -f "$shortcut" ] || fail "the installer made no Start-menu shortcut"
wine reg query "$uninstall_key" /v DisplayName 2>/dev/null | grep -q 'ZHQ Application' ||
  fail "the installer listed no ZHQ Application among the installed programs"

# Started as the Start menu starts it (a console of its own), the program writes to the user's Documents.
mkdir "$scratch/run"
documents=$(readlink -f "$user_folder/Documents")
code=0
(cd "$scratch/run" && wine start /wait /unix "$installed/zhqapp.exe" --headless \
  --keys 'xNick{Enter}a{Enter}b{Enter}Jane{Enter}j@e.org{Enter}42{Enter}f{Enter}g{Enter}c{Enter}n{Enter}x{Enter}k' \
  </dev/null >stdout 2>stderr) || code=$?
[ "$code" = 0 ] || fail "the installed program ended with $code: $(cat "$scratch/run/stderr")"
[ -f "$documents/zhq96-AB.app" ] || fail "the installed program wrote no application in Documents ($documents)"
[ ! -e "$scratch/run/zhq96-AB.app" ] || fail "started from the Start menu, the program wrote where it was started"

wine "$installed/Uninstall.exe" /S
wineserver --wait
[ ! -e "$installed" ] || fail "the uninstaller left $(ls "$installed")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu shortcut"
if wine reg query "$uninstall_key" >/dev/null 2>&1; then fail "the uninstaller left its entry"; fi
[ -f "$documents/zhq96-AB.app" ] || fail "the uninstaller took the user's application"

echo "installer_test: the same bytes twice; installed, run and uninstalled silently"
