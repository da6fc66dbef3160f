#!/bin/sh
# Runs inside the simulated camera (see scripts/demo): boots the loader with
# the stored configuration of samples/camera, shows what it took from it,
# then changes a value the way the camera's web pages would, through
# ControlCenter, which saves the configuration to flash.
echo "== Stored configuration (main copy, backup copy, marker) =="
ls -l /mnt/orvex_config /mnt/orvex_config_bk
echo "marker: $(cat /mnt/orvex_config_bk/config_backup_ok 2>/dev/null)"
echo
echo "== OrvexLoader: the import (the catalogue's notices are left out) =="
OrvexLoader 2>/tmp/loader.log
status=$?
grep -E 'Load |Ret=|Check |Error\.\.\.\.|Flash issue|No available' /tmp/loader.log
taken=$(sed -n 's/.*Config File \(.*\) Check Success.*/\1/p' /tmp/loader.log)
echo "OrvexLoader exited with status $status; the configuration came from: ${taken:-nowhere (defaults)}"
echo
echo "== The database: sections and their item counts (orvexcfg show) =="
orvexcfg show | awk '{ printf "%-18s %4d%s", $1, $2, (NR % 4 ? "   " : "\n") } END { print "" }'
echo "$(orvexcfg show | wc -l) sections, $(orvexcfg show | awk '{ n += $2 } END { print n }') items"
echo
if [ -n "$taken" ]; then
  echo "== Values that came from $taken =="
  sed -n 's/^\[\(.*\)\]$/\1/p' "$taken" | while read -r section; do
    sed -n "/^\[$section\]\$/,/^\[/p" "$taken" | sed -n 's/^\([a-z0-9_]*\)=.*/\1/p' | while read -r item; do
      orvexcfg get "$section.$item" >/dev/null 2>&1 && printf '%s.%s=%s\n' "$section" "$item" "$(orvexcfg get "$section.$item")"
    done
  done
  echo
fi
echo "== Changing a value through ControlCenter: orvexcfg set system.location=\"Hall C\" =="
orvexcfg set 'system.location=Hall C' && orvexcfg show system | grep -E 'hostname|location'
echo
echo "== Requests ControlCenter applied =="
cat /tmp/simcam/ControlCenter.requests
echo
echo "== ControlCenter saved the configuration to flash (coalesced: one save for close batches) =="
for i in $(seq 1 300); do [ -s /tmp/simcam/ControlCenter.saves ] && break; sleep 0.01; done
cat /tmp/simcam/ControlCenter.saves
echo "marker: $(cat /mnt/orvex_config_bk/config_backup_ok)"
echo "main copy (only values that differ from the defaults; secrets shown as ***):"
section=
while IFS= read -r line; do
  case "$line" in
    \[*) section=${line#[}; section=${section%]}; echo "    $line" ;;
    \;*) ;;  # comments: the integrity line
    *=*) item=${line%%=*}
         if [ "$(orvexcfg get "$section.$item" 2>/dev/null)" = "***" ]; then echo "    $item=***"; else echo "    $line"; fi ;;
  esac
done < /mnt/orvex_config/sys_configv2.ini
cmp -s /mnt/orvex_config/sys_configv2.ini /mnt/orvex_config_bk/sys_configv2.ini && echo "backup copy: the same"
