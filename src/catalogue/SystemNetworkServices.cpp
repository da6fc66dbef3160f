// Scaffold: replaced by the area's tables.
#include "catalogue/Areas.h"

namespace orvex::catalogue {

int RegVariable_HTTP(SystemConfig&) { return 0; }
int RegVariable_FactoryDefault(SystemConfig&) { return 0; }
int RegVariable_NetworkGeneral(SystemConfig&) { return 0; }
int RegVariable_ToSSetting(SystemConfig&) { return 0; }
int RegVariable_SNMPSetting(SystemConfig&) { return 0; }
int RegVariable_LLDP(SystemConfig&) { return 0; }
int AddDefaultConfig_EventSystemInfo(SystemConfig&) { return 0; }
int AddDefaultConfig_HeaterControl(SystemConfig&) { return 0; }
int AddDefaultConfig_LED(SystemConfig&) { return 0; }
int AddDefaultConfig_RTSP(SystemConfig&) { return 0; }
int AddDefaultConfig_CBRPro(SystemConfig&) { return 0; }
int AddDefaultConfig_HTTP(SystemConfig&) { return 0; }
int AddDefaultConfig_SystemGeneral(SystemConfig&) { return 0; }
int AddDefaultConfig_SysLog(SystemConfig&) { return 0; }
int AddDefaultConfig_FirmwareUpgrade(SystemConfig&) { return 0; }
int AddDefaultConfig_FactoryDefault(SystemConfig&) { return 0; }
int AddDefaultConfig_Reboot(SystemConfig&) { return 0; }
int AddDefaultConfig_NetworkGeneral(SystemConfig&) { return 0; }
int AddDefaultConfig_IPv6(SystemConfig&) { return 0; }
int AddDefaultConfig_DHCPv6Client(SystemConfig&) { return 0; }
int AddDefaultConfig_UPnP(SystemConfig&) { return 0; }
int AddDefaultConfig_ToSSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_IPFilter(SystemConfig&) { return 0; }
int AddDefaultConfig_SNMP(SystemConfig&) { return 0; }
int AddDefaultConfig_SNMPTrap(SystemConfig&) { return 0; }
int AddDefaultConfig_ZarnCmd(SystemConfig&) { return 0; }
int AddDefaultConfig_Telnet(SystemConfig&) { return 0; }
int AddDefaultConfig_LLDP(SystemConfig&) { return 0; }
int AddDefaultConfig_OnvifSys(SystemConfig&) { return 0; }
int AddDefaultConfig_CPUUsage(SystemConfig&) { return 0; }

}  // namespace orvex::catalogue
