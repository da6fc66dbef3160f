#!/usr/bin/env bash
# Builds the test VM's initramfs: busybox (static, armhf), the armhf C and C++
# runtime libraries the device build links (the host's multiarch copies,
# installed by scripts/install-deps), the kernel modules of the camera's
# board with everything they depend on (Debian's and this project's,
# modules.sh), and guest/init as /init. The programs under test are not in
# it: the VM reads the build tree through a shared folder. Cached under
# .cache/vm/initramfs-KEY.cpio.gz, KEY a hash of every input; prints its path.
set -euo pipefail
exec 3>&1 1>&2
cd "$(dirname "$0")/../.."
cache=$PWD/.cache/vm
read -r abi srcver < "$cache/abi"
kver=$abi-armmp
mods=$(tests/vm/modules.sh)
libs=(ld-linux-armhf.so.3 libc.so.6 libm.so.6 libstdc++.so.6 libgcc_s.so.1 libz.so.1 libcrypto.so.3 libssl.so.3)
multiarch=/usr/lib/arm-linux-gnueabihf
key=$( (echo "$abi $srcver $mods"; cat tests/vm/initramfs.sh tests/vm/guest/init; ls "$cache"/debs/busybox-static_*;
        for l in "${libs[@]}"; do readlink -f "$multiarch/$l"; done) | sha256sum | cut -c1-16)
out=$cache/initramfs-$key.cpio.gz
if [ -f "$out" ]; then echo "$out" >&3; exit 0; fi

root=$cache/initramfs-root
rm -rf "$root"
mkdir -p "$root"/{bin,sbin,usr/bin,usr/sbin,lib/arm-linux-gnueabihf,lib/modules/$kver,etc,proc,sys,dev,tmp,run,mnt}
cp "$cache/busybox/bin/busybox" "$root/bin/busybox"
for applet in $(qemu-arm "$root/bin/busybox" --list); do
  [ "$applet" = busybox ] || ln -sf busybox "$root/bin/$applet"
done
ln -sf ../bin/busybox "$root/sbin/init"
ln -sf ../bin/busybox "$root/sbin/modprobe"  # the kernel asks /sbin/modprobe for modules
for l in "${libs[@]}"; do cp -L "$multiarch/$l" "$root/lib/arm-linux-gnueabihf/"; done
ln -sf arm-linux-gnueabihf/ld-linux-armhf.so.3 "$root/lib/ld-linux-armhf.so.3"
cp tests/vm/guest/init "$root/init"
chmod +x "$root/init"
echo 'root:x:0:0:root:/root:/bin/sh' > "$root/etc/passwd"
echo 'root:x:0:' > "$root/etc/group"

# Modules: the wanted ones and, from their .modinfo, what they depend on; a
# flat folder with a modules.dep for busybox's modprobe.
python3 - "$cache/kernel/lib/modules/$kver" "$mods" "$root/lib/modules/$kver" <<'PY'
import os, subprocess, sys, shutil
kdir, extra, dest = sys.argv[1:4]
index = {}
for d, _, files in os.walk(kdir):
    for f in files:
        if f.endswith('.ko'):
            index[f[:-3].replace('-', '_')] = os.path.join(d, f)
for f in os.listdir(extra):
    if f.endswith('.ko'):
        index[f[:-3].replace('-', '_')] = os.path.join(extra, f)
def depends(path):
    data = subprocess.run(['arm-linux-gnueabihf-objcopy', '-O', 'binary', '--only-section=.modinfo',
                           path, '/dev/stdout'], capture_output=True, check=True).stdout
    for field in data.split(b'\0'):
        if field.startswith(b'depends='):
            return [n.replace('-', '_') for n in field[8:].decode().split(',') if n]
    return []
wanted = ['crc32c_generic', 'virtio_mmio', '9pnet_virtio', '9p', 'virtio_blk', 'ext4', 'i2c_dev', 'e1000', 'configfs',
          'block2mtd', 'cmdlinepart', 'i2c_stub', 'gpio_sim', 'gpioctrl']
deps, todo = {}, list(wanted)
while todo:
    n = todo.pop()
    if n in deps:
        continue
    deps[n] = depends(index[n])
    todo += deps[n]
def closure(n, seen):
    out = []
    for d in deps[n]:
        if d not in seen:
            seen.add(d)
            out += closure(d, seen) + [d]
    return out
with open(os.path.join(dest, 'modules.dep'), 'w') as f:
    for n in deps:
        name = os.path.basename(index[n])
        subprocess.run(['arm-linux-gnueabihf-strip', '--strip-debug', '-o', os.path.join(dest, name), index[n]],
                       check=True)
        order = closure(n, set())
        f.write(name + ':' + ''.join(' ' + os.path.basename(index[d]) for d in reversed(order)) + '\n')
PY
mkdir -p "$root/lib/modules/extra"
cp "$root/lib/modules/$kver/cmdlinepart.ko" "$root/lib/modules/$kver/gpioctrl.ko" "$root/lib/modules/extra/"
(cd "$root" && find . | LC_ALL=C sort | cpio -o -H newc --quiet) | gzip -1 > "$out.tmp"
mv "$out.tmp" "$out"
find "$cache" -maxdepth 1 -name 'initramfs-*.cpio.gz' ! -path "$out" -delete  # older inputs
rm -rf "$root"
echo "$out" >&3
