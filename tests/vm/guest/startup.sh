# The camera's own start on a fresh camera: the boot environment seeded on
# flash, the stored configuration seeded on the configuration disk, the
# loader, then a change through ControlCenter, saved; the VM is powered off.
. /orvex/tests/vm/guest/lib.sh
S=/orvex/samples/camera
cp $S/mnt/orvex_config/* /mnt/orvex_config/
cp $S/mnt/orvex_config_bk/* /mnt/orvex_config_bk/
cp $S/userdisk/* /userdisk/
check "seed the boot environment" orvexenv set ser_num VM0000000042
check "loader" camera_start
tail -5 /tmp/loader.log
check "the serial number comes from the boot environment" test "$(orvexcfg get system.serialnumber)" = VM0000000042
check "orvexcfg set through ControlCenter" orvexcfg set 'system.location=Rack 7 VM'
i=0
while [ ! -s /tmp/simcam/ControlCenter.saves ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done
check "ControlCenter saved the configuration" test -s /tmp/simcam/ControlCenter.saves
cat /tmp/simcam/ControlCenter.saves
check "the saved file holds the value" grep -q 'location=Rack 7 VM' /mnt/orvex_config/sys_configv2.ini
stop_standins
sync
exit $fails
