#!/usr/bin/env bash
# Golden-output tests of the tools: each script tests/golden/TOOL.sh runs its
# tool's common jobs in a fresh simulated camera (the sandbox options follow
# "simcam:" on its first line), and what it prints (every command with its
# output, errors and exit status) must equal tests/golden/TOOL.out.
#   tests/shell/golden.sh BUILD_DIR [TOOL...]
# GOLDEN_UPDATE=1 writes the outputs as the new references instead (review
# the difference before committing it).
set -uo pipefail
build=$1; shift
repo=$(cd "$(dirname "$0")/../.." && pwd)
dir=$repo/tests/golden
pass=0 fail=0
tools=("$@")
if [ ${#tools[@]} = 0 ]; then
  for s in "$dir"/*.sh; do [ "${s##*/}" = lib.sh ] || tools+=("$(basename "$s" .sh)"); done
fi
for tool in "${tools[@]}"; do
  script=$dir/$tool.sh
  opts=$(sed -n '1s/^# simcam:\(.*\)$/\1/p' "$script")
  # shellcheck disable=SC2086
  got=$(GOLDEN_REPO=$repo "$repo/sim/simcam" run --build "$build" $opts -- bash "$script" 2>&1)
  if [ "${GOLDEN_UPDATE:-0}" = 1 ]; then
    printf '%s\n' "$got" >"$dir/$tool.out"
    echo "updated $tool.out"
    continue
  fi
  if diff -u "$dir/$tool.out" <(printf '%s\n' "$got") >"$build/golden-$tool.diff"; then
    pass=$((pass + 1)); echo "ok   $tool"
    rm -f "$build/golden-$tool.diff"
  else
    fail=$((fail + 1)); echo "FAIL $tool (expected -, got +):"
    cat "$build/golden-$tool.diff"
  fi
done
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
