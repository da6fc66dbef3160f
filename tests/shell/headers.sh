#!/usr/bin/env bash
# Every public header of include/orvex/ compiles on its own, as the first and
# only include of a translation unit, in strict C99, strict C11 and C++17:
# a client includes what it needs in any order with any of these standards.
#   tests/shell/headers.sh [CC [CXX]]
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cc=${1:-cc}
cxx=${2:-c++}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 fail=0
for h in "$repo"/include/orvex/*.h; do
  name=orvex/$(basename "$h")
  printf '#include "%s"\nint orvex_header_check_anchor;\n' "$name" >"$work/one.c"
  cp "$work/one.c" "$work/one.cpp"
  for mode in "$cc -std=c99 -pedantic -Werror -Wall -x c" \
              "$cc -std=c11 -pedantic -Werror -Wall -x c" \
              "$cxx -std=c++17 -pedantic -Werror -Wall -x c++"; do
    src=$work/one.c
    case $mode in *c++17*) src=$work/one.cpp ;; esac
    if out=$($mode -I"$repo/include" -fsyntax-only "$src" 2>&1); then
      pass=$((pass + 1))
    else
      fail=$((fail + 1))
      echo "FAIL $name: $mode"
      head -5 <<<"$out"
    fi
  done
done
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
