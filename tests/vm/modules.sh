#!/usr/bin/env bash
# Builds the kernel modules the test VM needs and Debian's armmp kernel
# lacks, out of tree, against the kernel's own headers and source (fetched by
# fetch.sh): block2mtd (changed to behave as NOR flash, every write synced),
# cmdlinepart, i2c-stub (plain I2C transfers, a fixed bus number), irq_sim
# and gpio-sim, and this project's gpioctrl (kernel/gpioctrl.c). The changes
# to the kernel's files are kernel/modules.patch. The result is cached under
# .cache/vm/modules/KEY, KEY being a hash of every input; prints that folder.
set -euo pipefail
exec 3>&1 1>&2
cd "$(dirname "$0")/../.."
top=$PWD
cache=$top/.cache/vm
read -r abi srcver < "$cache/abi"
key=$( (echo "$abi $srcver"; cat tests/vm/modules.sh tests/vm/kernel/*) | sha256sum | cut -c1-16)
out=$cache/modules/$key
if [ -f "$out/.done" ]; then echo "$out" >&3; exit 0; fi

# One tree with the headers, the common headers and the host's kbuild, so
# that their relative links resolve; the armmp Makefile names the common one
# by an absolute path.
kroot=$cache/kroot
if [ ! -f "$kroot/.done" ]; then
  rm -rf "$kroot"; mkdir -p "$kroot"
  cp -a "$cache/headers/." "$cache/headers-common/." "$cache/kbuild-amd64/root/." "$kroot/"
  sed -i "s|^include /usr/src/|include $kroot/usr/src/|" "$kroot/usr/src/linux-headers-$abi-armmp/Makefile"
  # The host's modpost assumes 64-bit structure sizes: run the armhf one.
  mp=$kroot/usr/lib/linux-kbuild-6.1/scripts/mod/modpost
  # (Debian's modpost is a dispatcher that execs the variant for the
  # object's word size and byte order: call the 32-bit little-endian one.)
  cp "$cache/kbuild-armhf/usr/lib/linux-kbuild-6.1/scripts/mod/modpost.real-lsb-32" "$mp.armhf"
  printf '#!/bin/sh\nexec qemu-arm "%s" "$@"\n' "$mp.armhf" > "$mp"
  chmod +x "$mp"
  touch "$kroot/.done"
fi

work=$cache/modules-work
rm -rf "$work"; mkdir -p "$work/a"
files=(drivers/mtd/devices/block2mtd.c drivers/mtd/parsers/cmdlinepart.c drivers/i2c/i2c-stub.c
       kernel/irq/irq_sim.c drivers/gpio/gpio-sim.c drivers/gpio/gpiolib.h)
tar -xJf "$cache"/src/usr/src/linux-source-6.1.tar.xz -C "$work/a" --strip-components=1 \
  "${files[@]/#/linux-source-6.1/}"
(cd "$work/a" && patch -s -p1 < "$top/tests/vm/kernel/modules.patch")
mkdir -p "$work/m"
for f in "${files[@]}"; do cp "$work/a/$f" "$work/m/"; done
cp tests/vm/kernel/gpioctrl.c "$work/m/"
echo 'obj-m := block2mtd.o cmdlinepart.o i2c-stub.o irq_sim.o gpio-sim.o gpioctrl.o' > "$work/m/Kbuild"
nice make -s -C "$kroot/usr/src/linux-headers-$abi-armmp" M="$work/m" ARCH=arm \
  CROSS_COMPILE=arm-linux-gnueabihf- -j"$(nproc)" modules
rm -rf "$out"; mkdir -p "$out"
cp "$work"/m/*.ko "$out/"
rm -rf "$work"
touch "$out/.done"
find "$cache/modules" -mindepth 1 -maxdepth 1 ! -path "$out" -exec rm -rf {} +  # older inputs
echo "$out" >&3
