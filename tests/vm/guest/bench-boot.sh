# The loader's boot time on the VM against /bin/true, in the same boot (for
# bench/vm_boot_time.sh): the camera seeded as on first start, the registry
# and ControlCenter stand-ins up, then each program run RUNS times.
. /orvex/tests/vm/guest/lib.sh
runs=$(sed -n 's/.*orvex\.runs=\([0-9]*\).*/\1/p' /proc/cmdline)
cp /orvex/samples/camera/mnt/orvex_config/* /mnt/orvex_config/
cp /orvex/samples/camera/mnt/orvex_config_bk/* /mnt/orvex_config_bk/
cp /orvex/samples/camera/userdisk/* /userdisk/
orvexenv set ser_num VMBENCH00001 > /dev/null 2>&1
start_standin registry --state-file /tmp/simcam/registry.state || exit 1
start_standin ControlCenter || exit 1
vm_board bench "${runs:-10}" /bin/true || exit 1
vm_board bench "${runs:-10}" OrvexLoader || exit 1
stop_standins
