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
constexpr int kMaxUdpSessions = 10;  // RTSP unicast (UDP) sessions
constexpr int kMaxMulticastSessions = 50;
constexpr int kUdpPortStart = 1302;  // first RTP/UDP port
constexpr int kSnmpTrapServers = 2;
constexpr int kIpFilterEntries = 10;
constexpr const char* kFirmwareVersion = "1.1.0";
constexpr const char* kUdpAccessName = "udpstream";
constexpr const char* kBetaFlagFile = "/mnt/orvex_data/BetaFlag";
// Board item that would report the hardware identifier (no board has it yet).
constexpr int kHwIdItem = 41;
// ONVIF scope URIs: scheme "onvif" and the ONVIF standard's scope authority.
constexpr const char* kScopePrefix = "onvif://www.onvif.org/";

constexpr uint32_t kClass30004 = 0x00030004;
constexpr uint32_t kClass40004 = 0x00040004;
constexpr uint32_t kFilterClass = 0x00020003;
constexpr uint32_t kFilterCountClass = 0x00020004;

// ---- Section records ---------------------------------------------------------

// The records of one section as they are being filled: the header, then the
// items in the order they are added. Handed to the builder as one group.
class Section {
 public:
  Section(const char* name, uint8_t access) { records_.push_back(MakeHeader(name, access)); }

  Section& Add(std::span<const Row> rows) {
    for (const Row& row : rows) records_.push_back(MakeItem(row));
    return *this;
  }
  Section& Add(const Row& row, const char* name = nullptr) {
    records_.push_back(MakeItem(row, name));
    return *this;
  }
  // The row once per number first..last, named with `format` ("%02d" style).
  Section& Numbered(const Row& row, const char* format, int first, int last) {
    for (int n = first; n <= last; ++n) {
      char name[32];
      snprintf(name, sizeof name, format, n);
      Add(row, name);
    }
    return *this;
  }

  // The item record named `name`, or null.
  ConfigItemDef* Find(const char* name) {
    for (size_t i = 1; i < records_.size(); ++i)
      if (strcmp(records_[i].name, name) == 0) return &records_[i];
    return nullptr;
  }
  void SetDefault(const char* name, const char* text) {
    if (ConfigItemDef* d = Find(name)) snprintf(d->defaultValue, sizeof d->defaultValue, "%s", text);
  }
  void SetDefault(const char* name, int number) {
    char text[16];
    snprintf(text, sizeof text, "%d", number);
    SetDefault(name, text);
  }

  int AddTo(SystemConfig& config) const {
    return config.AddDefaultConfigGroup(records_.data(), static_cast<int>(records_.size()));
  }

 private:
  std::vector<ConfigItemDef> records_;
};

// An item of "event": a status flag that other services raise.
Row EventRow(const char* name) {
  return {name, VT_BOOLEAN, "0", {}, 0x0, 0x6};
}

// The first failure among results of adds that all ran (an area goes on
// after a failed add, as the builder goes on after a failed area).
int FirstFailure(std::initializer_list<int> results) {
  for (int r : results)
    if (r < 0) return r;
  return 0;
}

// ---- Tables ------------------------------------------------------------------

constexpr Row kHeaterControl[] = {
    {"alwayson", VT_BOOLEAN, "0", {}, 0x3, 0x12, kClass40004},
    {"enableafterboot", VT_INTEGER, "4", {4, 10}, 0x3, 0x2, kClass40004},
    {"status", VT_BOOLEAN, "1", {}, 0x1, 0x4, kClass40004},
};

constexpr Row kLed[] = {
    {"on", VT_BOOLEAN, "1", {}, 0x3, 0x2, kClass40004},
};

// The session and port defaults are filled from the product constants.
constexpr Row kRtsp[] = {
    {"version", VT_INTEGER, "200", {0, 0}, 0x5, 0x12, kClass30004},
    {"enable", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"triggerevent", VT_BOOLEAN, "1", {}, 0x7, 0x2},
    {"rtspport", VT_LOCAL_TCP_PORT, "554", {1, 65535}, 0x3, 0x2},
    {"maxudpsession", VT_INTEGER, nullptr, {1, kMaxUdpSessions}, 0x3, 0x12},
    {"maxmulticastsession", VT_INTEGER, nullptr, {1, kMaxMulticastSessions}, 0x3, 0x12},
    {"udpportstart", VT_LOCAL_UDP_PORT, nullptr, {kUdpPortStart, 40000}, 0x3, 0x12},
    {"udpaccessname", VT_STRING, kUdpAccessName, {1, 65535}, 0x1, 0x2},
    {"multicastaccessname", VT_STRING, "multicaststream", {1, 65535}, 0x1, 0x2},
    {"httpaccessname", VT_STRING, kUdpAccessName, {1, 65535}, 0x1, 0x2},
};

