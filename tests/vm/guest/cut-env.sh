# Power cut during boot environment saves. Reports the state found on flash
# ("state env rc=R value=V serial=S"), then saves cut_n = V+1, V+2, ... for
# ever, printing "saving N" before and "saved N" after each save, until the
# host kills the VM. Erased flash (the first boot) is seeded first.
. /orvex/tests/vm/guest/lib.sh
if ! orvexenv print ser_num > /dev/null 2>&1 && [ "$(hexdump -v -e '1/1 "%02x"' -n 4 /dev/mtd2)" = ffffffff ] &&
   [ "$(hexdump -v -e '1/1 "%02x"' -n 4 /dev/mtd3)" = ffffffff ]; then
  orvexenv set ser_num VMCUT0000001 > /dev/null 2>&1
  orvexenv set cut_n 0 > /dev/null 2>&1
  echo "fresh flash seeded"
fi
v=$(orvexenv print cut_n 2>/tmp/env.err); rc=$?
grep -q 'Using default' /tmp/env.err && rc=9
echo "state env n=${v#cut_n=} rc=$rc serial=$(orvexenv print ser_num 2>/dev/null)"
n=${v#cut_n=}
case "$n" in ''|*[!0-9]*) echo "orvex-vm: bad state"; exit 1 ;; esac
echo "orvex-vm: armed"
while :; do
  n=$((n + 1))
  echo "saving $n"
  orvexenv set cut_n $n > /dev/null 2>&1 && echo "saved $n"
done
