#!/usr/bin/env bash
# A bare Debian 12 root, as a new machine would be, to try the build and the tests on.
#
#   bare-debian-root.sh make ROOT          create ROOT, or reuse it when a complete one is there already:
#                                          debootstrap --variant=minbase --include=git,ca-certificates,make
#                                          bookworm, then this machine's apt sources, trusted certificates and
#                                          package-proxy settings (apt, npm, the environment's) copied in
#   bare-debian-root.sh copy BASE ROOT     ROOT as a fresh copy of the complete root BASE (ROOT replaced)
#   bare-debian-root.sh run ROOT CMD...    CMD inside `chroot ROOT` as root, with /proc, /dev, /dev/shm and
#                                          /dev/pts mounted; exits with CMD's exit code
#   bare-debian-root.sh remove ROOT        ROOT deleted (refused while anything is still mounted under it)
#
# Exit codes: CMD's own for run; 0 done; 1 failed; 2 wrong usage; 77 cannot be done on this machine (not
# root, or no debootstrap and apt-get cannot install it), said in one line starting "skip:".
#
# The mounts of run live in a mount namespace of their own and CMD in a process namespace of its own, so the
# mounts and whatever CMD left running go with CMD whatever way it ends, and several runs may share one root.
# A signal to run (INT, TERM, HUP) ends CMD and all it started with SIGTERM; run then exits with 128 + its
# number. CMD sees a small environment: PATH, HOME=/root, TERM, LANG=C.UTF-8, DEBIAN_FRONTEND=noninteractive
# and, where set here, the proxy and certificate-file variables. Settings, all optional:
#   BARE_ROOT_MIRROR     the Debian mirror for debootstrap (default: this machine's first Debian source,
#                        else http://deb.debian.org/debian)
#   BARE_ROOT_DEB_CACHE  a directory of .deb files (such as /var/cache/apt/archives) linked or copied into
#                        the root's apt cache by make and copy, so apt downloads less; apt checks every file's
#                        hash and fetches again whatever does not match
set -uo pipefail

program=$(basename "$0")
complete_mark=.bare-debian-root-complete

usage() {
  echo "usage: $program make ROOT | copy BASE ROOT | run ROOT CMD... | remove ROOT" >&2
  exit 2
}
fail() {
  echo "$program: $*" >&2
  exit 1
}
skip() {
  echo "skip: $*"
  exit 77
}

need_root_user() {
  [ "$(id -u)" -eq 0 ] || skip "$program needs root (for debootstrap, chroot and mount); run it as root or through sudo"
}

absolute() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s/%s\n' "$PWD" "$1" ;;
  esac
}

mounts_under() { findmnt -rn -o TARGET | awk -v root="$1" 'index($0, root "/") == 1 || $0 == root'; }

refuse_if_mounted() {
  local mounted
  mounted=$(mounts_under "$1")
  [ -z "$mounted" ] || fail "still mounted under $1: $(echo "$mounted" | tr '\n' ' ')"
}

host_mirror() {
  if [ -n "${BARE_ROOT_MIRROR:-}" ]; then
    printf '%s\n' "$BARE_ROOT_MIRROR"
    return
  fi
  local uri
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }')
  if [ -z "$uri" ]; then
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /\/debian\/?$/) { print $i; exit } }')
  fi
  printf '%s\n' "${uri:-http://deb.debian.org/debian}"
}

# The sources apt reads (not the ones switched off by another name) and the keyrings they are signed by.
copy_apt_sources() {
  local root=$1 file keyring
  if [ -f /etc/apt/sources.list ]; then cp /etc/apt/sources.list "$root/etc/apt/sources.list" || return 1; fi
  for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    cp "$file" "$root/etc/apt/sources.list.d/" || return 1
    for keyring in $(grep -hoE '(Signed-By:[[:space:]]*|signed-by=)/[^] ]+' "$file" | sed -E 's/^(Signed-By:[[:space:]]*|signed-by=)//'); do
      if [ -f "$keyring" ] && [ ! -e "$root$keyring" ]; then
        mkdir -p "$root$(dirname "$keyring")" && cp "$keyring" "$root$keyring" || return 1
      fi
    done
  done
  # A root from minbase has no sources.list.d entry of its own; debootstrap's sources.list may now repeat one.
  if [ -n "$(ls /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null)" ] &&
    [ ! -f /etc/apt/sources.list ]; then
    rm -f "$root/etc/apt/sources.list"
  fi
}

