Moving a configuration to another camera: export, look at what an import
would change, import. A file exported from another camera leaves out the
camera's identity and network unless asked.

  $ orvexcfg set system.hostname=Hall-A network.ipaddress=192.168.1.50 http.httpport=8080 snmp.rocomm=s3cret
  $ orvexcfg export -o /tmp/golden/cam1.ini system network http
  $ head -3 /tmp/golden/cam1.ini
  ; orvexcfg export of camera macaddress=02:1A:7C:36:00:01
  [http]
  defaultcertfile=1
  $ orvexcfg export snmp | grep rocomm
  ;rocomm=***
  $ orvexcfg default http; orvexcfg default system; orvexcfg default network

Here the file says it comes from another camera.

  $ sed 's/macaddress=02:1A:7C:36:00:01/macaddress=02:1A:7C:36:00:99/' /tmp/golden/cam1.ini > /tmp/golden/other.ini
  $ orvexcfg import --dry-run /tmp/golden/other.ini
  http.httpport: 80 -> 8080
  dry run of /tmp/golden/other.ini: 1 value(s) would change, 6 unchanged, 17 left out (system,network,networkv6,dhcpv6client); nothing changed
  ! orvexcfg: /tmp/golden/other.ini was exported from camera 02:1A:7C:36:00:99 (this is 02:1A:7C:36:00:01): leaving out sections system,network,networkv6,dhcpv6client (--exclude none imports them)
  $ orvexcfg import /tmp/golden/other.ini
  imported /tmp/golden/other.ini: 1 value(s) changed, 6 unchanged, 17 left out (system,network,networkv6,dhcpv6client)
  ! orvexcfg: /tmp/golden/other.ini was exported from camera 02:1A:7C:36:00:99 (this is 02:1A:7C:36:00:01): leaving out sections system,network,networkv6,dhcpv6client (--exclude none imports them)
  $ orvexcfg get system.hostname network.ipaddress http.httpport
  Orvex K41-2 IP Camera
  192.168.127.100
  8080
  $ orvexcfg import --exclude none --dry-run /tmp/golden/other.ini
  system.hostname: Orvex K41-2 IP Camera -> Hall-A
  network.ipaddress: 192.168.127.100 -> 192.168.1.50
  dry run of /tmp/golden/other.ini: 2 value(s) would change, 22 unchanged; nothing changed
  $ orvexcfg import -x http - < /tmp/golden/cam1.ini
  imported standard input: 2 value(s) changed, 15 unchanged, 7 left out (http)
  $ orvexcfg get system.hostname network.ipaddress
  Hall-A
  192.168.1.50

Secrets stay masked in an export and are counted when an import skips them.

  $ orvexcfg export snmp | orvexcfg import -
  imported standard input: 0 value(s) changed, 4 unchanged, 3 masked secret(s) skipped
  $ printf '[wifi]\nssid=x\n' | orvexcfg import -
  ! orvexcfg: standard input holds no item this camera knows, nothing imported
  [1]
  $ orvexcfg import /tmp/golden/nosuch.ini
  ! orvexcfg: cannot read /tmp/golden/nosuch.ini: no such file
  [1]
  $ orvexcfg export -o -x
  ! orvexcfg: not a file name: -x (write ./-x for a file of that name)
  ! usage: orvexcfg [OPTIONS] COMMAND [ARGS]
  ! (orvexcfg --help lists the commands and options)
  [2]
