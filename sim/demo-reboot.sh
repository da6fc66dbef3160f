#!/bin/sh
# Runs inside the second simulated camera of scripts/demo, whose flash is the
# first camera's: boots the loader again and shows the changed value survived.
echo "== OrvexLoader: the import =="
OrvexLoader 2>/tmp/loader.log
grep -E 'Load |Check |Flash issue|No available' /tmp/loader.log
echo
echo "== The value changed before the reboot =="
echo "system.location=$(orvexcfg get system.location)"
[ "$(orvexcfg get system.location)" = "Hall C" ] && echo "still there after the reboot"
