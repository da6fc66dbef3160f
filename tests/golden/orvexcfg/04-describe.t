Items in words: lists with their labels, dates and times, secrets,
read-only items.

  $ orvexcfg describe datetime.timemethod datetime.date datetime.time
  datetime.timemethod
    type:       one of a list (VT_ASSIGN_INTEGER)
    values:     1=Keep current date and time
                2=Sync with computer time
                3=Manual
                4=NTP
    empty:      not allowed
    default:    1
    value:      1
    access:     writable
  
  datetime.date
    type:       date (VT_REAL_DATE)
    format:     YYYY/MM/DD, years 1998 to 2064
    empty:      not allowed
    default:    (empty)
    value:      (empty)
    access:     fixed (never saved, cannot be set)
  
  datetime.time
    type:       time (VT_REAL_TIME)
    format:     HH:MM:SS, 00:00:00 to 23:59:59
    empty:      not allowed
    default:    (empty)
    value:      (empty)
    access:     fixed (never saved, cannot be set)
  $ orvexcfg describe http.httpport snmp.rocomm system.macaddress
  http.httpport
    type:       local TCP port (VT_LOCAL_TCP_PORT)
    format:     1 to 65535, free on the camera
    empty:      not allowed
    default:    80
    value:      80
    access:     writable
  
  snmp.rocomm
    type:       text (VT_STRING)
    format:     0 to 30 bytes
    characters: abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !^*()_{}[]|:./?-
    empty:      allowed
    default:    ***
    value:      ***
    access:     writable
    secret:     yes (the value is shown as ***)
  
  system.macaddress
    type:       any text (VT_NONE)
    empty:      allowed
    default:    02:1A:7C:36:00:01
    value:      02:1A:7C:36:00:01
    access:     fixed (never saved, cannot be set)
  $ orvexcfg --json describe network.dnstype
  [
    {"section": "network", "item": "dnstype", "type": "one of a list (VT_ASSIGN_INTEGER)", "values": [{"value": "1", "label": "DNS From DHCP"}, {"value": "2", "label": "DNS Manual"}], "empty": "not allowed", "default": "1", "value": "1", "access": "writable"}
  ]
  $ orvexcfg --uci describe http.httpmode
  http.httpmode.type='one of a list (VT_ASSIGN_INTEGER)'
  http.httpmode.values1='0=Disable'
  http.httpmode.values2='1=HTTP Only'
  http.httpmode.values3='2=HTTP+HTTPS'
  http.httpmode.values4='3=HTTPS Only'
  http.httpmode.empty='not allowed'
  http.httpmode.default='2'
  http.httpmode.value='2'
  http.httpmode.access='writable'
  $ orvexcfg describe network.nosuch
  ! orvexcfg: network.nosuch: Item Not Exist.... (-10)
  [1]
