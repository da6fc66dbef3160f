# The device backends, each through the kernel's drivers (one boot).
. /orvex/tests/vm/guest/lib.sh

echo "== boot environment on the MTD partitions"
# Partitions full of zeros: NOR flash takes an image only after a real erase.
dd if=/dev/zero of=/dev/mtd2 bs=65536 count=2 2>/dev/null
dd if=/dev/zero of=/dev/mtd3 bs=65536 count=2 2>/dev/null
check "partitions programmed to zeros" test "$(hexdump -v -e '1/1 "%02x"' -n 16 /dev/mtd3)" = 00000000000000000000000000000000
check "NOR: a written 0 stays 0 (0xFF written over it)" sh -c \
  'printf "\377" | dd of=/dev/mtd3 bs=1 seek=7 conv=notrunc 2>/dev/null; test "$(hexdump -v -e "1/1 \"%02x\"" -s 7 -n 1 /dev/mtd3)" = 00'
check "orvexenv set on zeroed flash (defaults, then the change: two erases)" orvexenv set hw_ver 3.1
check "the value reads back" test "$(orvexenv print hw_ver)" = "hw_ver=3.1"
check "mtd2 holds a valid copy" sh -c 'test "$(hexdump -v -e "1/1 \"%02x\"" -n 4 /dev/mtd2)" != ffffffff'
check "mtd3 holds a valid copy" sh -c 'test "$(hexdump -v -e "1/1 \"%02x\"" -n 4 /dev/mtd3)" != ffffffff'
# Two writers at once, five rounds: both changes are kept each time.
ok=1
for i in 1 2 3 4 5; do
  orvexenv set fw1_ver "a$i" > /tmp/w1.log 2>&1 & p1=$!
  orvexenv set fw2_ver "b$i" > /tmp/w2.log 2>&1 & p2=$!
  wait $p1 || ok=0
  wait $p2 || ok=0
  [ "$(orvexenv print fw1_ver fw2_ver)" = "$(printf 'fw1_ver=a%s\nfw2_ver=b%s' $i $i)" ] || { ok=0; orvexenv print fw1_ver fw2_ver; }
done
check "two writers at once, five rounds: both changes kept" test $ok = 1
# A save whose partition cannot be written: /dev/mtd3 replaced by the
# read-only partition mtd4 (erased: no valid copy there).
mv /dev/mtd3 /dev/mtd3.real
mknod /dev/mtd3 c $(tr ':' ' ' < /sys/class/mtd/mtd4/dev)
orvexenv set hw_ver 9.9 > /tmp/ro.log 2>&1; rc=$?
cat /tmp/ro.log
check "a save on a read-only partition fails" test $rc != 0
check "... and says so" grep -q 'Fail to open /dev/mtd3' /tmp/ro.log
rm /dev/mtd3; mv /dev/mtd3.real /dev/mtd3
check "... and the stored values stay" test "$(orvexenv print hw_ver fw1_ver fw2_ver)" = "$(printf 'hw_ver=3.1\nfw1_ver=a5\nfw2_ver=b5')"

echo "== kernel clock and RTC"
check "SysTimeLib through settimeofday and the RTC" vm_board time
check "date -u shows the shifted year" test "$(date -u +%Y)" = 1996
check "hwclock reads the shifted year" sh -c 'hwclock -r -u | grep -q 1996'

echo "== board I/O through /dev/gpioctrl"
check "GPIO items" vm_board gpio

echo "== PHY registers on eth0"
check "MII registers" vm_board phy

echo "== analog video decoder on I2C bus 3"
check "decoder registers at 0x28" vm_board i2c
rmmod i2c_stub && modprobe i2c-stub chip_addr=0x29 bus_nr=3
vm_board i2c-absent > /tmp/absent.log 2>&1; rc=$?
cat /tmp/absent.log
check "absent decoder: the calls fail" test $rc = 0
check "absent decoder: the write error message" grep -q 'I2C (0x28): Write ERROR !!! (reg\[0x06\])' /tmp/absent.log
check "absent decoder: the read error message" grep -q 'I2C (0x28): Read ERROR !!! (reg\[0x06\])' /tmp/absent.log

echo "checks: $fails failed"
exit $fails
