The library's trace shows only with -v; -q keeps errors only.

  $ orvexcfg set led.on=0
  $ orvexcfg -v set led.on=1 2>&1 | grep -c g_ControlCenterControlQueue
  1
  $ orvexcfg -q set led.on=7
  ! orvexcfg: led.on: Invalid Boolean.... (-19)
  [1]
  $ orvexcfg -q import - < /dev/null
  ! orvexcfg: standard input holds no configuration item, nothing imported
  [1]
  $ orvexcfg --help | grep -c '^  [a-z]'
  13
