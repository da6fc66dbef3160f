# Sourced by the guest scripts: the device build shared by the host, the
# camera's folders, stand-ins and a check helper.
build=$(sed -n 's/.*orvex\.build=\([^ ]*\).*/\1/p' /proc/cmdline)
B=/orvex/$build
export PATH=$B/bin:$PATH LD_LIBRARY_PATH=$B/lib
mkdir -p /mnt/orvex_config /mnt/orvex_config_bk /mnt/orvex_log /mnt/orvex_log_bk /mnt/orvex_data \
  /userdisk /tmp/venc/c0 /tmp/aenc/c0 /tmp/simcam
fails=0
check() { # DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then echo "ok $what"; else echo "FAIL $what"; fails=$((fails + 1)); fi
}
standins=
start_standin() { # NAME [ARGS...]
  local name=$1 i; shift
  rm -f "/run/$name.ready"
  "$B/bin/$name" --ready-file "/run/$name.ready" "$@" > "/tmp/simcam/$name.log" 2>&1 &
  standins="$standins $!"
  i=0
  while [ ! -e "/run/$name.ready" ]; do
    i=$((i + 1))
    [ $i -le 600 ] || { echo "FAIL $name did not become ready"; cat "/tmp/simcam/$name.log"; return 1; }
    sleep 0.1
  done
}
stop_standins() {
  local p
  for p in $standins; do kill -TERM "$p" 2>/dev/null; done
  for p in $standins; do wait "$p" 2>/dev/null; done
  standins=
}
# The camera's start: registry and ControlCenter stand-ins, then the loader
# (whose status is 1 once the configuration is built).
camera_start() {
  start_standin registry --state-file /tmp/simcam/registry.state || return 1
  start_standin ControlCenter || return 1
  OrvexLoader > /tmp/loader.out 2> /tmp/loader.log
  [ $? = 1 ]
}
