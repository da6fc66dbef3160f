// The catalogue's variable registrations and area steps. Each takes the
// builder and returns 0 (or a positive count) on success, negative on
// failure. Catalogue.cpp orders them.
#pragma once

class SystemConfig;

namespace orvex::catalogue {

// ---- System, network and services (SystemNetworkServices.cpp) -------------
int RegVariable_HTTP(SystemConfig& config);
int RegVariable_FactoryDefault(SystemConfig& config);
int RegVariable_NetworkGeneral(SystemConfig& config);
int RegVariable_ToSSetting(SystemConfig& config);
int RegVariable_SNMPSetting(SystemConfig& config);
int RegVariable_LLDP(SystemConfig& config);

int AddDefaultConfig_EventSystemInfo(SystemConfig& config);  // step 1
int AddDefaultConfig_HeaterControl(SystemConfig& config);    // step 2
int AddDefaultConfig_LED(SystemConfig& config);              // step 3
int AddDefaultConfig_RTSP(SystemConfig& config);             // step 4
int AddDefaultConfig_CBRPro(SystemConfig& config);           // step 5
int AddDefaultConfig_HTTP(SystemConfig& config);             // step 6
int AddDefaultConfig_SystemGeneral(SystemConfig& config);    // step 8
int AddDefaultConfig_SysLog(SystemConfig& config);           // step 11
int AddDefaultConfig_FirmwareUpgrade(SystemConfig& config);  // step 12
int AddDefaultConfig_FactoryDefault(SystemConfig& config);   // step 13
int AddDefaultConfig_Reboot(SystemConfig& config);           // step 14
int AddDefaultConfig_NetworkGeneral(SystemConfig& config);   // step 15
int AddDefaultConfig_IPv6(SystemConfig& config);             // step 16
int AddDefaultConfig_DHCPv6Client(SystemConfig& config);     // step 17
int AddDefaultConfig_UPnP(SystemConfig& config);             // step 18
int AddDefaultConfig_ToSSetting(SystemConfig& config);       // step 19
int AddDefaultConfig_IPFilter(SystemConfig& config);         // step 20
int AddDefaultConfig_SNMP(SystemConfig& config);             // step 21
int AddDefaultConfig_SNMPTrap(SystemConfig& config);         // step 22
int AddDefaultConfig_ZarnCmd(SystemConfig& config);          // step 23
int AddDefaultConfig_Telnet(SystemConfig& config);           // step 24
int AddDefaultConfig_LLDP(SystemConfig& config);             // step 25
int AddDefaultConfig_OnvifSys(SystemConfig& config);         // step 38
int AddDefaultConfig_CPUUsage(SystemConfig& config);         // step 41

// ---- Events, alarms and I/O (EventsAlarmsIo.cpp) ---------------------------
int RegVariable_SystemIO(SystemConfig& config);
int RegVariable_SeqSnapshotEvent(SystemConfig& config);
int RegVariable_MQTTClient(SystemConfig& config);
int RegVariable_MotionDetectionAlarmSetting(SystemConfig& config);

int AddDefaultConfig_SystemIO(SystemConfig& config);                    // step 7
int AddDefaultConfig_SeqSnapshotEvent(SystemConfig& config);            // step 26
int AddDefaultConfig_CamTamperSetting(SystemConfig& config);            // step 27
int AddDefaultConfig_ActionConfig(SystemConfig& config);                // step 35
int AddDefaultConfig_EventConfigCGI(SystemConfig& config);              // step 36
int AddDefaultConfig_MQTTClient(SystemConfig& config);                  // step 37
int AddDefaultConfig_PreAlarm(SystemConfig& config);                    // step 39
int AddDefaultConfig_CGIEvent(SystemConfig& config);                    // step 40
int AddDefaultConfig_MotionDetectionAlarmSetting(SystemConfig& config); // step 42

// ---- Image tuning, accounts and time (ImageAccountsTime.cpp) ---------------
int RegVariable_SystemTime(SystemConfig& config);
int RegVariable_Security(SystemConfig& config);
int RegVariable_ImageTuning(SystemConfig& config);

int AddDefaultConfig_SystemTime(SystemConfig& config);   // step 9
int AddDefaultConfig_Security(SystemConfig& config);     // step 10
int AddDefaultConfig_ImageTuning(SystemConfig& config);  // step 43

// ---- Media profiles (MediaProfiles.cpp) ------------------------------------
int RegVariable_ProfilesSetting(SystemConfig& config);
int RegVariable_VideoSourceSetting(SystemConfig& config);
int RegVariable_VideoEncoderSetting(SystemConfig& config);
int RegVariable_AudioSourceSetting(SystemConfig& config);
int RegVariable_AudioEncoderSetting(SystemConfig& config);
int RegVariable_MetadataSetting(SystemConfig& config);
int RegVariable_AnalyticsSetting(SystemConfig& config);
int RegVariable_ImageSetting(SystemConfig& config);

int AddDefaultConfig_ProfilesSetting(SystemConfig& config);      // step 28
int AddDefaultConfig_VideoSourceSetting(SystemConfig& config);   // step 29
int AddDefaultConfig_VideoEncoderSetting(SystemConfig& config);  // step 30
int AddDefaultConfig_AudioSourceSetting(SystemConfig& config);   // step 31
int AddDefaultConfig_AudioEncoderSetting(SystemConfig& config);  // step 32
int AddDefaultConfig_MetadataSetting(SystemConfig& config);      // step 33
int AddDefaultConfig_AnalyticsSetting(SystemConfig& config);     // step 34
int AddDefaultConfig_ImageSetting(SystemConfig& config);         // step 44
int AddDefaultConfig_PrivacyMask(SystemConfig& config);          // step 45

}  // namespace orvex::catalogue
