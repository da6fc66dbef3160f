#!/usr/bin/env bash
# An install under a prefix other than the configured one (as a package build
# does with `cmake --install BUILD --prefix /usr`) is usable as it lies: its
# pkg-config file names that prefix's headers and library, the example
# client builds and links with them, and the installed tools run from the
# prefix on the installed library (also after the prefix is moved: their
# RUNPATH is relative to their own folder, never the build tree).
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
# The tools: each finds the installed library, not the build tree's.
tools=(orvexcfg orvexenv orvexlog orvexif)
runs_from() { # DIR TOOL: runs with the library of DIR/lib and prints its version
  local out
  out=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD "$1/bin/$2" --version 2>&1) || return 1
  [[ $out == "$2 (orvex) "* ]] || return 1
  # (ldd's whole output first: grep -q leaving early would fail the pipe.)
  out=$(env -u LD_LIBRARY_PATH ldd "$1/bin/$2") || return 1
  grep -q "liborvex\.so\.1 => $1/bin/\.\./lib/liborvex\.so\.1 " <<<"$out"
}
for t in "${tools[@]}"; do
  check "$t is installed" test -x "$prefix/bin/$t"
  check "$t runs from the prefix on the installed library" runs_from "$prefix" "$t"
  check "$t's search path does not name the build tree" \
    bash -c 'paths=$(readelf -d "$1" | grep -E "R(UN)?PATH"); ! grep -qF "$2" <<<"$paths"' _ "$prefix/bin/$t" "$(realpath "$build")"
done
# An empty entry in a search path (a padded "dir:" or "::") makes the dynamic
# linker look in the current folder: no program or library of the build or
# the install has one.
no_empty_search_entry() { # FILE
  local paths
  paths=$(readelf -d "$1" | sed -n 's/.*R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  [[ -z $paths ]] && return 0
  [[ $paths != :* && $paths != *: && $paths != *::* ]]
}
for f in "$prefix"/bin/* "$prefix"/lib/liborvex.so.1 "$build"/bin/{OrvexLoader,orvexcfg,orvexenv,orvexlog,orvexif} \
         "$build"/lib/liborvex.so.1; do
  check "${f#"$work"/} has no empty search path entry" no_empty_search_entry "$f"
done
moved=$work/moved
mv "$prefix" "$moved"
for t in "${tools[@]}"; do
  check "$t runs from a moved prefix on the library moved with it" runs_from "$moved" "$t"
done
echo "$pass passed, $fail failed"
[ "$fail" -eq 0 ]
