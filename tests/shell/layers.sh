#!/usr/bin/env bash
# Layers point down only: a source of src/<layer>/ includes headers of its
# own layer and of the layers below it, never of one above. The layers from
# the bottom: common, port, runtime, config, platform, devif, media,
# catalogue, loader. A public header (include/orvex/NAME.h) belongs to the
# layer whose source implements it (the source that includes it first).
#   tests/shell/layers.sh   prints every include that points up; exit 1 if any
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
cd "$repo/src"
layers=(common port runtime config platform devif media catalogue loader)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

# The layer of each public header: the lowest layer with a source whose
# first include it is.
declare -A owner
for f in $(grep -rl --include='*.cpp' '#include' "${layers[@]}"); do
  first=$(grep -m1 '^#include ' "$f")
  [[ $first =~ ^#include\ \"orvex/([A-Za-z0-9_]+\.h)\" ]] || continue
  first=${BASH_REMATCH[1]}
  layer=${f%%/*}
  if [ -z "${owner[$first]:-}" ] || [ "${rank[$layer]}" -lt "${rank[${owner[$first]}]}" ]; then
    owner[$first]=$layer
  fi
done

up=0
for layer in "${layers[@]}"; do
  while IFS=: read -r file _ header; do
    [ -n "$file" ] || continue
    header=${header#*\"}; header=${header%\"*}
    dir=${header%%/*}
    if [ "$dir" = orvex ]; then
      target=${owner[${header#orvex/}]:-}
      [ -n "$target" ] || continue  # types only, no implementation
    else
      target=$dir
    fi
    [ -n "${rank[$target]:-}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$layer]}" ]; then
      echo "up: src/$file includes $header ($layer -> $target)"
      up=$((up + 1))
    fi
  done < <(grep -rn '^#include "' "$layer")
done
if [ "$up" -gt 0 ]; then
  echo "FAIL $up includes point up"
  exit 1
fi
echo "ok   every include of src/ points to its own layer or one below"
