#!/usr/bin/env bash
# The default catalogue as the loader builds it, compared with the committed
# text (tests/golden/catalogue.txt): a change to any section, item, type,
# default, limit, access byte, flag or registered variable shows as a diff of
# that file.
#   tests/shell/catalogue_golden.sh BUILD_DIR           compare
#   tests/shell/catalogue_golden.sh BUILD_DIR --update  write the text anew
set -euo pipefail
build=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
golden=$repo/tests/golden/catalogue.txt
dump=$(mktemp)
trap 'rm -f "$dump"' EXIT
"$repo/sim/simcam" run --build "$build" -- \
  sh -c 'OrvexLoader >/dev/null 2>&1; exec catalogue_dump text' >"$dump"
if [ "${2:-}" = --update ]; then
  cp "$dump" "$golden"
  echo "written $golden ($(wc -l <"$golden") lines)"
  exit 0
fi
if diff -u "$golden" "$dump"; then
  echo "ok   catalogue matches $(wc -l <"$golden") lines of tests/golden/catalogue.txt"
else
  echo "FAIL the catalogue differs from tests/golden/catalogue.txt (above)"
  exit 1
fi
