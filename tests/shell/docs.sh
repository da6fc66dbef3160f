#!/usr/bin/env bash
# The manual pages and the bash completions of the tools (doc/man/NAME.1,
# doc/completion/NAME): every page renders without a warning, and every
# program's completion offers each command and option that its --help lists.
#   tests/shell/docs.sh BUILD_DIR
set -uo pipefail
build=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
pass=0 fail=0
check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then pass=$((pass + 1)); echo "ok   $name"; else fail=$((fail + 1)); echo "FAIL $name"; fi
}

# ---- pages -----------------------------------------------------------------
shopt -s nullglob
pages=("$repo"/doc/man/*.1)
check "there are manual pages" test ${#pages[@]} -gt 0
for page in "${pages[@]}"; do
  name=$(basename "$page" .1)
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -rCHECKSTYLE=3 -z "$page" 2>&1 >/dev/null)
  check "$name.1 renders without warnings" test -z "$warnings"
  [ -n "$warnings" ] && head -5 <<<"$warnings"
  text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 "$page" 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g')
  check "$name.1 has NAME, SYNOPSIS and EXIT STATUS" \
    bash -c 'grep -qx NAME <<<"$1" && grep -qx SYNOPSIS <<<"$1" && grep -qx "EXIT STATUS" <<<"$1"' _ "$text"
  check "$name.1 names $name in its NAME section" grep -q "^ *$name - " <<<"$text"
  check "$name has a completion" test -f "$repo/doc/completion/$name"
done

# ---- completions -------------------------------------------------------------
# What the completion of PROGRAM offers after the words given (the last word is
# the one being completed).
[ -f /usr/share/bash-completion/bash_completion ] && . /usr/share/bash-completion/bash_completion 2>/dev/null
offered() { # PROGRAM WORD...
  local prog=$1 fn; shift
  fn=$(complete -p "$prog" 2>/dev/null | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  [ -n "$fn" ] || return 1
  COMP_WORDS=("$prog" "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$fn" "$prog" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}" >/dev/null 2>&1
  printf '%s\n' "${COMPREPLY[@]}"
}

# The commands and options a --help text lists: commands are the first word
# after the program in its usage lines (past [...] groups) and the entries of
# a "Commands:" list; options are those of the option lines (up to the
# description) and those written in the usage lines.
verbs_of() { # PROGRAM HELP
  awk -v p="$1" '
    /^Commands:/ { incmd = 1; next }
    incmd && /^$/ { incmd = 0 }
    incmd && /^  [a-z][a-z-]*( |$)/ { print $1; next }
    {
      line = $0; sub(/^usage:/, "", line); sub(/^ +/, "", line); sub(/  .*/, "", line)
      n = split(line, w, " ")
      if (n < 2 || (w[1] != p && w[1] !~ ("/" p "$"))) next
      for (i = 2; i <= n; i++) {
        if (w[i] ~ /^\[/) { while (i <= n && w[i] !~ /\]$/) i++; continue }
        if (w[i] ~ /^[a-z][a-z-]*$/) print w[i]
        break
      }
    }' <<<"$2" | sort -u
}
options_of() { # PROGRAM HELP
  {
    grep -E '^ {1,8}-' <<<"$2" | sed -E 's/^ +//; s/  .*//'
    grep -E "^(usage: +| +)([^ ]*/)?$1( |$)" <<<"$2" | sed -E 's/^(usage:)? +//; s/  .*//'
  } | grep -oE '(^|[][ ,|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ ,|]//' | sort -u
}

completions=("$repo"/doc/completion/*)
check "there are completions" test ${#completions[@]} -gt 0
for file in "${completions[@]}"; do
  name=$(basename "$file")
  check "$name's completion is valid bash" bash -n "$file"
  check "$name has a manual page" test -f "$repo/doc/man/$name.1"
  # shellcheck disable=SC1090
  . "$file"
  prog="$build/bin/$name"
  if [ ! -x "$prog" ]; then
    check "$name is built" false
    continue
  fi
  help=$("$prog" --help 2>&1)
  check "$name --help exits 0" bash -c '"$1" --help >/dev/null 2>&1' _ "$prog"
  verbs=$(verbs_of "$name" "$help")
  first=$(offered "$name" "")
  missing=""
  for v in $verbs; do grep -qx -- "$v" <<<"$first" || missing+="$v "; done
  check "$name's completion offers every command of --help${verbs:+ (}$(echo $verbs)${verbs:+)}" test -z "$missing"
  [ -n "$missing" ] && echo "  not offered: $missing"
  # Options may be offered at the start or after the command they belong to.
  dash=$(offered "$name" "-"; for v in $verbs; do offered "$name" "$v" "-"; done)
  missing=""
  for o in $(options_of "$name" "$help"); do grep -qx -- "$o" <<<"$dash" || missing+="$o "; done
  check "$name's completion offers every option of --help" test -z "$missing"
  [ -n "$missing" ] && echo "  not offered: $missing"
done

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