copy_package_settings() {
  local root=$1 file
  # apt's proxy and validity settings (a proxy or a snapshot mirror needs them)
  for file in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    [ -f "$file" ] || continue
    if grep -qiE 'Proxy|Check-Valid-Until' "$file"; then
      cp "$file" "$root$file" || return 1
    fi
  done
  # npm's global settings: registry, proxy, certificate file
  for file in /etc/npmrc /usr/etc/npmrc; do
    if [ -f "$file" ] && [ ! -L "$file" ]; then
      mkdir -p "$root$(dirname "$file")" && cp "$file" "$root$file" || return 1
    fi
  done
}

# Certificates this machine trusts beyond Debian's own, so downloads through an inspecting proxy work.
copy_certificates() {
  local root=$1
  if [ -d /usr/local/share/ca-certificates ] && [ -n "$(ls -A /usr/local/share/ca-certificates)" ]; then
    mkdir -p "$root/usr/local/share/ca-certificates" &&
      cp -r /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" || return 1
  fi
  run_inside "$root" update-ca-certificates >/dev/null
}

seed_deb_cache() {
  local root=$1 cache=${BARE_ROOT_DEB_CACHE:-}
  [ -n "$cache" ] || return 0
  [ -d "$cache" ] || fail "BARE_ROOT_DEB_CACHE=$cache is not a directory"
  local archives=$root/var/cache/apt/archives
  mkdir -p "$archives"
  find "$cache" -maxdepth 1 -name '*.deb' -type f -exec cp -l -n -t "$archives" {} + 2>/dev/null ||
    find "$cache" -maxdepth 1 -name '*.deb' -type f -exec cp -n -t "$archives" {} + ||
    fail "could not copy the packages of $cache into $archives"
}

make_root() {
  local root=$1
  if [ -f "$root/$complete_mark" ]; then
    echo "$program: reusing the complete root $root"
    return 0
  fi
  if ! command -v debootstrap >/dev/null 2>&1; then
    echo "$program: installing debootstrap"
    apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends debootstrap >/dev/null 2>&1 ||
      { apt-get update -q >/dev/null 2>&1 &&
        apt-get install -y -q -o DPkg::Lock::Timeout=300 --no-install-recommends debootstrap >/dev/null 2>&1; }
    command -v debootstrap >/dev/null 2>&1 || skip "no debootstrap on this machine, and apt-get could not install it"
  fi
  refuse_if_mounted "$root"
  if [ -e "$root" ]; then
    echo "$program: $root is incomplete; making it again"
    rm -rf --one-file-system "$root" || fail "could not remove the incomplete root $root"
  fi
  mkdir -p "$root" || fail "could not create $root"
  local mirror log=$root.debootstrap.log
  mirror=$(host_mirror)
  echo "$program: debootstrap bookworm from $mirror into $root (log: $log)"
  if ! debootstrap --variant=minbase --include=git,ca-certificates,make bookworm "$root" "$mirror" >"$log" 2>&1; then
    tail -5 "$log" >&2
    fail "debootstrap failed; see $log"
  fi
  copy_apt_sources "$root" || fail "could not copy the apt sources into $root"
  copy_package_settings "$root" || fail "could not copy the package settings into $root"
  copy_certificates "$root" || fail "could not install the trusted certificates into $root"
  run_inside "$root" apt-get clean || fail "apt-get clean failed inside $root"
  seed_deb_cache "$root"
  touch "$root/$complete_mark" || fail "could not mark $root complete"
  rm -f "$log"
  echo "$program: made $root"
}

