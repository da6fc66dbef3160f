#!/usr/bin/env bash
# An install under a prefix other than the configured one (as a package build
# does with `cmake --install BUILD --prefix /usr`) is usable as it lies: its
# pkg-config file names that prefix's headers and library, and the example
# client builds and links with them.
#   tests/shell/install_prefix.sh BUILD CONFIGURED_PREFIX
set -uo pipefail
build=$1
configured=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 fail=0
check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then pass=$((pass + 1)); echo "ok   $name"; else fail=$((fail + 1)); echo "FAIL $name"; fi
}

prefix=$work/usr
check "the test prefix differs from the configured one" test "$prefix" != "$configured"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; }
pc=$(find "$prefix" -name orvex.pc -path '*/pkgconfig/*' | head -1)
check "orvex.pc is installed" test -n "$pc"
export PKG_CONFIG_PATH=${pc%/*}
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR
cflags=$(pkg-config --cflags orvex)
libs=$(pkg-config --libs orvex)
echo "cflags: $cflags"
echo "libs:   $libs"
inc=$(sed -n 's/^-I\([^ ]*\).*/\1/p' <<<"$cflags")
libdir=$(sed -n 's/^-L\([^ ]*\).*/\1/p' <<<"$libs")
check "the include folder lies in the install prefix" test -f "$inc/orvex/ShmFunc.h"
check "the library folder lies in the install prefix" test -e "$libdir/liborvex.so"
under_prefix() { # PATH...
  local p
  for p in "$@"; do [[ $(realpath -m "$p") == "$prefix"/* ]] || return 1; done
}
check "the flags name the install prefix, not the configured one" under_prefix "$inc" "$libdir"
make -s -C "$repo/examples/client" OUT="$work/make" >"$work/make.log" 2>&1 || cat "$work/make.log"
check "the example client builds against the install" test -x "$work/make/orvex_client"
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
