#!/usr/bin/env bash
# The manual page as a reader sees it: every word of its source's text must be a word of what man shows at 80
# columns, as often, so that no two words run together (a macro's arguments are joined without a space) and
# none is lost. The linters pass such a page; only the rendered text shows it. Words are runs of letters and
# digits; the heading line (.TH) and comments are left out.
# Usage: scripts/check-man-page.sh [PAGE | SOURCE_TREE]. Exits with 1 and one line per word short in the page, with 2 when
# groff cannot render it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
page=${1:-$top}
[ -d "$page" ] && page=$page/share/zhqapp.1.in

words() { LC_ALL=C grep -oE '[A-Za-z0-9]+' | LC_ALL=C sort | uniq -c; }

# The source's text: macro lines without their macro, quotes and escapes taken out as troff takes them.
source_words=$(sed -E '
  /^[.'\'']\\"/d
  /^[.'\''][[:space:]]*TH[[:space:]]/d
  s/\\".*$//
  s/^[.'\''][[:space:]]*[A-Za-z]+[[:space:]]*//
  s/\\f(\[[^]]*\]|\(..|.)//g
  s/\\\*(\[[^]]*\]|\(..|.)/ /g
  s/\\(\[[^]]*\]|\(..)/ /g
  s/\\-/-/g
  s/\\[&c]//g
  s/\\e/\\/g
  s/\\ / /g
  s/"/ /g
' "$page" | words)

# Rendered as man renders it at 80 columns without hyphenation or justification (man --nh --nj), but by groff
# itself, in the same words whatever the caller's locale, and without man's sandbox, in which a preloaded
# library such as faketime cannot start.
if ! shown=$({ printf '.nh\n.de hy\n..\n.na\n.de ad\n..\n'; cat "$page"; } |
  LC_ALL=C.UTF-8 groff -mtty-char -mandoc -Tutf8 -P-c -t -k -K utf-8 2>/dev/null | LC_ALL=C.UTF-8 col -b); then
  echo "check-man-page: groff cannot render $page"
  exit 2
fi
shown_words=$(words <<<"$shown")

awk -v page="$page" '
  NR == FNR { shown[$2] = $1; next }
  ($2 in shown ? shown[$2] : 0) < $1 {
    printf "%s: word \"%s\": %d in the source, %d in the page as man shows it\n", page, $2, $1, shown[$2] + 0
    short = 1
  }
  END { exit short }
' <(echo "$shown_words") <(echo "$source_words")
