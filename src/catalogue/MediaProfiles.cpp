// Scaffold: replaced by the area's tables.
#include "catalogue/Areas.h"

namespace orvex::catalogue {

int RegVariable_ProfilesSetting(SystemConfig&) { return 0; }
int RegVariable_VideoSourceSetting(SystemConfig&) { return 0; }
int RegVariable_VideoEncoderSetting(SystemConfig&) { return 0; }
int RegVariable_AudioSourceSetting(SystemConfig&) { return 0; }
int RegVariable_AudioEncoderSetting(SystemConfig&) { return 0; }
int RegVariable_MetadataSetting(SystemConfig&) { return 0; }
int RegVariable_AnalyticsSetting(SystemConfig&) { return 0; }
int RegVariable_ImageSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_ProfilesSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_VideoSourceSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_VideoEncoderSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_AudioSourceSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_AudioEncoderSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_MetadataSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_AnalyticsSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_ImageSetting(SystemConfig&) { return 0; }
int AddDefaultConfig_PrivacyMask(SystemConfig&) { return 0; }

}  // namespace orvex::catalogue
