#!/usr/bin/env bash
# Records cross processors and word sizes: in one simulated camera the
# camera's own build (32-bit ARM, under emulation) boots the loader against
# the host's (x86-64) registry stand-in, the host's orvexcfg reads the
# database the ARM loader built, and the ARM orvexcfg changes a value through
# the host's ControlCenter stand-in.
#   tests/shell/mixed_processors.sh ARM_BUILD HOST_BUILD
set -uo pipefail
arm=$1 host=$2
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$("$repo/sim/simcam" run --build "$arm" --standins "$host" --seed "$repo/samples/camera" \
  --with ControlCenter -- /bin/sh -c "
    OrvexLoader >/dev/null 2>&1; echo loader=\$?
    echo '--- host show'; '$host/bin/orvexcfg' show --all
    echo '--- arm show'; orvexcfg show --all
    echo '--- end'
    orvexcfg set system.contact=arm-client >/dev/null; echo set=\$?
    echo contact=\$('$host/bin/orvexcfg' get system.contact)
    echo arm-contact=\$(orvexcfg get system.contact)" 2>&1)
pass=0 fail=0
check() { if "${@:2}"; then pass=$((pass + 1)); echo "ok   $1"; else fail=$((fail + 1)); echo "FAIL $1"; echo "$out"; fi; }
host_show=$(sed -n '/^--- host show$/,/^--- arm show$/p' <<<"$out" | sed '1d;$d')
arm_show=$(sed -n '/^--- arm show$/,/^--- end$/p' <<<"$out" | sed '1d;$d')
check "the ARM loader boots against the host's registry" grep -qx 'loader=1' <<<"$out"
check "the host's orvexcfg reads the ARM-built database" test "$(grep -c . <<<"$host_show")" -gt 100
check "host and ARM readers see the same database" test "$host_show" = "$arm_show"
check "the ARM orvexcfg commits through the host's ControlCenter" grep -qx 'set=0' <<<"$out"
check "the host sees the ARM client's change" grep -qx 'contact=arm-client' <<<"$out"
check "the ARM reader sees it too" grep -qx 'arm-contact=arm-client' <<<"$out"
echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
