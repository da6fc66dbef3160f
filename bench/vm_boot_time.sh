#!/usr/bin/env bash
# The loader's boot time on the camera's processor under a real ARM kernel
# (the test VM of tests/vm), against /bin/true in the same VM and the same
# boot: each is started RUNS times one after the other (default 10), and the
# wall time from fork to exit is reported (minimum, median, mean). The
# loader boots the sample camera's stored configuration each time, with the
# registry and ControlCenter stand-ins running.
#   bench/vm_boot_time.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/vm/vm.sh
vm_prepare
work=$(mktemp -d "$PWD/.cache/vm/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
vm_new_disks "$work"
VM_APPEND="orvex.runs=${1:-10}" vm_boot "$work" bench-boot.sh 600 || { cat "$work/console.log"; exit 1; }
grep '^bench ' "$work/console.log"
