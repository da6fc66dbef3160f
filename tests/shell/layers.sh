#!/usr/bin/env bash
# Layers point down only: a source of src/<layer>/ includes headers of its
# own layer and of the layers below it, never of one above. The layers from
# the bottom: common, port, runtime, config, platform, devif, media,
# catalogue, loader. A public header (include/orvex/NAME.h) belongs to the
# layer whose source implements it (the source that includes it first).
#
# The tools (tools/) sit on top and use the library as any other process of
# the camera does: a file of tools/ includes public headers (orvex/NAME.h of
# include/), headers of tools/ itself and system headers, never a header of
# src/; and each tool links the shared library, not a static copy of it
# (checked when BUILD_DIR is given: no static copy on a tool's link line, and
# each built tool needs liborvex.so and defines none of the functions
# liborvex exports).
#   tests/shell/layers.sh [BUILD_DIR]   prints every include that points up or
#                                       into src/ from tools/; exit 1 if any
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-}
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
failed=0
if [ "$up" -gt 0 ]; then
  echo "FAIL $up includes point up"
  failed=1
else
  echo "ok   every include of src/ points to its own layer or one below"
fi

# ---- the tools: public headers only -------------------------------------------
cd "$repo"
inward=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      if [[ $header == orvex/* ]]; then
        [ -f "include/$header" ] && continue
      else
        # A header of the tools themselves, found beside the including file.
        resolved=$(realpath -m "$dir/$header")
        [[ $resolved == "$repo/tools/"* && -f $resolved ]] && continue
      fi
      echo "into src: $file includes \"$header\" (tools include include/orvex/ and tools/ headers only)"
      inward=$((inward + 1))
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      top=${header%%/*}
      if [ "$top" != "$header" ] && [ -d "src/$top" ]; then
        echo "into src: $file includes <$header> (a header of src/$top)"
        inward=$((inward + 1))
      fi
    fi
  done <"$file"
done < <(find tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
if [ "$inward" -gt 0 ]; then
  echo "FAIL $inward includes of tools/ reach into src/"
  failed=1
else
  echo "ok   tools/ includes public headers, its own headers and system headers only"
fi

# ---- the tools: the shared library ------------------------------------------
if [ -n "$build" ]; then
  lib=$(readlink -f "$build/lib/liborvex.so")
  # Functions only: an exported object that the program uses may be copied
  # into it by a copy relocation, which is no copy of the library.
  exported=$(nm -D --defined-only "$lib" | awk '$2 == "T" {print $3}' | sed 's/@.*//' | sort -u)
  for sub in tools/*/; do
    name=$(basename "$sub")
    compgen -G "$sub*.cpp" >/dev/null || continue
    prog=$build/bin/$name
    if [ ! -x "$prog" ]; then
      echo "FAIL $name: no program $prog"
      failed=1
      continue
    fi
    # The link line (Ninja's build file, which scripts/build writes).
    if [ -f "$build/build.ninja" ]; then
      linkline=$(awk -v target="build bin/$name:" 'index($0, target) == 1 {found = 1} found && /LINK_LIBRARIES/ {print; exit}' \
                 "$build/build.ninja")
      if grep -qE 'liborvex_(static|boot)\.a' <<<"$linkline"; then
        echo "FAIL $name links a static copy of the library: $linkline"
        failed=1
        continue
      fi
    fi
    if ! readelf -d "$prog" | grep -q 'NEEDED.*\[liborvex\.so\.'; then
      echo "FAIL $name does not link the shared library liborvex.so"
      failed=1
      continue
    fi
    # A static copy of the library brings its functions into the program.
    own=$(nm --defined-only "$prog" | awk '$2 ~ /^[Tt]$/ {print $3}' | sort -u)
    copied=$(comm -12 <(echo "$exported") <(echo "$own"))
    if [ -n "$copied" ]; then
      echo "FAIL $name holds its own copy of library functions: $(head -5 <<<"$copied" | tr '\n' ' ')"
      failed=1
      continue
    fi
    echo "ok   $name links liborvex.so and holds no copy of it"
  done
fi
exit "$failed"
