#!/usr/bin/env bash
# The simulated camera cannot change the host: its clock cannot be set from
# inside, it has a network of its own (loopback only), and the host's files
# are read-only in it. Its sandbox folder goes however simcam ends, --out
# copies the camera's files only, and its options fail clearly.
#   tests/shell/sandbox.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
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

# ---- the launcher: folders, signals, options ------------------------------------
work=$(mktemp -d /tmp/simcam-test.XXXXXX)
cleanup_work() { rm -rf "$work" "$build"/simcam-started.$$; }
trap cleanup_work EXIT

# --out copies the camera's files, not a build tree that lies under /tmp (the
# camera sees it at its own path there).
mkdir -p "$work/build" "$work/out"
ln -s "$build/bin" "$work/build/bin"
"$repo/sim/simcam" run --build "$work/build" --no-registry --out "$work/out" -- sh -c 'echo kept >/tmp/mine' >/dev/null 2>&1
check "--out copies the camera's /tmp" test "$(cat "$work/out/tmp/mine" 2>/dev/null)" = kept
check "--out leaves out a build tree under /tmp" test ! -e "$work/out/${work#/}"
rm -rf "$work/build" "$work/out"

# The sandbox folder goes however simcam ends, and the camera's processes
# with it: TERM, HUP and INT sent to simcam, and KILL (the camera's first
# process learns it through its parent-death signal).
for sig in TERM HUP INT KILL; do
  mkdir -p "$work/tmp"
  rm -f "$build/simcam-started.$$"
  TMPDIR=$work/tmp "$repo/sim/simcam" run --build "$build" --no-registry -- \
    sh -c "touch '$build/simcam-started.$$'; exec sleep 1000.$$" >/dev/null 2>&1 &
  launcher=$!
  for _ in $(seq 200); do [ -e "$build/simcam-started.$$" ] && break; sleep 0.05; done
  check "SIG$sig: the camera started" test -e "$build/simcam-started.$$"
  check "SIG$sig: the sandbox folder is there while it runs" test -n "$(ls -A "$work/tmp")"
  kill -s "$sig" "$launcher"
  rc=0; wait "$launcher" 2>/dev/null || rc=$?
  for _ in $(seq 100); do [ -z "$(ls -A "$work/tmp")" ] && ! pgrep -f "[s]leep 1000.$$" >/dev/null && break; sleep 0.05; done
  check "SIG$sig: the sandbox folder is removed" test -z "$(ls -A "$work/tmp")"
  check "SIG$sig: the program has ended" bash -c "! pgrep -f '[s]leep 1000.$$' >/dev/null"
  expect=$((128 + $(kill -l "$sig")))
  check "SIG$sig: exit status $expect" test "$rc" = "$expect"
  rm -rf "$work/tmp"
done

# A seeded tmp/ does not change the camera's /tmp: root's, sticky, world-writable.
mkdir -p "$work/seed/tmp/sub"
chmod 0700 "$work/seed/tmp"
out=$("$repo/sim/simcam" run --build "$build" --no-registry --seed "$work/seed" -- stat -c '%a %U' /tmp /tmp/sub 2>&1)
check "a seeded /tmp stays 1777 root" test "$(head -1 <<<"$out")" = "1777 root"
check "the seed's tmp/ content is there" test "$(sed -n 2p <<<"$out" | cut -d' ' -f1)" = 755

# Clear messages for bad options.
out=$("$repo/sim/simcam" run --build "$build" --seed /no/such/seed -- true 2>&1); rc=$?
check "a missing --seed folder: exit 2" test "$rc" = 2
check "a missing --seed folder is named" grep -q 'simcam: --seed /no/such/seed: no such folder' <<<"$out"
mkdir -p "$work/badseed/etc"
out=$("$repo/sim/simcam" run --build "$build" --seed "$work/badseed" -- true 2>&1); rc=$?
check "a seed with etc/: exit 2" test "$rc" = 2
check "a seed with etc/ says what can be seeded" grep -q 'etc cannot be seeded (only mnt/, userdisk/, tmp/' <<<"$out"
out=$("$repo/sim/simcam" run --build "$build" --with ControlCentre -- true 2>&1); rc=$?
check "an unknown stand-in: exit 2" test "$rc" = 2
check "an unknown stand-in lists the stand-ins" \
  grep -q "no stand-in named 'ControlCentre'; the stand-ins are: .*ControlCenter.*Syslog" <<<"$out"
out=$("$repo/sim/simcam" run --build "$build" --seed 2>&1); rc=$?
check "--seed without a value: exit 2 with a message" test "$rc" = 2 -a -n "$(grep -- '--seed needs a value' <<<"$out")"

# --boot: the loader first, quietly, then the program.
out=$("$repo/sim/simcam" run --build "$build" --boot -- orvexcfg get system.hostname 2>"$work/err"); rc=$?
check "--boot: orvexcfg get works in one line" test "$rc" = 0 -a -n "$out"
check "--boot: the loader's output is not shown" test -z "$(grep -i loader "$work/err")"
out=$("$repo/sim/simcam" run --build "$build" --no-registry --boot -- true 2>&1); rc=$?
check "--boot: a failed boot ends simcam with 1" test "$rc" = 1
check "--boot: a failed boot shows the loader's output" grep -q 'OrvexLoader failed' <<<"$out"
check "--version" grep -qE '^simcam \(orvex\) [0-9]+\.[0-9]+\.[0-9]+$' <<<"$("$repo/sim/simcam" --version)"

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
