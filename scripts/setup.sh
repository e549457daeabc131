#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and this machine lacks. With
# --packaging, also what the Debian package's targets need (make deb, make deb-check).
# usage: scripts/setup.sh [--packaging]
set -euo pipefail

packages=(
  g++ cmake make pkg-config
  libsdl2-dev libpng-dev libcli11-dev libwebp-dev
  # the terminal back-end's pictures, and its tests: tmux panes, pseudo-terminals from Python, ImageMagick's sixel
  libchafa-dev tmux python3
  libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  hyperfine  # what a capture costs (scripts/capture-cost.sh)
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-apps x11-utils libx11-dev libxfixes-dev openbox imagemagick bc
  # the validators of the installed desktop entry and AppStream metainfo
  appstream desktop-file-utils
  # the manual page rendered as a reader sees it (make check), also under faketime, and the formatting of
  # changed lines
  groff-base faketime clang-format-14
  # the close sweep (a signal at every moment, under gdb's Python) and the FAT disk of the fault table
  gdb dosfstools fusefat
  # the aarch64 port: cross compiler, emulator and the arm64 libraries its headless build links
  g++-aarch64-linux-gnu qemu-user-static libpng-dev:arm64 libmpfr-dev:arm64 libgtest-dev:arm64
  # the Windows port: cross compiler and resource compiler, dpkg-source for Debian's sources of SDL2, zlib and
  # libpng, Wine for its tests (64-bit only), stb's and CLI11's headers, NSIS and zip for what it ships, icotool
  # for its icon, unzip for its test
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64 dpkg-dev wine wine64 libstb-dev nsis zip
  icoutils unzip
)
if [ "${1:-}" = "--packaging" ]; then
  packages+=(
    # the package build, the arm64 one with its window, and Debian's checker
    build-essential debhelper dpkg-dev libsdl2-dev:arm64 libx11-dev:arm64 libstb-dev:arm64 libchafa-dev:arm64 lintian blhc
    # the checks of the installed package and of two builds: a bare root and diffoscope's report
    debootstrap diffoscope-minimal
  )
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  echo "setup: adding the arm64 architecture for the aarch64 port's libraries"
  $sudo dpkg --add-architecture arm64
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=()
for package in "${packages[@]}"; do
  installed "$package" || missing+=("$package")
done

# The web build and its tests: emscripten, Node and npm, chromium and firefox-esr for the page tests, stb's PNG
# writer. Node may be a build from outside Debian that brings its own npm and conflicts with Debian's npm
# package, so for these the commands are looked for, not the packages. Without them the rest still builds; the web tests skip.
web_missing=()
command -v emcc >/dev/null 2>&1 || web_missing+=(emscripten)
command -v node >/dev/null 2>&1 || web_missing+=(nodejs)
command -v npm >/dev/null 2>&1 || web_missing+=(npm)
command -v chromium >/dev/null 2>&1 || web_missing+=(chromium)
command -v firefox-esr >/dev/null 2>&1 || web_missing+=(firefox-esr)
installed libstb-dev || web_missing+=(libstb-dev)
# the site's files precompressed with brotli beside their gzip copies
command -v brotli >/dev/null 2>&1 || web_missing+=(brotli)

# A desktop that installs updates by itself holds the package manager's locks meanwhile: wait for them, for a
# few minutes, rather than fail at once.
lock_wait_seconds=300
export DEBIAN_FRONTEND=noninteractive
apt_get() { $sudo apt-get -o DPkg::Lock::Timeout="$lock_wait_seconds" "$@"; }

if [ ${#missing[@]} -gt 0 ] || [ ${#web_missing[@]} -gt 0 ]; then
  echo "setup: if another package manager is busy (automatic updates, say), this waits up to $((lock_wait_seconds / 60)) minutes"
  # apt-get waits for dpkg's lock by itself; "update" also takes the package lists' lock, for which it may
  # not, so it is tried again while someone else holds that one.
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
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "setup: installing ${web_missing[*]}"
  apt_get install -y -q --no-install-recommends "${web_missing[@]}" ||
    echo "setup: could not install ${web_missing[*]}; make web will not build and the web tests will skip"
fi

# The page tests drive chromium through npm's playwright-core and firefox-esr through puppeteer-core, neither
# of which downloads a browser of its own, and check the page with axe-core: the versions package-lock.json
# pins, ones that run on Debian 12's Node 18 as on later ones. An earlier pin left in node_modules is replaced.
web_tests=$(cd "$(dirname "$0")/../tests/platform/web" && pwd)
page_test_packages=(playwright-core puppeteer-core axe-core)
pinned_version() { sed -n "/\"node_modules\/$2\"/,/}/s/.*\"version\": \"\(.*\)\".*/\1/p" "$1"; }
installed_version() { sed -n 's/^  "version": "\(.*\)".*/\1/p' "$1" 2>/dev/null; }
stale=()
for package in "${page_test_packages[@]}"; do
  [ "$(installed_version "$web_tests/node_modules/$package/package.json")" = \
    "$(pinned_version "$web_tests/package-lock.json" "$package")" ] || stale+=("$package")
done
if command -v npm >/dev/null 2>&1 && [ ${#stale[@]} -gt 0 ]; then
  echo "setup: installing ${stale[*]} as package-lock.json pins them into tests/platform/web/node_modules"
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "setup: could not install ${stale[*]}; the page tests will skip"
fi
