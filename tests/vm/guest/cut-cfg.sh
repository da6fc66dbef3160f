# Power cut during configuration saves. The camera starts (loader from the
# configuration disk) and reports the value found ("state cfg value=V"),
# then changes system.location to cutN+1, cutN+2, ... through ControlCenter,
# printing "saving N" before each change and "saved N" once ControlCenter has
# saved it, until the host kills the VM. The first boot seeds the disk.
. /orvex/tests/vm/guest/lib.sh
if [ ! -e /mnt/orvex_config/sys_configv2.ini ] && [ ! -e /mnt/orvex_config_bk/sys_configv2.ini ]; then
  cp /orvex/samples/camera/mnt/orvex_config/* /mnt/orvex_config/
  cp /orvex/samples/camera/mnt/orvex_config_bk/* /mnt/orvex_config_bk/
  sync
  echo "fresh configuration seeded"
fi
cp /orvex/samples/camera/userdisk/* /userdisk/
camera_start || { echo "orvex-vm: loader failed"; exit 1; }
# The sample camera's own value counts as save 0.
v=$(orvexcfg get system.location)
case "$v" in cut[0-9]*) n=${v#cut} ;; "Hall B") n=0 ;; *) n=bad ;; esac
echo "state cfg n=$n value=$v"
[ "$n" != bad ] || exit 1
# Saves ControlCenter completed (the file appears with the first one).
saves() {
  local c
  c=$(grep -c 'result=0' /tmp/simcam/ControlCenter.saves 2>/dev/null)
  echo "${c:-0}"
}
echo "orvex-vm: armed"
done_saves=$(saves)
while :; do
  n=$((n + 1))
  echo "saving $n"
  orvexcfg set "system.location=cut$n" > /dev/null 2>&1 || echo "set failed $n"
  i=0
  while [ "$(saves)" -le "$done_saves" ] && [ $i -lt 300 ]; do
    sleep 0.05; i=$((i + 1))
  done
  now=$(saves)
  if [ "$now" -gt "$done_saves" ]; then echo "saved $n"; else echo "unsaved $n"; fi
  done_saves=$now
done
