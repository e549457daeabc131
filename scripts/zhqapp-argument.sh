# Sourced by the scripts that run a build's program: sets zhqapp from their one argument, a build directory or
# the zhqapp binary itself, or ends the script with the usage (2).
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIRECTORY_OR_ZHQAPP" >&2
  exit 2
fi
zhqapp=$(realpath "$1")
[ -d "$zhqapp" ] && zhqapp=$zhqapp/zhqapp
if [ ! -x "$zhqapp" ]; then
  echo "$0: no zhqapp binary at $zhqapp" >&2
  exit 2
fi