constexpr Row kCbrPro[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"bandwidthlimit", VT_INTEGER, "20", {4, 5000}, 0x3, 0x2},
    {"triggerinterval", VT_INTEGER, "5", {1, 1000}, 0x3, 0x2},
};

constexpr Row kHttp[] = {
    {"defaultcertfile", VT_BOOLEAN, "1", {}, 0x0, 0x2},
    {"httpport", VT_LOCAL_TCP_PORT, "80", {1, 65535}, 0x3, 0x2},
    {"httpsport", VT_LOCAL_TCP_PORT, "443", {1, 65535}, 0x3, 0x2},
    {"httpmode", VT_ASSIGN_INTEGER, "2", {"HTTPMode", "HTTPModeStr"}, 0x3, 0x2},
    {"autologout", VT_INTEGER, "3", {1, 5}, 0x3, 0x2},
    {"sessionctrl", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"maxsession", VT_INTEGER, "5", {3, 10}, 0x3, 0x2},
};

// Defaults of firmwareversion, hwversion, macaddress, modelname, serialnumber,
// biosversion, isbeta and hwid are replaced from the platform when it has them.
constexpr Row kSystem[] = {
    {"hostname",
     VT_STRING,
     "Orvex K41-2 IP Camera",
     {0, 80, "BasicString", "ExtraBasicString"},
     0x3,
     0x2,
     0x3},
    {"firmwareversion", VT_NONE, kFirmwareVersion, {0, 8}, 0x41, 0x12},
    {"hwversion", VT_NONE, "", {0, 60}, 0x41, 0x12},
    {"macaddress", VT_NONE, "02:1A:7C:36:00:01", {17, 17, "BasicString", "ExtraBasicString"}, 0x41, 0x12},
    {"modelname", VT_NONE, "Orvex K41-2", {0, 60}, 0x41, 0x12},
    {"serialnumber", VT_NONE, "00001", {0, 8}, 0x41, 0x12},
    {"description", VT_NONE, "H.265/H.264/MJPEG IP Camera", {0, 60}, 0x1, 0x12},
    {"biosversion", VT_NONE, "", {0, 60}, 0x1, 0x12},
    {"firmwarebuildtime", VT_NONE, "24102910", {0, 60}, 0x41, 0x12},
    {"configfileversion", VT_NONE, "10", {0, 60}, 0x41, 0x12},
    {"sdramsize", VT_NONE, "512", {0, 65535}, 0x0, 0x12},
    {"magiccode", VT_NONE, "00008032", {0, 65535}, 0x41, 0x12},
    {"userdataversion", VT_INTEGER, "3", {0, 3}, 0x1, 0x2},
    {"contact", VT_STRING, "", {0, 80, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
    {"location", VT_STRING, "", {0, 80, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
    {"isbeta", VT_NONE, "0", {}, 0x41, 0x12},
    {"loginmsg", VT_STRING, "", {0, 103, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
    {"loginfailmsg", VT_STRING, "Login Fail", {0, 103, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
    {"hwid", VT_INTEGER, "0", {0, 7}, 0x1, 0x12},
};

constexpr Row kSysLog[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"syslogserver01", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"syslogserver02", VT_HOSTURL, "", {0, 60}, 0x3, 0x2},
    {"syslogport01", VT_REMOTE_TCP_PORT, "514", {1, 65535}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"syslogport02", VT_REMOTE_TCP_PORT, "514", {1, 65535}, 0x3, 0x2, kItemClass, kMayBeEmpty},
};

constexpr Row kFirmwareUpgrade[] = {
    {"mode", VT_INTEGER, "0", {0, 3}, 0x4, 0x6},
    {"bootfwidx", VT_INTEGER, "1", {1, 2}, 0x1, 0x2},
    {"firmwareidx", VT_INTEGER, "3", {0, 3}, 0x81, 0x2},
    {"firmwareversion01", VT_NONE, "", {0, 8}, 0x1, 0x2},
    {"firmwarebuildtime01", VT_NONE, "", {0, 60}, 0x1, 0x2},
    {"firmwareversion02", VT_NONE, "", {0, 8}, 0x1, 0x2},
    {"firmwarebuildtime02", VT_NONE, "", {0, 60}, 0x1, 0x2},
};

constexpr Row kFactoryDefault[] = {
    {"mode", VT_ASSIGN_INTEGER, "0", {"FactoryDefaultMode", "FactoryDefaultModeStr"}, 0x0, 0x14},
};

constexpr Row kReboot[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x16},
};

constexpr Row kNetworkSys[] = {
    {"interfacecount", VT_INTEGER, "1", {0, 0}, 0x0, 0x12, kClass40004},
    {"dnscount", VT_INTEGER, "2", {0, 0}, 0x0, 0x12, kClass40004},
    {"ntpfromcount", VT_INTEGER, "2", {0, 0}, 0x0, 0x12, kClass40004},
    {"autoconfig", VT_BOOLEAN, "1", {}, 0x0, 0x12, kClass40004},
};

constexpr Row kNetwork[] = {
    {"dhcpupdate", VT_BOOLEAN, "0", {}, 0x0, 0x14, kClass40004},
    {"ipaddress", VT_IP, "192.168.127.100", {}, 0x3, 0x2},
    {"subnet", VT_NETMASK_IP, "255.255.255.0", {}, 0x3, 0x2},
    {"router", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"dns01", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"dns02", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"networktype", VT_ASSIGN_INTEGER, "1", {"NetworkType", "NetworkTypeStr"}, 0x3, 0x2},
    {"dnsmanual01", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"dnsmanual02", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
    {"dnstype", VT_ASSIGN_INTEGER, "1", {"DNSType", "DNSTypeStr"}, 0x3, 0x2},
    {"clientid", VT_STRING, "", {0, 30, "BasicString"}, 0x3, 0x2},
    {"dhcpserverid", VT_IP, "", {}, 0x3, 0x2, kItemClass, kMayBeEmpty},
};

// Per interface: its link speed in "network", its status flags in "event".
constexpr Row kLinkSpeed = {"linkspeed", VT_INTEGER, "0", {10, 1000}, 0x3, 0x4};

constexpr Row kNetworkV6[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"dhcp_ipv6", VT_IPV6, "::1", {}, 0x0, 0x6, kItemClass, kMayBeEmpty},
    {"dhcp_dns1", VT_IPV6, "::1", {}, 0x0, 0x6, kItemClass, kMayBeEmpty},
    {"dhcp_dns2", VT_IPV6, "::1", {}, 0x0, 0x6, kItemClass, kMayBeEmpty},
    {"linklocal_ipv6", VT_IPV6, "::1", {}, 0x0, 0x6, kItemClass, kMayBeEmpty},
};

constexpr Row kDhcpV6Client[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
};

constexpr Row kUpnp[] = {
    {"enable", VT_BOOLEAN, "1", {}, 0x3, 0x2},
};

constexpr Row kTos[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"priority", VT_ASSIGN_INTEGER, "0", {"TOSValue"}, 0x3, 0x2, kItemClass, kMayBeEmpty},
};

constexpr Row kFilterCount = {"count", VT_INTEGER,       "10", {kIpFilterEntries, kIpFilterEntries}, 0x0,
                              0x12,    kFilterCountClass};
constexpr Row kFilterEnable = {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kFilterClass};
constexpr Row kFilterAllowIp = {"allowip", VT_IP, "", {}, 0x3, 0x2, kFilterClass, kMayBeEmpty};
constexpr Row kFilterAllowMask = {"allowmask", VT_NETMASK_IP, "", {}, 0x3, 0x2, kFilterClass, kMayBeEmpty};
constexpr Row kFilterPing = {"ping", VT_BOOLEAN, "1", {}, 0x3, 0x2, kFilterClass};
constexpr Row kFilterAllowIpV6 = {"allowipv6", VT_IPV6, "", {}, 0x3, 0x2, kFilterClass, kMayBeEmpty};
constexpr Row kFilterPrefix = {"prefix", VT_INTEGER, "128", {1, 128}, 0x3, 0x2, kFilterClass};

constexpr Row kSnmp[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"versions", VT_ASSIGN_INTEGER, "1", {"SNMPVersion", "SNMPVersionStr"}, 0x3, 0x2},
    {"rocomm", VT_STRING, "vorlix", {0, 30, "BasicString", "ExtraBasicString"}, 0x3, 0x2},
    {"rwcomm", VT_STRING, "quendas", {0, 30, "BasicString", "ExtraBasicString"}, 0x5, 0x2},
    {"adminauthtype", VT_ASSIGN_INTEGER, "1", {"SNMPAuthType", "SNMPAuthTypeStr"}, 0x3, 0x2},
    {"admindpvcy",
     VT_STRING,
     "",
     {8, 40, "BasicString", "ExtraBasicString"},
     0x3,
     0x2,
     kItemClass,
     kMayBeEmpty},
    {"enableadpvcy", VT_BOOLEAN, "0", {}, 0x3, 0x2},
};

constexpr Row kSnmpTrap[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},        {"coldstart", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"configchanged", VT_BOOLEAN, "0", {}, 0x3, 0x2}, {"newip", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"authfail", VT_BOOLEAN, "0", {}, 0x3, 0x2},
};
// Per trap server: its address, then its community.
constexpr Row kTrapServer = {"trapserver", VT_HOSTURL, "", {0, 60}, 0x3, 0x2, kClass30004};
constexpr Row kTrapCommunity = {"trapcomm", VT_STRING, "",         {0, 60, "BasicString", "ExtraBasicString"},
                                0x3,        0x2,       kClass30004};

constexpr Row kZarnCmd[] = {
    {"enable", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"udpport", VT_LOCAL_UDP_PORT, "4000", {1024, 65535}, 0x1, 0x12},
    {"enable2", VT_BOOLEAN, "1", {}, 0x3, 0x2},
    {"udpport2", VT_LOCAL_UDP_PORT, "40404", {1024, 65535}, 0x1, 0x12},
};

constexpr Row kTelnet[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2},
    {"autologout", VT_INTEGER, "0", {0, 5}, 0x3, 0x2},
};

constexpr Row kLldp[] = {
    {"enable", VT_ASSIGN_INTEGER, "3", {"LLDPEnable", "LLDPEnableStr"}, 0x3, 0x2},
    {"txinterval", VT_INTEGER, "30", {1, 3600}, 0x3, 0x2},
};

// ONVIF scopes, scopeitem01 .. scopeitem15: the path after the scope prefix
// (null: no scope) and whether the device fixes it.
struct Scope {
  const char* path;
  bool fixed;
};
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
constexpr Row kFixScopeCount = {"fixscopecount", VT_INTEGER, "0", {0, 100}, 0x0, 0x4};

constexpr Row kOnvifSysTail[] = {
    {"discoverable", VT_BOOLEAN, "1", {0, 1}, 0x3, 0x2},
    {"uuid",
     VT_STRING,
     "00000000-0000-0000-0000-000000000000",
     {0, 104, "BasicString", "ExtraHostAddressString"},
     0x1,
     0x2},
    {"searchdomain", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"}, 0x3, 0x2},
    {"httpenable", VT_BOOLEAN, "1", {0, 1}, 0x3, 0x2},
    {"rtspenable", VT_BOOLEAN, "1", {0, 1}, 0x3, 0x2},
};

// Auxiliary command names auxcmd1 .. auxcmd20 (numbered without a leading zero).
constexpr const char* kAuxCommands[20] = {"CBRPro", "CBRProBandwidthLimit", "CBRProTriggerInterval"};
constexpr Row kAuxCommand = {"auxcmd", VT_STRING, "", {0, 104, "BasicString", "ExtraHostAddressString"},
                             0x0,      0x2};

constexpr Row kCpuUsage[] = {
    {"enable", VT_BOOLEAN, "0", {}, 0x3, 0x2, kClass40004},
    {"usage", VT_INTEGER, "0", {0, 100}, 0x0, 0x6, kClass40004},
    {"overpercent", VT_INTEGER, "80", {70, 99}, 0x3, 0x2, kClass40004},
    {"overduration", VT_INTEGER, "5", {1, 10}, 0x3, 0x2, kClass40004},
    {"runningmessage", VT_INTEGER, "0", {0, 1}, 0x7, 0x6, kClass40004},
};

// ---- Platform identity -------------------------------------------------------

// Boot environment text of `name`, or null. `storeReadable` says whether the
// store holds this camera's environment (see FillIdentity).
const char* BootEnvText(bool storeReadable, const char* name) {
  char* text = nullptr;
  if (!storeReadable || BootEnv_Get(name, &text) < 0) return nullptr;
  return text;
}

// Replaces the identity defaults of "system" with what the board and the
// boot environment report; whatever cannot be read keeps its default.
void FillIdentity(Section& system) {
  // The store answers its first access with -1 when neither flash copy was
  // valid and it fell back to its built-in environment. Those values are not
  // this camera's, so the catalogue defaults stay.
  char* probe = nullptr;
  const bool storeReadable = BootEnv_Get("ethaddr", &probe) == 0;

  // firmwareversion: "major.minor", with ".patch" only when the patch is not 0.
  int major = 0, minor = 0, patch = 0;
  if (sscanf(kFirmwareVersion, "%d.%d.%d", &major, &minor, &patch) == 3) {
    char text[40];
    if (patch != 0)
      snprintf(text, sizeof text, "%d.%d.%d", major, minor, patch);
    else
      snprintf(text, sizeof text, "%d.%d", major, minor);
    system.SetDefault("firmwareversion", text);
  }

  if (const char* v = BootEnvText(storeReadable, "hw_ver")) system.SetDefault("hwversion", v);

  // The MAC bytes are parsed from "ethaddr"; without that entry they are all
  // zero and not an address.
  unsigned char* mac = nullptr;
  if (BootEnvText(storeReadable, "ethaddr") != nullptr && BootEnv_GetMacAddress(&mac) >= 0 &&
      mac != nullptr) {
    char text[18];
    snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
             mac[5]);
    system.SetDefault("macaddress", text);
  }

  if (const char* v = BootEnvText(storeReadable, "dut_model")) system.SetDefault("modelname", v);
  if (const char* v = BootEnvText(storeReadable, "ser_num")) system.SetDefault("serialnumber", v);
  if (const char* v = BootEnvText(storeReadable, "uboot_ver")) system.SetDefault("biosversion", v);

  system.SetDefault("isbeta", access(kBetaFlagFile, F_OK) == 0 ? "Beta" : "");

  int hwid = 0;
  if (IOCtrlLib_GetValue(kHwIdItem, 0, &hwid) >= 0) system.SetDefault("hwid", hwid);
}

}  // namespace

// ---- Variable registrations --------------------------------------------------

int RegVariable_HTTP(SystemConfig&) {
  return RegisterEnum("HTTPMode", "HTTPModeStr", 16,
                      {{0, "Disable"}, {1, "HTTP Only"}, {2, "HTTP+HTTPS"}, {3, "HTTPS Only"}});
}

int RegVariable_FactoryDefault(SystemConfig&) {
  return RegisterEnum("FactoryDefaultMode", "FactoryDefaultModeStr", 20,
                      {{0, "Default Mode"}, {1, "Soft Default"}, {2, "Hard Default"}});
}

int RegVariable_NetworkGeneral(SystemConfig&) {
  const int ret = RegisterEnum("NetworkType", "NetworkTypeStr", 32,
                               {{1, "DHCP"}, {3, "DHCP + DHCP option 66/67"}, {2, "Use fixed IP address"}});
  if (ret < 0) return ret;
  return RegisterEnum("DNSType", "DNSTypeStr", 32, {{1, "DNS From DHCP"}, {2, "DNS Manual"}});
}

// The type-of-service byte values offered for "tos.priority": the sixteen
// precedence/delay/throughput combinations (steps of 16) for each of the four
// low-order settings (steps of 4).
int RegVariable_ToSSetting(SystemConfig&) {
  int32_t values[64];
  for (int i = 0; i < 64; ++i) values[i] = 16 * (i % 16) + 4 * (i / 16);
  return RegisterIntegers("TOSValue", values);
}

int RegVariable_SNMPSetting(SystemConfig&) {
  const int ret =
      RegisterEnum("SNMPVersion", "SNMPVersionStr", 12, {{1, "V1, V2c, V3"}, {2, "V1, V2c"}, {3, "V3"}});
  if (ret < 0) return ret;
  return RegisterEnum("SNMPAuthType", "SNMPAuthTypeStr", 8, {{1, "No-Auth"}, {2, "MD5"}, {3, "SHA"}});
}

int RegVariable_LLDP(SystemConfig&) {
  return RegisterEnum(
      "LLDPEnable", "LLDPEnableStr", 24,
      {{0, "Disabled"}, {1, "Transmit only"}, {2, "Receive only"}, {3, "Transmit and receive"}});
}

// ---- Areas -------------------------------------------------------------------

// "event" gathers the status flags that other areas add; "systeminfo" has no
// items of its own. Both exist before any area refers to them.
int AddDefaultConfig_EventSystemInfo(SystemConfig& config) {
  const ConfigItemDef event = MakeHeader("event", 0x0);
  const ConfigItemDef systemInfo = MakeHeader("systeminfo", 0x1);
  return FirstFailure(
      {config.AddDefaultConfigGroup(&event, 1), config.AddDefaultConfigGroup(&systemInfo, 1)});
}

int AddDefaultConfig_HeaterControl(SystemConfig& config) {
  return AddSection(config, "heatercontrol", 0x3, kHeaterControl);
}

int AddDefaultConfig_LED(SystemConfig& config) { return AddSection(config, "led", 0x3, kLed); }

int AddDefaultConfig_RTSP(SystemConfig& config) {
  Section rtsp("rtsp", 0x3);
  rtsp.Add(kRtsp);
  rtsp.SetDefault("maxudpsession", kMaxUdpSessions);
  rtsp.SetDefault("maxmulticastsession", kMaxMulticastSessions);
  rtsp.SetDefault("udpportstart", kUdpPortStart);
  return rtsp.AddTo(config);
}

int AddDefaultConfig_CBRPro(SystemConfig& config) { return AddSection(config, "cbrpro", 0x3, kCbrPro); }

int AddDefaultConfig_HTTP(SystemConfig& config) { return AddSection(config, "http", 0x3, kHttp); }

int AddDefaultConfig_SystemGeneral(SystemConfig& config) {
  Section system("system", 0x3);
  system.Add(kSystem);
  FillIdentity(system);
  return system.AddTo(config);
}

int AddDefaultConfig_SysLog(SystemConfig& config) { return AddSection(config, "syslog", 0x3, kSysLog); }

int AddDefaultConfig_FirmwareUpgrade(SystemConfig& config) {
  return AddSection(config, "firmwareupgrade", 0x3, kFirmwareUpgrade);
}

int AddDefaultConfig_FactoryDefault(SystemConfig& config) {
  return AddSection(config, "factorydefault", 0x0, kFactoryDefault);
}

int AddDefaultConfig_Reboot(SystemConfig& config) { return AddSection(config, "reboot", 0x7, kReboot); }

int AddDefaultConfig_NetworkGeneral(SystemConfig& config) {
  int result = FirstFailure(
      {AddSection(config, "networksys", 0x0, kNetworkSys), AddSection(config, "network", 0x3, kNetwork)});
  for (int lan = 1; lan <= kInterfaceCount; ++lan) {
    char status[32], change[32];
    snprintf(status, sizeof status, "lan%02dstatus", lan);
    snprintf(change, sizeof change, "lan%02dstatuschange", lan);
    const ConfigItemDef linkSpeed = MakeItem(kLinkSpeed);
    const ConfigItemDef statusItem = MakeItem(EventRow(status));
    const ConfigItemDef changeItem = MakeItem(EventRow(change));
    const int ret = FirstFailure({config.AddDefaultConfig("network", &linkSpeed),
                                  config.AddDefaultConfig("event", &statusItem),
                                  config.AddDefaultConfig("event", &changeItem)});
    if (result == 0) result = ret;
  }
  return result;
}

int AddDefaultConfig_IPv6(SystemConfig& config) { return AddSection(config, "networkv6", 0x3, kNetworkV6); }

int AddDefaultConfig_DHCPv6Client(SystemConfig& config) {
  return AddSection(config, "dhcpv6client", 0x3, kDhcpV6Client);
}

int AddDefaultConfig_UPnP(SystemConfig& config) { return AddSection(config, "upnp", 0x3, kUpnp); }

int AddDefaultConfig_ToSSetting(SystemConfig& config) { return AddSection(config, "tos", 0x3, kTos); }

int AddDefaultConfig_IPFilter(SystemConfig& config) {
  Section v4("ipfilter", 0x3);
  v4.Add(kFilterCount).Add(kFilterEnable);
  v4.Numbered(kFilterAllowIp, "allowip%02d", 1, kIpFilterEntries);
  v4.Numbered(kFilterAllowMask, "allowmask%02d", 1, kIpFilterEntries);
  v4.Add(kFilterPing);

  Section v6("ipfilterv6", 0x3);
  v6.Add(kFilterCount).Add(kFilterEnable);
  v6.Numbered(kFilterAllowIpV6, "allowipv6%02d", 1, kIpFilterEntries);
  v6.Numbered(kFilterPrefix, "prefix%02d", 1, kIpFilterEntries);
  return FirstFailure({v4.AddTo(config), v6.AddTo(config)});
}

int AddDefaultConfig_SNMP(SystemConfig& config) { return AddSection(config, "snmp", 0x3, kSnmp); }

int AddDefaultConfig_SNMPTrap(SystemConfig& config) {
  Section trap("snmptrap", 0x3);
  trap.Add(kSnmpTrap);
  for (int server = 1; server <= kSnmpTrapServers; ++server) {
    trap.Numbered(kTrapServer, "trapserver%02d", server, server);
    trap.Numbered(kTrapCommunity, "trapcomm%02d", server, server);
  }
  return trap.AddTo(config);
}

int AddDefaultConfig_ZarnCmd(SystemConfig& config) { return AddSection(config, "zarncmd", 0x3, kZarnCmd); }

int AddDefaultConfig_Telnet(SystemConfig& config) { return AddSection(config, "telnet", 0x3, kTelnet); }

int AddDefaultConfig_LLDP(SystemConfig& config) { return AddSection(config, "lldp", 0x3, kLldp); }

int AddDefaultConfig_OnvifSys(SystemConfig& config) {
  Section onvif("onvifsys", 0x3);
  onvif.Add(kFixScopeCount);

  // ScopeString comes only from a variable list file; look it up once.
  const int32_t scopeClass = VariableId("ScopeString");
  const int32_t basicClass = VariableId("BasicString");
  int fixedScopes = 0;
  for (size_t i = 0; i < sizeof kScopes / sizeof kScopes[0]; ++i) {
    const Scope& scope = kScopes[i];
    char name[32], uri[ORVEX_CONFIG_VALUE_MAX + 1] = "";
    snprintf(name, sizeof name, "scopeitem%02zu", i + 1);
    if (scope.path != nullptr) snprintf(uri, sizeof uri, "%s%s", kScopePrefix, scope.path);
    const Row row = {name,
                     VT_STRING,
                     uri,
                     {0, 104, basicClass, scopeClass},
                     static_cast<uint8_t>(scope.fixed ? 0x1 : 0x3),
                     static_cast<uint16_t>(scope.fixed ? 0x12 : 0x2)};
    onvif.Add(row);
    if (scope.fixed) ++fixedScopes;
  }
  onvif.SetDefault("fixscopecount", fixedScopes);

  onvif.Add(kOnvifSysTail);
  for (int n = 1; n <= 20; ++n) {
    char name[32];
    snprintf(name, sizeof name, "auxcmd%d", n);
    Row row = kAuxCommand;
    if (kAuxCommands[n - 1] != nullptr) row.value = kAuxCommands[n - 1];
    onvif.Add(row, name);
  }
  return onvif.AddTo(config);
}

int AddDefaultConfig_CPUUsage(SystemConfig& config) {
  const int section = AddSection(config, "cpuusage", 0x3, kCpuUsage);
  const ConfigItemDef overEvent = MakeItem(EventRow("cpuusageoverevent"));
  return FirstFailure({section, config.AddDefaultConfig("event", &overEvent)});
}

}  // namespace orvex::catalogue
