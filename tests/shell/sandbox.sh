#!/usr/bin/env bash
# The simulated camera cannot change the host: its clock cannot be set from
# inside, it has a network of its own (loopback only), and the host's files
# are read-only in it.
#   tests/shell/sandbox.sh BUILD_DIR
set -uo pipefail
build=$1
repo=$(cd "$(dirname "$0")/../.." && pwd)
simcam() { "$repo/sim/simcam" run --build "$build" --no-registry -- "$@"; }
pass=0 fail=0
check() { # NAME CONDITION...
  local name=$1; shift
  if "$@"; then pass=$((pass + 1)); echo "ok   $name"; else fail=$((fail + 1)); echo "FAIL $name"; fi
}

# Setting the clock inside fails with a permission error; the host's clock
# does not move.
before=$(date +%s)
out=$(simcam sh -c 'date -s @86400 2>&1; echo "status=$?"')
after=$(date +%s)
check "date -s fails inside" grep -q 'status=1' <<<"$out"
check "the failure is a permission error" grep -q 'not permitted' <<<"$out"
check "host clock unchanged" test $((after - before)) -ge 0 -a $((after - before)) -lt 120 -a "$after" -gt 1700000000
out=$(simcam sh -c 'grep CapBnd /proc/self/status')
bnd=$((16#$(awk '{print $2}' <<<"$out")))
check "no CAP_SYS_TIME in the bounding set" test $(((bnd >> 25) & 1)) = 0
check "no CAP_SYS_BOOT in the bounding set" test $(((bnd >> 22) & 1)) = 0
check "no CAP_SYS_MODULE in the bounding set" test $(((bnd >> 16) & 1)) = 0

# The camera's network: loopback up, nothing of the host's.
port=$((20000 + RANDOM % 20000))
"$build/bin/portprobe" listen tcp "$port" > "$build/portprobe.$$" &
holder=$!
for _ in $(seq 100); do grep -q ready "$build/portprobe.$$" 2>/dev/null && break; sleep 0.05; done
check "the host's port is taken on the host" test "$("$build/bin/portprobe" check tcp "$port" 2>/dev/null)" != 0
check "the host's port is free inside the camera" simcam portprobe check tcp "$port"
kill "$holder"; wait "$holder" 2>/dev/null; rm -f "$build/portprobe.$$"
out=$(simcam sh -c "portprobe listen tcp $port >/tmp/l & for i in \$(seq 100); do grep -q ready /tmp/l && break; sleep 0.05; done;
  portprobe check tcp $port; echo tcp=\$?;
  portprobe listen udp $port >/tmp/u & for i in \$(seq 100); do grep -q ready /tmp/u && break; sleep 0.05; done;
  portprobe check udp $port; echo udp=\$?" 2>/dev/null)
check "a TCP port held in the camera is refused to another process" grep -q 'tcp=1' <<<"$out"
check "a UDP port held in the camera is refused to another process" grep -q 'udp=1' <<<"$out"
out=$(simcam sh -c 'ip -o link show up' 2>&1)
check "only the loopback interface" test "$(grep -c . <<<"$out")" = 1 -a -n "$(grep ' lo:' <<<"$out")"

# The host's files are read-only inside; the build tree stays writable.
out=$(simcam sh -c "touch /etc/simcam-probe 2>&1; touch '$build/simcam-probe' && rm '$build/simcam-probe' && echo build-ok")
check "host files are read-only" grep -q 'Read-only' <<<"$out"
check "the build tree is writable" grep -q 'build-ok' <<<"$out"
check "nothing was written to the host" test ! -e /etc/simcam-probe

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
