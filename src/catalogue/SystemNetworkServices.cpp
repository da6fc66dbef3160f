// Catalogue areas of the system identity, the network and the network
// services: their enumerations, their sections, and the few defaults that are
// computed (platform identity, per-interface items, numbered entries, ONVIF
// scopes).
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "catalogue/Areas.h"
#include "catalogue/CatalogueTable.h"
#include "config/SystemConfig.h"
#include "orvex/BootEnv.h"
#include "orvex/IOCtrlLib.h"

namespace orvex::catalogue {
namespace {

// ---- Product constants -------------------------------------------------------

constexpr int kInterfaceCount = 1;   // network interfaces of the product
// Serves both as the upper bound of "maxudpsession" and, through AddDefaultConfig_RTSP, as its
// default.
constexpr int kMaxUdpSessions = 10;  // RTSP unicast (UDP) sessions
// Like the UDP limit: both the upper bound and the default of "maxmulticastsession".
constexpr int kMaxMulticastSessions = 50;
// Both the lower bound of "udpportstart" (range up to 40000) and its default.
constexpr int kUdpPortStart = 1302;  // first RTP/UDP port
// The number of trapserverNN/trapcommNN pairs in "snmptrap", numbered from 01.
constexpr int kSnmpTrapServers = 2;
// Fixes both the range of the filters' "count" item and how many numbered address entries each
// filter section gets.
constexpr int kIpFilterEntries = 10;
// The "firmwareversion" default, which FillIdentity reformats: "1.1.0" has patch 0, so it becomes
// "1.1".
constexpr const char* kFirmwareVersion = "1.1.0";
// Default of both "udpaccessname" and "httpaccessname".
constexpr const char* kUdpAccessName = "udpstream";
// Only the existence of this file is tested. When it exists, "isbeta" becomes "Beta"; otherwise it
// becomes empty.
constexpr const char* kBetaFlagFile = "/mnt/orvex_data/BetaFlag";
// Board item that would report the hardware identifier (no board has it yet).
constexpr int kHwIdItem = 41;
// ONVIF scope URIs: scheme "onvif" and the ONVIF standard's scope authority.
constexpr const char* kScopePrefix = "onvif://www.onvif.org/";

// Class words placed in the rows' classWord field. The two filter words below are used only by the
// IP filter rows: the count word by their count row, the other by every other filter row.
constexpr uint32_t kClass30004 = 0x00030004;
constexpr uint32_t kClass40004 = 0x00040004;
constexpr uint32_t kFilterClass = 0x00020003;
constexpr uint32_t kFilterCountClass = 0x00020004;

// ---- Section records ---------------------------------------------------------

// The records of one section as they are being filled: the header, then the
// items in the order they are added. Handed to the builder as one group.
class Section {
 public:
  // The header record always sits at index 0, so every later lookup starts at index 1 and can
  // never match the section's own name.
  Section(const char* name, uint8_t access) { records_.push_back(MakeHeader(name, access)); }

  // Appends one item per row, in table order, after whatever is already in the section.
  Section& Add(std::span<const Row> rows) {
    for (const Row& row : rows) records_.push_back(MakeItem(row));
    return *this;
  }
  // With `name` set, the item takes that name instead of the row's own. This is how one row
  // template becomes several differently named items.
  Section& Add(const Row& row, const char* name = nullptr) {
    records_.push_back(MakeItem(row, name));
    return *this;
  }
  // The row once per number first..last, named with `format` ("%02d" style).
  Section& Numbered(const Row& row, const char* format, int first, int last) {
    // Both ends are inclusive. For example, format "allowip%02d" with first 1 and last 10 adds
    // allowip01 through allowip10. Passing the same number as first and last adds a single item.
    for (int n = first; n <= last; ++n) {
      char name[32];
      snprintf(name, sizeof name, format, n);
      Add(row, name);
    }
    return *this;
  }

  // The item record named `name`, or null.
  ConfigItemDef* Find(const char* name) {
    // Returns the earliest match, so if two items share a name only the first can be found. It
    // only sees items already added, so SetDefault must come after the Add that creates the item.
    for (size_t i = 1; i < records_.size(); ++i)
      if (strcmp(records_[i].name, name) == 0) return &records_[i];
    return nullptr;
  }
  void SetDefault(const char* name, const char* text) {
    // A name with no item is ignored without error. Text longer than the record's default buffer
    // is cut off to fit.
    if (ConfigItemDef* d = Find(name)) snprintf(d->defaultValue, sizeof d->defaultValue, "%s", text);
  }
  // Sixteen bytes hold any int with its sign and terminator. For example, 1302 becomes "1302".
  void SetDefault(const char* name, int number) {
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    SetDefault(name, text);
  }

  // Hands over the header and all items as one group. Returns the builder's own result unchanged.
  int AddTo(SystemConfig& config) const {
    return config.AddDefaultConfigGroup(records_.data(), static_cast<int>(records_.size()));
  }

