// Scaffold: replaced by the area's tables.
#include "catalogue/Areas.h"

namespace orvex::catalogue {

int RegVariable_SystemTime(SystemConfig&) { return 0; }
int RegVariable_Security(SystemConfig&) { return 0; }
int RegVariable_ImageTuning(SystemConfig&) { return 0; }
int AddDefaultConfig_SystemTime(SystemConfig&) { return 0; }
int AddDefaultConfig_Security(SystemConfig&) { return 0; }
int AddDefaultConfig_ImageTuning(SystemConfig&) { return 0; }

}  // namespace orvex::catalogue
