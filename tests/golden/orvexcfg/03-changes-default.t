What differs from the defaults and what is not on flash yet; putting a
section back.

  $ orvexcfg changes
  $ orvexcfg set http.httpport=8080 http.autologout=5 rtsp.enable=0

ControlCenter saves after its batches (within about 200 ms): wait for it.

  $ for i in $(seq 100); do orvexcfg changes | grep -q 'not saved' || break; sleep 0.1; done
  $ orvexcfg changes
  rtsp.enable='0'
  http.httpport='8080'
  http.autologout='5'
  $ orvexcfg changes http
  http.httpport='8080'
  http.autologout='5'
  $ orvexcfg --json changes rtsp
  [
    {"section": "rtsp", "item": "enable", "value": "0", "default": "1", "saved": true}
  ]
  $ echo save-fail > /tmp/simcam/ControlCenter.ctl
  $ orvexcfg default http
  $ orvexcfg changes
  rtsp.enable='0'
  http.httpport='80'  # default; not saved, flash has '8080'
  http.autologout='3'  # default; not saved, flash has '5'
  $ rm /tmp/simcam/ControlCenter.ctl; orvexcfg save; orvexcfg changes
  rtsp.enable='0'
