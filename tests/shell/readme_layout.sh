#!/usr/bin/env bash
# The README's "Layout" section is a map of the repository's folders: every
# folder it names exists, and every folder at the top, in src/ and in tests/
# is named there (a top folder also counts as named through a sub-folder of
# it, e.g. src/ through src/config/). Build trees, .git and .cache are not
# part of the repository.
#   tests/shell/readme_layout.sh [README]   exit 1 on any difference
# In the section's fenced block, a line that starts in the first column names
# a folder as its first word (ending in /); indented lines continue the one
# above.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
readme=${1:-$repo/README.md}
cd "$repo"

named=()
in_section=0 in_block=0 blocks=0
while IFS= read -r line; do
  if [[ $line =~ ^##\  ]]; then
    if [ "$line" = "## Layout" ]; then in_section=1; else in_section=0; fi
    continue
  fi
  [ "$in_section" = 1 ] || continue
  if [[ $line == '```'* ]]; then
    if [ "$in_block" = 0 ]; then in_block=1; blocks=$((blocks + 1)); else in_block=0; fi
    continue
  fi
  [ "$in_block" = 1 ] && [ "$blocks" = 1 ] || continue
  [[ $line =~ ^[^[:space:]] ]] || continue
  named+=("${line%%[[:space:]]*}")
done < "$readme"

if [ "${#named[@]}" -eq 0 ]; then
  echo "FAIL no folder named in the Layout section of $readme"
  exit 1
fi

bad=0
declare -A is_named
for folder in "${named[@]}"; do
  if [[ $folder != */ ]]; then
    echo "not a folder (no trailing /): $folder"
    bad=$((bad + 1))
    continue
  fi
  folder=${folder%/}
  is_named[$folder]=1
  if [ ! -d "$folder" ]; then
    echo "named but missing: $folder/"
    bad=$((bad + 1))
  fi
done

# A folder is named when it or a folder below it is.
named_or_below() {
  local f
  [ -n "${is_named[$1]:-}" ] && return 0
  for f in "${!is_named[@]}"; do
    [[ $f == "$1"/* ]] && return 0
  done
  return 1
}

for dir in */ .*/ src/*/ tests/*/; do
  dir=${dir%/}
  [ -d "$dir" ] || continue  # an unmatched pattern
  case $dir in
    . | .. | .git | .cache | build*) continue ;;
  esac
  if ! named_or_below "$dir"; then
    echo "present but not in the layout: $dir/"
    bad=$((bad + 1))
  fi
done

if [ "$bad" -gt 0 ]; then
  echo "FAIL $bad difference(s) between the README's layout and the folders"
  exit 1
fi
echo "ok   the README's layout names every folder, and only folders that exist"
