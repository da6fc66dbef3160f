#!/usr/bin/env bash
# The build script prints its build directory, and nothing else, on standard
# output, even on a first run that installs packages: stand-ins for dpkg-query
# (every package missing), dpkg and apt-get (which prints on standard output,
# as the real one does) come first on PATH.
set -uo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
cat > "$stubs/dpkg-query" <<'STUB'
#!/bin/sh
echo "dpkg-query: no packages found matching $3"
exit 1
STUB
cat > "$stubs/dpkg" <<'STUB'
#!/bin/sh
echo "dpkg $*"
[ "$1" = --print-foreign-architectures ] && echo armhf
exit 0
STUB
cat > "$stubs/apt-get" <<'STUB'
#!/bin/sh
echo "(Reading database ... 12345 files and directories currently installed.)"
echo "Setting up $*"
echo "apt-get $*" >> "$APT_LOG"
exit 0
STUB
chmod +x "$stubs"/*
export APT_LOG="$stubs/apt.log"
out=$(PATH="$stubs:$PATH" "$repo/scripts/build" normal 2>/dev/null)
status=$?
pass=0 fail=0
check() { if "${@:2}"; then pass=$((pass + 1)); echo "ok   $1"; else fail=$((fail + 1)); echo "FAIL $1"; fi; }
check "build succeeds" test "$status" = 0
check "standard output is exactly the build directory" test "$out" = "$repo/build"
check "the install step ran (apt-get called)" grep -q 'install' "$APT_LOG"
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