copy_root() {
  local base=$1 root=$2
  [ -f "$base/$complete_mark" ] || fail "$base is not a complete root (make it first)"
  refuse_if_mounted "$root"
  if [ -e "$root" ]; then rm -rf --one-file-system "$root" || fail "could not remove the old $root"; fi
  mkdir -p "$(dirname "$root")" || fail "could not create the folder of $root"
  cp -a --reflink=auto "$base" "$root" || fail "could not copy $base to $root"
  seed_deb_cache "$root"
}

# In mount and process namespaces of its own: when the command ends, whatever it left running ends with it,
# and the mounts vanish with the last process.
run_inside() {
  local root=$1
  shift
  local environment=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
    TERM="${TERM:-dumb}" LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
  local name
  for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY \
    SSL_CERT_FILE SSL_CERT_DIR NODE_EXTRA_CA_CERTS GIT_SSL_CAINFO CURL_CA_BUNDLE; do
    if [ -n "${!name:-}" ]; then environment+=("$name=${!name}"); fi
  done
  ${replace_shell:+exec} unshare --mount --pid --fork --kill-child --propagation private -- /bin/sh -c '
    root=$1; shift
    mount -t proc proc "$root/proc" &&
    mount --bind /dev "$root/dev" &&
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm" &&
    mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$root/dev/pts" &&
    mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx" || { echo "could not mount inside $root" >&2; exit 1; }
    # The first process of the namespace: a signal from outside reaches it only through a trap, which passes
    # it on to every other process inside. The command runs in the background so that the trap runs at once.
    # SIGTERM, which nothing here ignores (a background job ignores SIGINT).
    trap "kill -TERM -1 2>/dev/null" TERM
    exec 3<&0
    chroot "$root" /usr/bin/env -i "$@" <&3 3<&- &
    command=$!
    exec 3<&-
    while :; do
      wait "$command"
      status=$?
      kill -0 "$command" 2>/dev/null || exit "$status"
    done
  ' run-inside "$root" "${environment[@]}" "$@"
}

run_root() {
  local root=$1
  shift
  [ $# -gt 0 ] || usage
  [ -f "$root/$complete_mark" ] || fail "$root is not a complete root (make it first)"
  command -v unshare >/dev/null 2>&1 || skip "no unshare on this machine (util-linux)"
  # A signal to this script ends the command and all it started: unshare passes no signal on, so SIGTERM goes
  # to the first process of the namespace, unshare's child, which passes it on. Otherwise the command's exit
  # code is passed on.
  local child status received=
  exec 3<&0
  replace_shell=1 run_inside "$root" "$@" <&3 3<&- &
  child=$!
  exec 3<&-
  pass_on() {
    received=$1
    kill -TERM $(cat "/proc/$child/task/$child/children" 2>/dev/null) 2>/dev/null
  }
  trap 'pass_on 2' INT
  trap 'pass_on 15' TERM
  trap 'pass_on 1' HUP
  while :; do
    wait "$child" 2>/dev/null
    status=$?
    kill -0 "$child" 2>/dev/null || break
  done
  trap - INT TERM HUP
  [ -z "$received" ] || status=$((128 + received))
  return "$status"
}

remove_root() {
  local root=$1
  [ -e "$root" ] || return 0
  refuse_if_mounted "$root"
  rm -rf --one-file-system "$root" || fail "could not remove $root"
}

[ $# -ge 2 ] || usage
command=$1
shift
case "$command" in
  make) [ $# -eq 1 ] || usage; need_root_user; make_root "$(absolute "$1")" ;;
  copy) [ $# -eq 2 ] || usage; need_root_user; copy_root "$(absolute "$1")" "$(absolute "$2")" ;;
  run) need_root_user; root=$(absolute "$1"); shift; run_root "$root" "$@"; exit $? ;;
  remove) [ $# -eq 1 ] || usage; need_root_user; remove_root "$(absolute "$1")" ;;
  *) usage ;;
esac
