// Scaffold: replaced by the area's tables.
#include "catalogue/Areas.h"

namespace orvex::catalogue {

int RegVariable_SystemIO(SystemConfig&) { return 0; }
int RegVariable_SeqSnapshotEvent(SystemConfig&) { return 0; }
int RegVariable_MQTTClient(SystemConfig&) { return 0; }
int RegVariable_MotionDetectionAlarmSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_SystemIO(SystemConfig&) { return 0; }
int AddDefaultConfig_SeqSnapshotEvent(SystemConfig&) { return 0; }
int AddDefaultConfig_CamTamperSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_ActionConfig(SystemConfig&) { return 0; }
int AddDefaultConfig_EventConfigCGI(SystemConfig&) { return 0; }
int AddDefaultConfig_MQTTClient(SystemConfig&) { return 0; }
int AddDefaultConfig_PreAlarm(SystemConfig&) { return 0; }
int AddDefaultConfig_CGIEvent(SystemConfig&) { return 0; }
int AddDefaultConfig_MotionDetectionAlarmSetting(SystemConfig&) { return 0; }

}  // namespace orvex::catalogue
