// The catalogue's ordered tables. Their order fixes the variable ids, the
// section numbers, and with them every item id and the record order of the
// segments.
#include "catalogue/Catalogue.h"

#include "catalogue/Areas.h"

namespace orvex::catalogue {
namespace {

// Lists the catalogue as two constant tables that the builder walks in order: every variable
// registration first, then the area steps that add sections. STEP pairs each function with its own
// name as text (the preprocessor's stringizing of the argument), so each entry carries a readable
// label beside its pointer. The two accessors return spans over these tables. The position of an
// entry is the contract: moving, inserting or removing one shifts the variable ids or section
// numbers, and with them the item ids and the record order of the segments.
#define STEP(fn) CatalogueStep{#fn, fn}

// The registrations define the value lists that the rows name in their params. MakeItem resolves
// those names to ids when it builds each record. Any list an area uses has to be registered by
// some entry here; otherwise its slot in the record becomes 0 and a "Not Found" error is logged.
constexpr CatalogueStep kRegistrations[] = {
    STEP(RegVariable_HTTP),
    STEP(RegVariable_SystemIO),
    STEP(RegVariable_SystemTime),
    STEP(RegVariable_Security),
    STEP(RegVariable_FactoryDefault),
    STEP(RegVariable_NetworkGeneral),
    STEP(RegVariable_ToSSetting),
    STEP(RegVariable_SNMPSetting),
    STEP(RegVariable_LLDP),
    STEP(RegVariable_SeqSnapshotEvent),
    STEP(RegVariable_ProfilesSetting),
    STEP(RegVariable_VideoSourceSetting),
    STEP(RegVariable_VideoEncoderSetting),
    STEP(RegVariable_AudioSourceSetting),
    STEP(RegVariable_AudioEncoderSetting),
    STEP(RegVariable_MetadataSetting),
    STEP(RegVariable_AnalyticsSetting),
    STEP(RegVariable_MQTTClient),
    STEP(RegVariable_MotionDetectionAlarmSetting),
    STEP(RegVariable_ImageTuning),
    STEP(RegVariable_ImageSetting),
};

// The trailing numbers match the step numbers in Areas.h. Some steps depend on earlier ones. For
// example, AddDefaultConfig_EventConfigCGI (36) adds "cgienable" to the "eventconfig" section that
// AddDefaultConfig_SystemIO (7) creates, so 36 has to stay after 7.
constexpr CatalogueStep kAreas[] = {
    STEP(AddDefaultConfig_EventSystemInfo),             // 1
    STEP(AddDefaultConfig_HeaterControl),               // 2
    STEP(AddDefaultConfig_LED),                         // 3
    STEP(AddDefaultConfig_RTSP),                        // 4
    STEP(AddDefaultConfig_CBRPro),                      // 5
    STEP(AddDefaultConfig_HTTP),                        // 6
    STEP(AddDefaultConfig_SystemIO),                    // 7
    STEP(AddDefaultConfig_SystemGeneral),               // 8
    STEP(AddDefaultConfig_SystemTime),                  // 9
    STEP(AddDefaultConfig_Security),                    // 10
    STEP(AddDefaultConfig_SysLog),                      // 11
    STEP(AddDefaultConfig_FirmwareUpgrade),             // 12
    STEP(AddDefaultConfig_FactoryDefault),              // 13
    STEP(AddDefaultConfig_Reboot),                      // 14
    STEP(AddDefaultConfig_NetworkGeneral),              // 15
    STEP(AddDefaultConfig_IPv6),                        // 16
    STEP(AddDefaultConfig_DHCPv6Client),                // 17
    STEP(AddDefaultConfig_UPnP),                        // 18
    STEP(AddDefaultConfig_ToSSetting),                  // 19
    STEP(AddDefaultConfig_IPFilter),                    // 20
    STEP(AddDefaultConfig_SNMP),                        // 21
    STEP(AddDefaultConfig_SNMPTrap),                    // 22
    STEP(AddDefaultConfig_ZarnCmd),                     // 23
    STEP(AddDefaultConfig_Telnet),                      // 24
    STEP(AddDefaultConfig_LLDP),                        // 25
    STEP(AddDefaultConfig_SeqSnapshotEvent),            // 26
    STEP(AddDefaultConfig_CamTamperSetting),            // 27
    STEP(AddDefaultConfig_ProfilesSetting),             // 28
    STEP(AddDefaultConfig_VideoSourceSetting),          // 29
    STEP(AddDefaultConfig_VideoEncoderSetting),         // 30
    STEP(AddDefaultConfig_AudioSourceSetting),          // 31
    STEP(AddDefaultConfig_AudioEncoderSetting),         // 32
    STEP(AddDefaultConfig_MetadataSetting),             // 33
    STEP(AddDefaultConfig_AnalyticsSetting),            // 34
    STEP(AddDefaultConfig_ActionConfig),                // 35
    STEP(AddDefaultConfig_EventConfigCGI),              // 36
    STEP(AddDefaultConfig_MQTTClient),                  // 37
    STEP(AddDefaultConfig_OnvifSys),                    // 38
    STEP(AddDefaultConfig_PreAlarm),                    // 39
    STEP(AddDefaultConfig_CGIEvent),                    // 40
    STEP(AddDefaultConfig_CPUUsage),                    // 41
    STEP(AddDefaultConfig_MotionDetectionAlarmSetting), // 42
    STEP(AddDefaultConfig_ImageTuning),                 // 43
    STEP(AddDefaultConfig_ImageSetting),                // 44
    STEP(AddDefaultConfig_PrivacyMask),                 // 45
};

#undef STEP

}  // namespace

// The arrays have static storage duration, so the returned spans stay valid for the whole program
// and nothing is copied.
std::span<const CatalogueStep> VariableRegistrations() { return kRegistrations; }

std::span<const CatalogueStep> AreaSteps() { return kAreas; }

}  // namespace orvex::catalogue
