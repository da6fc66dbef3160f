#!/usr/bin/env bash
# Fetches, once, what the armhf VM needs from Debian's archive into
# .cache/vm (packages for another architecture are downloaded and unpacked,
# never installed on the host): the armmp kernel with its headers, kbuild and
# source for out-of-tree modules, and busybox for the initramfs. Installs the
# host tools (qemu-system-arm, cpio, e2fsprogs) with apt-get when missing.
# Prints nothing on standard output.
set -euo pipefail
exec 1>&2
cd "$(dirname "$0")/../.."
cache=.cache/vm
mkdir -p "$cache/debs"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
host_want=(qemu-system-arm cpio e2fsprogs)
missing=()
for p in "${host_want[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "vm: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The kernel ABI whose version equals the newest linux-source-6.1: the
# modules are built from exactly the source the kernel was built from.
if [ ! -f "$cache/abi" ]; then
  srcver=$(apt-cache policy linux-source-6.1 | awk '/Candidate:/ {print $2}')
  [ -n "$srcver" ] && [ "$srcver" != "(none)" ] || { apt-get update -qq; srcver=$(apt-cache policy linux-source-6.1 | awk '/Candidate:/ {print $2}'); }
  abi=
  for pkg in $(apt-cache search --names-only '^linux-image-6\.1\.0-[0-9]+-armmp$' | awk '{print $1}' | sort -t- -k4,4 -n -r); do
    if apt-cache show "$pkg:armhf" | grep -qx "Version: $srcver"; then abi=${pkg#linux-image-}; abi=${abi%-armmp}; break; fi
  done
  [ -n "$abi" ] || { echo "vm: no armmp kernel of version $srcver"; exit 1; }
  echo "$abi $srcver" > "$cache/abi.tmp" && mv "$cache/abi.tmp" "$cache/abi"
fi
read -r abi srcver < "$cache/abi"

get() { # PACKAGE[:ARCH] VERSION
  local name=${1%%:*}
  if ! ls "$cache/debs/${name}_"*.deb >/dev/null 2>&1; then
    (cd "$cache/debs" && apt-get download -q "$1=$2") || { apt-get update -qq; (cd "$cache/debs" && apt-get download -q "$1=$2"); }
  fi
}
unpack() { # PACKAGE DIR
  if [ ! -e "$2/.done" ]; then
    rm -rf "$2"; mkdir -p "$2"
    dpkg-deb -x "$cache/debs/$1"_*.deb "$2"
    touch "$2/.done"
  fi
}
get "linux-image-$abi-armmp:armhf" "$srcver"
get "linux-headers-$abi-armmp:armhf" "$srcver"
get "linux-headers-$abi-common" "$srcver"
get linux-kbuild-6.1:armhf "$srcver"
get linux-source-6.1 "$srcver"
bbver=$(apt-cache show busybox-static:armhf | awk '/^Version:/ {print $2; exit}')
get busybox-static:armhf "$bbver"
# linux-kbuild for the host runs fixdep and the other host tools.
mkdir -p "$cache/kbuild-amd64"
if [ ! -e "$cache/kbuild-amd64/.done" ]; then
  (cd "$cache/kbuild-amd64" && apt-get download -q "linux-kbuild-6.1=$srcver" && dpkg-deb -x linux-kbuild-6.1_*.deb root && touch .done)
fi

unpack "linux-image-$abi-armmp" "$cache/kernel"
unpack "linux-headers-$abi-armmp" "$cache/headers"
unpack "linux-headers-$abi-common" "$cache/headers-common"
unpack linux-kbuild-6.1 "$cache/kbuild-armhf"
unpack busybox-static "$cache/busybox"
if [ ! -e "$cache/src/.done" ]; then
  rm -rf "$cache/src"; mkdir -p "$cache/src"
  dpkg-deb -x "$cache/debs"/linux-source-6.1_*.deb "$cache/src"
  touch "$cache/src/.done"
fi
