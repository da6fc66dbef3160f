Changing the IP settings: look the items up, change them in one batch; a
refused value names the item and changes nothing.

  $ orvexcfg describe network.networktype
  network.networktype
    type:       one of a list (VT_ASSIGN_INTEGER)
    values:     1=DHCP
                3=DHCP + DHCP option 66/67
                2=Use fixed IP address
    empty:      not allowed
    default:    1
    value:      1
    access:     writable
  $ orvexcfg describe network.subnet
  network.subnet
    type:       IPv4 network mask (VT_NETMASK_IP)
    format:     e.g. 255.255.255.0
    empty:      not allowed
    default:    255.255.255.0
    value:      255.255.255.0
    access:     writable
  $ orvexcfg set network.networktype=2 network.ipaddress=192.168.1.20 network.subnet=255.255.0.0 network.router=192.168.1.1
  $ orvexcfg get network.networktype network.ipaddress network.subnet network.router
  2
  192.168.1.20
  255.255.0.0
  192.168.1.1
  $ orvexcfg set network.router=10.0.0.1 network.subnet=255.0.255.0
  ! orvexcfg: network.subnet: Invalid IP.... (-22)
  [1]
  $ orvexcfg get network.router
  192.168.1.1
  $ orvexcfg set network.networktype=7
  ! orvexcfg: network.networktype: Invalid Integer Element.... (-24)
  [1]
  $ orvexcfg set system.macaddress=02:00:00:00:00:02
  ! orvexcfg: system.macaddress: Item Is Read Only.... (-13)
  [1]
  $ orvexcfg set network.mtu=1400
  ! orvexcfg: network.mtu: Item Not Exist.... (-10)
  [1]
  $ orvexcfg set network.ipaddress
  ! orvexcfg: not an assignment: network.ipaddress
  ! usage: orvexcfg [OPTIONS] COMMAND [ARGS]
  ! (orvexcfg --help lists the commands and options)
  [2]
