#!/bin/sh
# Runs inside the simulated camera (see scripts/demo): boots the loader with
# the sample files of samples/camera, then shows the result.
echo "== Seeded files =="
ls -l /mnt/orvex_config /mnt/orvex_config_bk /userdisk
echo
echo "== OrvexLoader (its log follows) =="
OrvexLoader
status=$?
echo
echo "== OrvexLoader exited with status $status =="
echo
echo "== What the registry holds =="
cat /tmp/simcam/registry.state
echo
echo "== The configuration database (orvexcfg show) =="
sections=$(orvexcfg show 2>/dev/null | wc -l)
orvexcfg show
if [ "$sections" -eq 0 ]; then
  echo "(no sections: the camera's default catalogue is not built yet, so the"
  echo " database holds no items and the stored values find nothing to set)"
fi
echo
echo "== The variable list (orvexcfg dump, variables only) =="
orvexcfg dump 2>/dev/null | sed -n '/^Name=/,$p'
