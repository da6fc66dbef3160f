# The same camera booted again on the same flash and configuration disk.
. /orvex/tests/vm/guest/lib.sh
cp /orvex/samples/camera/userdisk/* /userdisk/
check "loader" camera_start
tail -5 /tmp/loader.log
check "the changed value is there after the power cycle" test "$(orvexcfg get system.location)" = "Rack 7 VM"
check "the boot environment too" test "$(orvexcfg get system.serialnumber)" = VM0000000042
stop_standins
exit $fails
