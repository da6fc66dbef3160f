# Shared by the golden-output scripts (tests/golden/TOOL.sh), which run inside
# a simulated camera. `run 'COMMAND LINE'` prints the command, its standard
# output as it is, its standard error with each line marked "! ", and its exit
# status; `quiet 'COMMAND LINE'` runs a step of set-up and prints nothing
# unless it fails. The version is written as @VERSION@, so that a new release
# does not change the reference outputs.
version=$(sed -n 's/^#define ORVEX_VERSION_STRING "\(.*\)"$/\1/p' "$GOLDEN_REPO/include/orvex/OrvexVersion.h")
golden_tmp=$(mktemp -d)
trap 'rm -rf "$golden_tmp"' EXIT

run() {
  printf '$ %s\n' "$1"
  local rc=0
  bash -c "$1" >"$golden_tmp/out" 2>"$golden_tmp/err" </dev/null || rc=$?
  sed "s/$version/@VERSION@/g" "$golden_tmp/out"
  sed "s/$version/@VERSION@/g; s/^/! /" "$golden_tmp/err"
  echo "[exit $rc]"
}

quiet() {
  local rc=0
  bash -c "$1" >"$golden_tmp/out" 2>&1 </dev/null || rc=$?
  if [ "$rc" != 0 ]; then
    echo "set-up step failed ($rc): $1"
    cat "$golden_tmp/out"
  fi
}