 private:
  std::vector<ConfigItemDef> records_;
};

// An item of "event": a status flag that other services raise.
Row EventRow(const char* name) {
  // Every event flag starts at "0", is marked both item and status, and has no access of its own.
  return {.name = name, .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kItem | kStatus};
}

// The first failure among results of adds that all ran (an area goes on
// after a failed add, as the builder goes on after a failed area).
int FirstFailure(std::initializer_list<int> results) {
  // The arguments are evaluated before the call, so every add in the list has already run. Only
  // the order of the reported results matters: {0, -2, -1} gives -2. Positive results count as
  // success and come back as 0.
  for (int r : results)
    if (r < 0) return r;
  return 0;
}

// ---- Tables ------------------------------------------------------------------

constexpr Row kHeaterControl[] = {
    {.name = "alwayson", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem | kFixed, .classWord = kClass40004},
    {.name = "enableafterboot", .type = VT_INTEGER, .value = "4", .params = {4, 10}, .access = kReadWrite, .flags = kItem, .classWord = kClass40004},
    {.name = "status", .type = VT_BOOLEAN, .value = "1", .access = kReadOnly, .flags = kStatus, .classWord = kClass40004},
};

// A single switch, on by default.
constexpr Row kLed[] = {
    {.name = "on", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem, .classWord = kClass40004},
};

// The session and port defaults are filled from the product constants.
constexpr Row kRtsp[] = {
    {.name = "version", .type = VT_INTEGER, .value = "200", .params = {0, 0}, .access = kReadOnly | kAccessPeer, .flags = kItem | kFixed, .classWord = kClass30004},
    {.name = "enable", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
    {.name = "triggerevent", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite | kAccessPeer, .flags = kItem},
    {.name = "rtspport", .type = VT_LOCAL_TCP_PORT, .value = "554", .params = {1, 65535}, .access = kReadWrite, .flags = kItem},
    {.name = "maxudpsession", .type = VT_INTEGER, .value = nullptr, .params = {1, kMaxUdpSessions}, .access = kReadWrite, .flags = kItem | kFixed},
    {.name = "maxmulticastsession", .type = VT_INTEGER, .value = nullptr, .params = {1, kMaxMulticastSessions}, .access = kReadWrite, .flags = kItem | kFixed},
    {.name = "udpportstart", .type = VT_LOCAL_UDP_PORT, .value = nullptr, .params = {kUdpPortStart, 40000}, .access = kReadWrite, .flags = kItem | kFixed},
    {.name = "udpaccessname", .type = VT_STRING, .value = kUdpAccessName, .params = {1, 65535}, .access = kReadOnly, .flags = kItem},
    {.name = "multicastaccessname", .type = VT_STRING, .value = "multicaststream", .params = {1, 65535}, .access = kReadOnly, .flags = kItem},
    {.name = "httpaccessname", .type = VT_STRING, .value = kUdpAccessName, .params = {1, 65535}, .access = kReadOnly, .flags = kItem},
};

// Bandwidth limit ranges 4..5000 with default 20; trigger interval ranges 1..1000 with default 5.
constexpr Row kCbrPro[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "bandwidthlimit", .type = VT_INTEGER, .value = "20", .params = {4, 5000}, .access = kReadWrite, .flags = kItem},
    {.name = "triggerinterval", .type = VT_INTEGER, .value = "5", .params = {1, 1000}, .access = kReadWrite, .flags = kItem},
};

// "httpmode" takes its values from the HTTPMode list registered by RegVariable_HTTP. Its default 2
// is the entry labelled "HTTP+HTTPS" there.
constexpr Row kHttp[] = {
    {.name = "defaultcertfile", .type = VT_BOOLEAN, .value = "1", .access = kNoAccess, .flags = kItem},
    {.name = "httpport", .type = VT_LOCAL_TCP_PORT, .value = "80", .params = {1, 65535}, .access = kReadWrite, .flags = kItem},
    {.name = "httpsport", .type = VT_LOCAL_TCP_PORT, .value = "443", .params = {1, 65535}, .access = kReadWrite, .flags = kItem},
    {.name = "httpmode", .type = VT_ASSIGN_INTEGER, .value = "2", .params = {"HTTPMode", "HTTPModeStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "autologout", .type = VT_INTEGER, .value = "3", .params = {1, 5}, .access = kReadWrite, .flags = kItem},
    {.name = "sessionctrl", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "maxsession", .type = VT_INTEGER, .value = "5", .params = {3, 10}, .access = kReadWrite, .flags = kItem},
};

// Defaults of firmwareversion, hwversion, macaddress, modelname, serialnumber,
// biosversion, isbeta and hwid are replaced from the platform when it has them.
constexpr Row kSystem[] = {
    {.name = "hostname", .type = VT_STRING, .value = "Orvex K41-2 IP Camera", .params = {0, 80, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem, .classWord = 0x3},
    {.name = "firmwareversion", .type = VT_NONE, .value = kFirmwareVersion, .params = {0, 8}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "hwversion", .type = VT_NONE, .params = {0, 60}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "macaddress", .type = VT_NONE, .value = "02:1A:7C:36:00:01", .params = {17, 17, "BasicString", "ExtraBasicString"}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "modelname", .type = VT_NONE, .value = "Orvex K41-2", .params = {0, 60}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "serialnumber", .type = VT_NONE, .value = "00001", .params = {0, 8}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "description", .type = VT_NONE, .value = "H.265/H.264/MJPEG IP Camera", .params = {0, 60}, .access = kReadOnly, .flags = kItem | kFixed},
    {.name = "biosversion", .type = VT_NONE, .params = {0, 60}, .access = kReadOnly, .flags = kItem | kFixed},
    {.name = "firmwarebuildtime", .type = VT_NONE, .value = "24102910", .params = {0, 60}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "configfileversion", .type = VT_NONE, .value = "10", .params = {0, 60}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "sdramsize", .type = VT_NONE, .value = "512", .params = {0, 65535}, .access = kNoAccess, .flags = kItem | kFixed},
    {.name = "magiccode", .type = VT_NONE, .value = "00008032", .params = {0, 65535}, .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "userdataversion", .type = VT_INTEGER, .value = "3", .params = {0, 3}, .access = kReadOnly, .flags = kItem},
    {.name = "contact", .type = VT_STRING, .params = {0, 80, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "location", .type = VT_STRING, .params = {0, 80, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "isbeta", .type = VT_NONE, .value = "0", .access = kReadOnly | kAccessPeerHigh, .flags = kItem | kFixed},
    {.name = "loginmsg", .type = VT_STRING, .params = {0, 103, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "loginfailmsg", .type = VT_STRING, .value = "Login Fail", .params = {0, 103, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "hwid", .type = VT_INTEGER, .value = "0", .params = {0, 7}, .access = kReadOnly, .flags = kItem | kFixed},
};

// Two server and port pairs, numbered 01 and 02. The ports may be left empty, and the servers
// default to empty.
constexpr Row kSysLog[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "syslogserver01", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem},
    {.name = "syslogserver02", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem},
    {.name = "syslogport01", .type = VT_REMOTE_TCP_PORT, .value = "514", .params = {1, 65535}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "syslogport02", .type = VT_REMOTE_TCP_PORT, .value = "514", .params = {1, 65535}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
};

// Describes two firmware slots, 01 and 02, each with a version and a build time. "bootfwidx"
// selects between them within 1..2.
constexpr Row kFirmwareUpgrade[] = {
    {.name = "mode", .type = VT_INTEGER, .value = "0", .params = {0, 3}, .access = kAccessPeer, .flags = kItem | kStatus},
    {.name = "bootfwidx", .type = VT_INTEGER, .value = "1", .params = {1, 2}, .access = kReadOnly, .flags = kItem},
    {.name = "firmwareidx", .type = VT_INTEGER, .value = "3", .params = {0, 3}, .access = kReadOnly | kAccessNoLog, .flags = kItem},
    {.name = "firmwareversion01", .type = VT_NONE, .params = {0, 8}, .access = kReadOnly, .flags = kItem},
    {.name = "firmwarebuildtime01", .type = VT_NONE, .params = {0, 60}, .access = kReadOnly, .flags = kItem},
    {.name = "firmwareversion02", .type = VT_NONE, .params = {0, 8}, .access = kReadOnly, .flags = kItem},
    {.name = "firmwarebuildtime02", .type = VT_NONE, .params = {0, 60}, .access = kReadOnly, .flags = kItem},
};

// Takes its values from FactoryDefaultMode. Default 0 is "Default Mode". The row is a fixed status
// without the item flag.
constexpr Row kFactoryDefault[] = {
    {.name = "mode", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"FactoryDefaultMode", "FactoryDefaultModeStr"}, .access = kNoAccess, .flags = kStatus | kFixed},
};

// Fixed, and both an item and a status.
constexpr Row kReboot[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem | kStatus | kFixed},
};

// Each row is fixed, has no access, and has its range given as {0, 0}.
constexpr Row kNetworkSys[] = {
    {.name = "interfacecount", .type = VT_INTEGER, .value = "1", .params = {0, 0}, .access = kNoAccess, .flags = kItem | kFixed, .classWord = kClass40004},
    {.name = "dnscount", .type = VT_INTEGER, .value = "2", .params = {0, 0}, .access = kNoAccess, .flags = kItem | kFixed, .classWord = kClass40004},
    {.name = "ntpfromcount", .type = VT_INTEGER, .value = "2", .params = {0, 0}, .access = kNoAccess, .flags = kItem | kFixed, .classWord = kClass40004},
    {.name = "autoconfig", .type = VT_BOOLEAN, .value = "1", .access = kNoAccess, .flags = kItem | kFixed, .classWord = kClass40004},
};

// The defaults follow the lists from RegVariable_NetworkGeneral: networktype 1 is "DHCP" and
// dnstype 1 is "DNS From DHCP". Router and DNS addresses may be empty.
constexpr Row kNetwork[] = {
    {.name = "dhcpupdate", .type = VT_BOOLEAN, .value = "0", .access = kNoAccess, .flags = kStatus | kFixed, .classWord = kClass40004},
    {.name = "ipaddress", .type = VT_IP, .value = "192.168.127.100", .access = kReadWrite, .flags = kItem},
    {.name = "subnet", .type = VT_NETMASK_IP, .value = "255.255.255.0", .access = kReadWrite, .flags = kItem},
    {.name = "router", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "dns01", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "dns02", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "networktype", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"NetworkType", "NetworkTypeStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "dnsmanual01", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "dnsmanual02", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "dnstype", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"DNSType", "DNSTypeStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "clientid", .type = VT_STRING, .params = {0, 30, "BasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "dhcpserverid", .type = VT_IP, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
};

// Per interface: its link speed in "network", its status flags in "event".
constexpr Row kLinkSpeed = {.name = "linkspeed", .type = VT_INTEGER, .value = "0", .params = {10, 1000}, .access = kReadWrite, .flags = kStatus};

// Only "enable" is writable. The four addresses are status items with no access, and each may be
// empty.
constexpr Row kNetworkV6[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "dhcp_ipv6", .type = VT_IPV6, .value = "::1", .access = kNoAccess, .flags = kItem | kStatus, .allowEmpty = kMayBeEmpty},
    {.name = "dhcp_dns1", .type = VT_IPV6, .value = "::1", .access = kNoAccess, .flags = kItem | kStatus, .allowEmpty = kMayBeEmpty},
    {.name = "dhcp_dns2", .type = VT_IPV6, .value = "::1", .access = kNoAccess, .flags = kItem | kStatus, .allowEmpty = kMayBeEmpty},
    {.name = "linklocal_ipv6", .type = VT_IPV6, .value = "::1", .access = kNoAccess, .flags = kItem | kStatus, .allowEmpty = kMayBeEmpty},
};

// A single switch, off by default.
constexpr Row kDhcpV6Client[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
};

// A single switch, on by default.
constexpr Row kUpnp[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
};

// "priority" picks from the TOSValue integers built by RegVariable_ToSSetting. Its default 0 is
// the first of them, and it may be empty.
constexpr Row kTos[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "priority", .type = VT_ASSIGN_INTEGER, .value = "0", .params = {"TOSValue"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
};

// The range {kIpFilterEntries, kIpFilterEntries} allows only that one value.
constexpr Row kFilterCount = {.name = "count", .type = VT_INTEGER, .value = "10", .params = {kIpFilterEntries, kIpFilterEntries}, .access = kNoAccess, .flags = kItem | kFixed, .classWord = kFilterCountClass};
// These filter rows are shared by "ipfilter" and "ipfilterv6"; AddDefaultConfig_IPFilter repeats
// the numbered ones per entry.
constexpr Row kFilterEnable = {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kFilterClass};
constexpr Row kFilterAllowIp = {.name = "allowip", .type = VT_IP, .access = kReadWrite, .flags = kItem, .classWord = kFilterClass, .allowEmpty = kMayBeEmpty};
constexpr Row kFilterAllowMask = {.name = "allowmask", .type = VT_NETMASK_IP, .access = kReadWrite, .flags = kItem, .classWord = kFilterClass, .allowEmpty = kMayBeEmpty};
constexpr Row kFilterPing = {.name = "ping", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem, .classWord = kFilterClass};
constexpr Row kFilterAllowIpV6 = {.name = "allowipv6", .type = VT_IPV6, .access = kReadWrite, .flags = kItem, .classWord = kFilterClass, .allowEmpty = kMayBeEmpty};
// The prefix length ranges 1..128 with default 128, one per IPv6 entry.
constexpr Row kFilterPrefix = {.name = "prefix", .type = VT_INTEGER, .value = "128", .params = {1, 128}, .access = kReadWrite, .flags = kItem, .classWord = kFilterClass};

// "versions" default 1 is "V1, V2c, V3" and "adminauthtype" default 1 is "No-Auth", both from
// RegVariable_SNMPSetting. "admindpvcy" must be 8..40 characters when set, but may be empty.
constexpr Row kSnmp[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "versions", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"SNMPVersion", "SNMPVersionStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "rocomm", .type = VT_STRING, .value = "vorlix", .params = {0, 30, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem},
    {.name = "rwcomm", .type = VT_STRING, .value = "quendas", .params = {0, 30, "BasicString", "ExtraBasicString"}, .access = kReadOnly | kAccessPeer, .flags = kItem},
    {.name = "adminauthtype", .type = VT_ASSIGN_INTEGER, .value = "1", .params = {"SNMPAuthType", "SNMPAuthTypeStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "admindpvcy", .type = VT_STRING, .params = {8, 40, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem, .allowEmpty = kMayBeEmpty},
    {.name = "enableadpvcy", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
};

// Five switches, all off by default, added before the numbered server entries.
constexpr Row kSnmpTrap[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},        {.name = "coldstart", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "configchanged", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem}, {.name = "newip", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "authfail", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
};
// Per trap server: its address, then its community.
constexpr Row kTrapServer = {.name = "trapserver", .type = VT_HOSTURL, .params = {0, 60}, .access = kReadWrite, .flags = kItem, .classWord = kClass30004};
// Added right after its trap server's address, so each server is followed by its own community.
constexpr Row kTrapCommunity = {.name = "trapcomm", .type = VT_STRING, .params = {0, 60, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem, .classWord = kClass30004};

// Two listeners, each with its own switch and a fixed, read-only UDP port in 1024..65535.
constexpr Row kZarnCmd[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
    {.name = "udpport", .type = VT_LOCAL_UDP_PORT, .value = "4000", .params = {1024, 65535}, .access = kReadOnly, .flags = kItem | kFixed},
    {.name = "enable2", .type = VT_BOOLEAN, .value = "1", .access = kReadWrite, .flags = kItem},
    {.name = "udpport2", .type = VT_LOCAL_UDP_PORT, .value = "40404", .params = {1024, 65535}, .access = kReadOnly, .flags = kItem | kFixed},
};

// Auto logout ranges 0..5 with default 0.
constexpr Row kTelnet[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem},
    {.name = "autologout", .type = VT_INTEGER, .value = "0", .params = {0, 5}, .access = kReadWrite, .flags = kItem},
};

// Default 3 is "Transmit and receive" in the LLDPEnable list.
constexpr Row kLldp[] = {
    {.name = "enable", .type = VT_ASSIGN_INTEGER, .value = "3", .params = {"LLDPEnable", "LLDPEnableStr"}, .access = kReadWrite, .flags = kItem},
    {.name = "txinterval", .type = VT_INTEGER, .value = "30", .params = {1, 3600}, .access = kReadWrite, .flags = kItem},
};

// ONVIF scopes, scopeitem01 .. scopeitem15: the path after the scope prefix
// (null: no scope) and whether the device fixes it.
struct Scope {
  // Appended to the scope prefix to form the default. Null leaves the item empty.
  const char* path;
  // A fixed scope becomes read-only and flagged fixed, and is counted in "fixscopecount".
  bool fixed;
};
// Fifteen entries. Seven are fixed paths, two are writable paths (location and name), and six are
// null, which gives empty writable items. AddDefaultConfig_OnvifSys therefore sets "fixscopecount"
// to 7.
constexpr Scope kScopes[] = {
    {"hardware/", true},
    {"Profile/Streaming", true},
    {"type/video_encoder", true},
    {"type/Network_Video_Transmitter", true},
    {"Profile/T", true},
    {"Profile/M", true},
    {"type/audio_encoder", true},
    {"location/", false},
    {"name/", false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
    {nullptr, false},
};

// Set to the number of fixed scopes once they are added.
constexpr Row kFixScopeCount = {.name = "fixscopecount", .type = VT_INTEGER, .value = "0", .params = {0, 100}, .access = kNoAccess, .flags = kStatus};

// Added after the fifteen scope items and before the auxiliary commands, which fixes their order
// in the section.
constexpr Row kOnvifSysTail[] = {
    {.name = "discoverable", .type = VT_BOOLEAN, .value = "1", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
    {.name = "uuid", .type = VT_STRING, .value = "00000000-0000-0000-0000-000000000000", .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadOnly, .flags = kItem},
    {.name = "searchdomain", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kReadWrite, .flags = kItem},
    {.name = "httpenable", .type = VT_BOOLEAN, .value = "1", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
    {.name = "rtspenable", .type = VT_BOOLEAN, .value = "1", .params = {0, 1}, .access = kReadWrite, .flags = kItem},
};

// Auxiliary command names auxcmd1 .. auxcmd20 (numbered without a leading zero).
constexpr const char* kAuxCommands[20] = {"CBRPro", "CBRProBandwidthLimit", "CBRProTriggerInterval"};
// A template copied once per aux command. Its value stays empty unless kAuxCommands has an entry
// at that position.
constexpr Row kAuxCommand = {.name = "auxcmd", .type = VT_STRING, .params = {0, 104, "BasicString", "ExtraHostAddressString"}, .access = kNoAccess, .flags = kItem};

// "overpercent" ranges 70..99 with default 80, and "overduration" ranges 1..10 with default 5.
// "usage" and "runningmessage" are status items.
constexpr Row kCpuUsage[] = {
    {.name = "enable", .type = VT_BOOLEAN, .value = "0", .access = kReadWrite, .flags = kItem, .classWord = kClass40004},
    {.name = "usage", .type = VT_INTEGER, .value = "0", .params = {0, 100}, .access = kNoAccess, .flags = kItem | kStatus, .classWord = kClass40004},
    {.name = "overpercent", .type = VT_INTEGER, .value = "80", .params = {70, 99}, .access = kReadWrite, .flags = kItem, .classWord = kClass40004},
    {.name = "overduration", .type = VT_INTEGER, .value = "5", .params = {1, 10}, .access = kReadWrite, .flags = kItem, .classWord = kClass40004},
    {.name = "runningmessage", .type = VT_INTEGER, .value = "0", .params = {0, 1}, .access = kReadWrite | kAccessPeer, .flags = kItem | kStatus, .classWord = kClass40004},
};

// ---- Platform identity -------------------------------------------------------

// Boot environment text of `name`, or null. `storeReadable` says whether the
// store holds this camera's environment (see FillIdentity).
const char* BootEnvText(bool storeReadable, const char* name) {
  // Stays null unless BootEnv_Get fills it.
  char* text = nullptr;
  // Short-circuits: when the store is not readable, BootEnv_Get is never called and every lookup
  // yields null.
  if (!storeReadable || BootEnv_Get(name, &text) < 0) return nullptr;
  // Callers use the text only to copy it into a default straight away.
  return text;
}

// Replaces the identity defaults of "system" with what the board and the
// boot environment report; whatever cannot be read keeps its default.
void FillIdentity(Section& system) {
  // The store answers its first access with -1 when neither flash copy was
  // valid and it fell back to its built-in environment. Those values are not
  // this camera's, so the catalogue defaults stay.
  char* probe = nullptr;
  // Only a result of exactly 0 counts as readable. Any other result, not only -1, leaves every
  // boot environment default in place.
  const bool storeReadable = BootEnv_Get("ethaddr", &probe) == 0;

  // firmwareversion: "major.minor", with ".patch" only when the patch is not 0.
  int major = 0, minor = 0, patch = 0;
  // All three numbers must be read. Otherwise the default stays the raw constant text.
  if (sscanf(kFirmwareVersion, "%d.%d.%d", &major, &minor, &patch) == 3) {
    // Forty bytes hold three ints and two dots with room to spare.
    char text[40];
    if (patch != 0)
      snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
    else
      snprintf(text, sizeof text, "%d.%d", major, minor);
    system.SetDefault("firmwareversion", text);
  }

  // "hwversion" has no table default, so it stays empty when the entry is missing.
  if (const char* v = BootEnvText(storeReadable, "hw_ver")) system.SetDefault("hwversion", v);

  // The MAC bytes are parsed from "ethaddr"; without that entry they are all
  // zero and not an address.
  unsigned char* mac = nullptr;
  // Checking "ethaddr" first means the MAC bytes are fetched only when the entry exists. The null
  // check guards against a success that returns no bytes.
  if (BootEnvText(storeReadable, "ethaddr") != nullptr && BootEnv_GetMacAddress(&mac) >= 0 &&
      mac != nullptr) {
    // Six two-digit hex bytes and five colons make 17 characters plus the terminator, matching the
    // {17, 17} length of "macaddress".
    char text[18];
    snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
             mac[5]);
    // Upper-case hex, for example "02:1A:7C:36:00:01".
    system.SetDefault("macaddress", text);
  }

  // These three keep their table defaults when the store is unreadable or the entry is missing.
  if (const char* v = BootEnvText(storeReadable, "dut_model")) system.SetDefault("modelname", v);
  if (const char* v = BootEnvText(storeReadable, "ser_num")) system.SetDefault("serialnumber", v);
  if (const char* v = BootEnvText(storeReadable, "uboot_ver")) system.SetDefault("biosversion", v);

  // Replaces the table's "0" in both cases: "Beta" when the flag file exists, empty otherwise.
  system.SetDefault("isbeta", access(kBetaFlagFile, F_OK) == 0 ? "Beta" : "");

  // Set from the board only when IOCtrlLib_GetValue succeeds. Otherwise "hwid" keeps its "0".
  int hwid = 0;
  if (IOCtrlLib_GetValue(kHwIdItem, 0, &hwid) >= 0) system.SetDefault("hwid", hwid);
}

}  // namespace

// ---- Variable registrations --------------------------------------------------

int RegVariable_HTTP(SystemConfig&) {
  // Label width 16. The values feed "http.httpmode".
  return RegisterEnum("HTTPMode", "HTTPModeStr", 16,
                      {{0, "Disable"}, {1, "HTTP Only"}, {2, "HTTP+HTTPS"}, {3, "HTTPS Only"}});
}

// Values for "factorydefault.mode".
int RegVariable_FactoryDefault(SystemConfig&) {
  // Label width 20. Value 0 is the default mode.
  return RegisterEnum("FactoryDefaultMode", "FactoryDefaultModeStr", 20,
                      {{0, "Default Mode"}, {1, "Soft Default"}, {2, "Hard Default"}});
}

// Registers two lists in order. The second is skipped when the first fails.
int RegVariable_NetworkGeneral(SystemConfig&) {
  // The values are listed 1, 3, 2, which fixes the order the labels are offered in. The value 1 is
  // the "network.networktype" default.
  const int ret = RegisterEnum("NetworkType", "NetworkTypeStr", 32,
                               {{1, "DHCP"}, {3, "DHCP + DHCP option 66/67"}, {2, "Use fixed IP address"}});
  if (ret < 0) return ret;
  // The values feed "network.dnstype".
  return RegisterEnum("DNSType", "DNSTypeStr", 32, {{1, "DNS From DHCP"}, {2, "DNS Manual"}});
}

// The type-of-service byte values offered for "tos.priority": the sixteen
// precedence/delay/throughput combinations (steps of 16) for each of the four
// low-order settings (steps of 4).
int RegVariable_ToSSetting(SystemConfig&) {
  // Sixty-four distinct values: 16a + 4b with a in 0..15 and b in 0..3 never repeats.
  int32_t values[64];
  // For example: i=1 gives 16, i=15 gives 240, i=16 gives 4, i=17 gives 20, and i=63 gives 16*15 +
  // 4*3 = 252.
  for (int i = 0; i < 64; ++i) values[i] = 16 * (i % 16) + 4 * (i / 16);
  // Registered as plain integers with no label list, unlike the enumerations.
  return RegisterIntegers("TOSValue", values);
}

// Values for "snmp.versions" and "snmp.adminauthtype".
int RegVariable_SNMPSetting(SystemConfig&) {
  // Label width 12. Returns early on failure, so the auth list is then not registered.
  const int ret =
      RegisterEnum("SNMPVersion", "SNMPVersionStr", 12, {{1, "V1, V2c, V3"}, {2, "V1, V2c"}, {3, "V3"}});
  if (ret < 0) return ret;
  // Label width 8.
  return RegisterEnum("SNMPAuthType", "SNMPAuthTypeStr", 8, {{1, "No-Auth"}, {2, "MD5"}, {3, "SHA"}});
}

// Values for "lldp.enable".
int RegVariable_LLDP(SystemConfig&) {
  // Label width 24.
  return RegisterEnum(
      "LLDPEnable", "LLDPEnableStr", 24,
      {{0, "Disabled"}, {1, "Transmit only"}, {2, "Receive only"}, {3, "Transmit and receive"}});
}

// ---- Areas -------------------------------------------------------------------

// "event" gathers the status flags that other areas add; "systeminfo" has no
// items of its own. Both exist before any area refers to them.
int AddDefaultConfig_EventSystemInfo(SystemConfig& config) {
  // A header with no items yet. Items are appended later by name through AddDefaultConfig.
  const ConfigItemDef event = MakeHeader("event", kNoAccess);
  // Read-only, with no items.
  const ConfigItemDef systemInfo = MakeHeader("systeminfo", kReadOnly);
  // Both groups are added even if the first fails.
  return FirstFailure(
      {config.AddDefaultConfigGroup(&event, 1), config.AddDefaultConfigGroup(&systemInfo, 1)});
}

// The heater table's own access and flags decide per item what may change.
int AddDefaultConfig_HeaterControl(SystemConfig& config) {
  return AddSection(config, "heatercontrol", kReadWrite, kHeaterControl);
}

// The one-item LED table.
int AddDefaultConfig_LED(SystemConfig& config) { return AddSection(config, "led", kReadWrite, kLed); }

// The table leaves three defaults null. They are filled from the product constants below.
int AddDefaultConfig_RTSP(SystemConfig& config) {
  // Built as a Section rather than directly from the table, so defaults can be set before it is
  // handed over.
  Section rtsp("rtsp", kReadWrite);
  rtsp.Add(kRtsp);
  // These three SetDefault calls must follow Add(kRtsp), since SetDefault only finds items already
  // present. The results are "10", "50" and "1302".
  rtsp.SetDefault("maxudpsession", kMaxUdpSessions);
  rtsp.SetDefault("maxmulticastsession", kMaxMulticastSessions);
  rtsp.SetDefault("udpportstart", kUdpPortStart);
  // Returns the builder's result for the whole group.
  return rtsp.AddTo(config);
}

// Table as is, with no computed defaults.
int AddDefaultConfig_CBRPro(SystemConfig& config) { return AddSection(config, "cbrpro", kReadWrite, kCbrPro); }

// Table as is.
int AddDefaultConfig_HTTP(SystemConfig& config) { return AddSection(config, "http", kReadWrite, kHttp); }

// The identity defaults are overwritten between filling the section and handing it over.
int AddDefaultConfig_SystemGeneral(SystemConfig& config) {
  Section system("system", kReadWrite);
  system.Add(kSystem);
  // Must run after Add(kSystem), or every SetDefault inside it would find nothing.
  FillIdentity(system);
  // Whatever FillIdentity could not read keeps its table default.
  return system.AddTo(config);
}

// Table as is.
int AddDefaultConfig_SysLog(SystemConfig& config) { return AddSection(config, "syslog", kReadWrite, kSysLog); }

// Table as is.
int AddDefaultConfig_FirmwareUpgrade(SystemConfig& config) {
  return AddSection(config, "firmwareupgrade", kReadWrite, kFirmwareUpgrade);
}

// The section header itself has no access, like its only item.
int AddDefaultConfig_FactoryDefault(SystemConfig& config) {
  return AddSection(config, "factorydefault", kNoAccess, kFactoryDefault);
}

// The section's access adds the peer flag to read-write.
int AddDefaultConfig_Reboot(SystemConfig& config) { return AddSection(config, "reboot", kReadWrite | kAccessPeer, kReboot); }

// Needs the "event" section to exist already, since the per-interface flags are appended to it.
int AddDefaultConfig_NetworkGeneral(SystemConfig& config) {
  // Both sections are added before the loop, because the loop appends "linkspeed" to the existing
  // "network" section.
  int result = FirstFailure(
      {AddSection(config, "networksys", kNoAccess, kNetworkSys), AddSection(config, "network", kReadWrite, kNetwork)});
  // With one interface this adds "linkspeed" to "network", and "lan01status" and
  // "lan01statuschange" to "event".
  for (int lan = 1; lan <= kInterfaceCount; ++lan) {
    // The "%02d" names fit in 32 bytes for any interface count the constants allow.
    char status[32], change[32];
    snprintf(status, sizeof status, "lan%02dstatus", lan);
    snprintf(change, sizeof change, "lan%02dstatuschange", lan);
    const ConfigItemDef linkSpeed = MakeItem(kLinkSpeed);
    const ConfigItemDef statusItem = MakeItem(EventRow(status));
    const ConfigItemDef changeItem = MakeItem(EventRow(change));
    const int ret = FirstFailure({config.AddDefaultConfig("network", &linkSpeed),
                                  config.AddDefaultConfig("event", &statusItem),
                                  config.AddDefaultConfig("event", &changeItem)});
    // Keeps the earliest failure overall: a section failure is not replaced by a later interface
    // result.
    if (result == 0) result = ret;
  }
  return result;
}

// Table as is.
int AddDefaultConfig_IPv6(SystemConfig& config) { return AddSection(config, "networkv6", kReadWrite, kNetworkV6); }

// Table as is.
int AddDefaultConfig_DHCPv6Client(SystemConfig& config) {
  return AddSection(config, "dhcpv6client", kReadWrite, kDhcpV6Client);
}

// Table as is.
int AddDefaultConfig_UPnP(SystemConfig& config) { return AddSection(config, "upnp", kReadWrite, kUpnp); }

// Table as is.
int AddDefaultConfig_ToSSetting(SystemConfig& config) { return AddSection(config, "tos", kReadWrite, kTos); }

// Builds the IPv4 and IPv6 filters from the same count and enable rows.
int AddDefaultConfig_IPFilter(SystemConfig& config) {
  Section v4("ipfilter", kReadWrite);
  // Add returns the section, so the calls chain. The order here is the item order.
  v4.Add(kFilterCount).Add(kFilterEnable);
  // All ten addresses come first, then all ten masks, then "ping": 23 items after the header.
  v4.Numbered(kFilterAllowIp, "allowip%02d", 1, kIpFilterEntries);
  v4.Numbered(kFilterAllowMask, "allowmask%02d", 1, kIpFilterEntries);
  v4.Add(kFilterPing);

  // The IPv6 filter has the same count and switch but no "ping" item.
  Section v6("ipfilterv6", kReadWrite);
  v6.Add(kFilterCount).Add(kFilterEnable);
  // Ten addresses, then ten prefix lengths: 22 items after the header.
  v6.Numbered(kFilterAllowIpV6, "allowipv6%02d", 1, kIpFilterEntries);
  v6.Numbered(kFilterPrefix, "prefix%02d", 1, kIpFilterEntries);
  // Both sections are handed over, and the first failure is reported.
  return FirstFailure({v4.AddTo(config), v6.AddTo(config)});
}

// Table as is.
int AddDefaultConfig_SNMP(SystemConfig& config) { return AddSection(config, "snmp", kReadWrite, kSnmp); }

// The five switches come first, then the numbered server entries.
int AddDefaultConfig_SNMPTrap(SystemConfig& config) {
  Section trap("snmptrap", kReadWrite);
  trap.Add(kSnmpTrap);
  for (int server = 1; server <= kSnmpTrapServers; ++server) {
    // First and last are the same number, so each call adds one item. The result alternates:
    // trapserver01, trapcomm01, trapserver02, trapcomm02.
    trap.Numbered(kTrapServer, "trapserver%02d", server, server);
    trap.Numbered(kTrapCommunity, "trapcomm%02d", server, server);
  }
  // One group for switches and servers together.
  return trap.AddTo(config);
}

// Table as is.
int AddDefaultConfig_ZarnCmd(SystemConfig& config) { return AddSection(config, "zarncmd", kReadWrite, kZarnCmd); }

// Table as is.
int AddDefaultConfig_Telnet(SystemConfig& config) { return AddSection(config, "telnet", kReadWrite, kTelnet); }

// Table as is.
int AddDefaultConfig_LLDP(SystemConfig& config) { return AddSection(config, "lldp", kReadWrite, kLldp); }

// The count comes first with "0" and is set once the fixed scopes are counted.
int AddDefaultConfig_OnvifSys(SystemConfig& config) {
  Section onvif("onvifsys", kReadWrite);
  onvif.Add(kFixScopeCount);

  // ScopeString comes only from a variable list file; look it up once.
  const int32_t scopeClass = VariableId("ScopeString");
  // Looked up once and used as the first class of every scope item, with ScopeString as the
  // second.
  const int32_t basicClass = VariableId("BasicString");
  int fixedScopes = 0;
  // The count comes from the table size, so adding a Scope entry adds a scopeitem.
  for (size_t i = 0; i < sizeof kScopes / sizeof kScopes[0]; ++i) {
    const Scope& scope = kScopes[i];
    // Starting empty means a null path gives an empty default instead of the prefix alone.
    char name[32], uri[ORVEX_CONFIG_VALUE_MAX + 1] = "";
    // "%02zu" fits the size_t index, so i = 0 gives "scopeitem01".
    snprintf(name, sizeof name, "scopeitem%02zu", i + 1);
    // The prefix followed by the path, for example the prefix then "Profile/T". Paths ending in
    // "/" leave room for a value after them.
    if (scope.path != nullptr) snprintf(uri, sizeof uri, "%s%s", kScopePrefix, scope.path);
    const Row row = {.name = name,
                     .type = VT_STRING,
                     .value = uri,
                     .params = {0, 104, basicClass, scopeClass},
                     .access = scope.fixed ? kReadOnly : kReadWrite,
                     .flags = static_cast<uint16_t>(scope.fixed ? kItem | kFixed : kItem)};
    onvif.Add(row);
    // Counts only fixed entries. With the table shown this reaches 7.
    if (scope.fixed) ++fixedScopes;
  }
  // Set after the loop, when the count is final. The item was added first, so Find reaches it.
  onvif.SetDefault("fixscopecount", fixedScopes);

  // Placed after the scopes, so "discoverable" through "rtspenable" follow scopeitem15.
  onvif.Add(kOnvifSysTail);
  // Twenty commands, the size of kAuxCommands, so kAuxCommands[n - 1] stays in range.
  for (int n = 1; n <= 20; ++n) {
    char name[32];
    // No leading zero: auxcmd1 through auxcmd20.
    snprintf(name, sizeof name, "auxcmd%d", n);
    Row row = kAuxCommand;
    // Only the first three array entries are set; the rest are null and keep the template's empty
    // value.
    if (kAuxCommands[n - 1] != nullptr) row.value = kAuxCommands[n - 1];
    // The copy carries the chosen value, and the name comes from the buffer.
    onvif.Add(row, name);
  }
  // Scopes, tail and commands are handed over as one group.
  return onvif.AddTo(config);
}

int AddDefaultConfig_CPUUsage(SystemConfig& config) {
  // The section is added before the event flag, and both results are kept.
  const int section = AddSection(config, "cpuusage", kReadWrite, kCpuUsage);
  // A status flag in "event", starting at "0" like every EventRow.
  const ConfigItemDef overEvent = MakeItem(EventRow("cpuusageoverevent"));
  // The event flag is added even when the section failed. The first failure is returned.
  return FirstFailure({section, config.AddDefaultConfig("event", &overEvent)});
}

}  // namespace orvex::catalogue
