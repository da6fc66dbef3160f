Reading items: one value, several at once, a section, the script forms.

  $ orvexcfg get network.ipaddress
  192.168.127.100
  $ orvexcfg get network.ipaddress network.subnet network.networktype
  192.168.127.100
  255.255.255.0
  1
  $ orvexcfg get network.ipaddress network.nosuch
  ! orvexcfg: network.nosuch: Item Not Exist.... (-10)
  [1]
  $ orvexcfg get network
  ! orvexcfg: get needs SECTION.ITEM, not network
  ! usage: orvexcfg [OPTIONS] COMMAND [ARGS]
  ! (orvexcfg --help lists the commands and options)
  [2]
  $ orvexcfg show rtsp
  rtsp.version=200
  rtsp.enable=1
  rtsp.triggerevent=1
  rtsp.rtspport=554
  rtsp.maxudpsession=10
  rtsp.maxmulticastsession=50
  rtsp.udpportstart=1302
  rtsp.udpaccessname=udpstream
  rtsp.multicastaccessname=multicaststream
  rtsp.httpaccessname=udpstream
  $ orvexcfg show system.hostname
  system.hostname=Orvex K41-2 IP Camera
  $ orvexcfg --uci show http
  http.defaultcertfile='1'
  http.httpport='80'
  http.httpsport='443'
  http.httpmode='2'
  http.autologout='3'
  http.sessionctrl='0'
  http.maxsession='5'
  $ orvexcfg --json get http.httpport snmp.rocomm
  [
    {"section": "http", "item": "httpport", "value": "80"},
    {"section": "snmp", "item": "rocomm", "value": "***", "secret": true}
  ]
  $ orvexcfg show nosuch
  ! orvexcfg: nosuch: Item Not Exist.... (-10)
  [1]

Values come back unchanged through eval of the uci form, whatever quotes and
shell syntax they hold.

  $ orvexcfg -p set "rtsp.udpaccessname=it's \"a\" \$(touch /tmp/x) \`id\`"
  $ orvexcfg --uci get rtsp.udpaccessname
  rtsp.udpaccessname='it'\''s "a" $(touch /tmp/x) `id`'
  $ line=$(orvexcfg --uci get rtsp.udpaccessname); eval "v=${line#*=}"; printf '%s\n' "$v"; ls /tmp/x
  it's "a" $(touch /tmp/x) `id`
  ! ls: cannot access '/tmp/x': No such file or directory
  [2]
