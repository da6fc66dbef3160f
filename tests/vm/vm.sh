# Boots the test VM (sourced by tests/vm/run and bench/vm_boot_time.sh).
#   vm_prepare              fetches, builds modules and initramfs, builds the
#                           device flavour; sets VM_KERNEL, VM_INITRD, VM_BUILD
#   vm_new_disks DIR        a fresh flash image (erased NOR: 0xFF) and an
#                           empty ext4 disk for the configuration, in DIR
#   vm_boot DIR SCRIPT [TIMEOUT] [KILL_AFTER_MARK]
#                           boots on DIR's disks and runs tests/vm/guest/SCRIPT;
#                           the console goes to DIR/console.log, the guest's
#                           files to DIR/out. Returns the script's status (124
#                           on time-out). With KILL_AFTER_MARK=S the VM is
#                           killed (SIGKILL: the power cut) S seconds after the
#                           guest prints "orvex-vm: armed".
VM_TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

vm_prepare() {
  "$VM_TOP/tests/vm/fetch.sh" || return 1
  VM_INITRD=$("$VM_TOP/tests/vm/initramfs.sh") || return 1
  local abi srcver
  read -r abi srcver < "$VM_TOP/.cache/vm/abi"
  VM_KERNEL=$VM_TOP/.cache/vm/kernel/boot/vmlinuz-$abi-armmp
  VM_BUILD=$("$VM_TOP/scripts/build" armhf-device) || return 1
}

vm_new_disks() {
  mkdir -p "$1"
  head -c $((5 * 131072)) /dev/zero | tr '\0' '\377' > "$1/flash.img"
  rm -f "$1/config.img"
  truncate -s 16M "$1/config.img"
  mkfs.ext4 -q -F -L orvexcfg "$1/config.img" >/dev/null
}

vm_boot() { # DIR SCRIPT [TIMEOUT] [KILL_AFTER]
  local dir=$1 script=$2 timeout=${3:-120} kill_after=${4:-}
  rm -rf "$dir/out"; mkdir -p "$dir/out"
  : > "$dir/console.log"
  nice -n 5 qemu-system-arm -M virt,highmem=off -cpu cortex-a15 -m 256 -display none -monitor none -no-reboot \
    -serial "file:$dir/console.log" -nic none \
    -kernel "$VM_KERNEL" -initrd "$VM_INITRD" \
    -append "console=ttyAMA0 quiet loglevel=3 orvex.run=$script orvex.build=${VM_BUILD#$VM_TOP/} ${VM_APPEND:-}" \
    -drive "if=none,file=$dir/flash.img,format=raw,id=flash" -device virtio-blk-device,drive=flash \
    -drive "if=none,file=$dir/config.img,format=raw,id=cfg" -device virtio-blk-device,drive=cfg \
    -fsdev "local,id=repo,path=$VM_TOP,security_model=none,readonly=on" \
    -device virtio-9p-device,fsdev=repo,mount_tag=repo \
    -fsdev "local,id=out,path=$dir/out,security_model=none" \
    -device virtio-9p-device,fsdev=out,mount_tag=out \
    -netdev hubport,id=n0,hubid=0 -device e1000,netdev=n0,romfile=,mac=02:1a:7c:00:00:01 \
    </dev/null >"$dir/qemu.log" 2>&1 &
  local pid=$! start=$SECONDS armed=
  while kill -0 "$pid" 2>/dev/null; do
    if [ -n "$kill_after" ]; then
      if [ -z "$armed" ] && grep -q 'orvex-vm: armed' "$dir/console.log"; then
        armed=1
        sleep "$kill_after"
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        sed -i 's/\r$//' "$dir/console.log"
        return 137
      fi
      sleep 0.05
    else
      sleep 0.2
    fi
    if [ $((SECONDS - start)) -ge "$timeout" ]; then
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      sed -i 's/\r$//' "$dir/console.log"
      echo "vm: $script timed out after $timeout s" >&2
      return 124
    fi
  done
  wait "$pid" 2>/dev/null
  sed -i 's/\r$//' "$dir/console.log"  # the serial console's line ends
  local rc
  rc=$(sed -n 's/.*orvex-vm: exit \([0-9]*\).*/\1/p' "$dir/console.log" | tail -1)
  [ -n "$rc" ] || { echo "vm: $script gave no exit status" >&2; return 125; }
  return "$rc"
}
