// Process-wide resources of SysLogLib, shared by the posting side and the
// ring-file side of the library.
#pragma once

#include "orvex/ResourceManagerLib.h"

namespace orvex::syslog {

// The registry records of the library's three resources, valid once
// SysLogLib_Initial has succeeded in this process.
struct Resources {
  ResourceRecord fileControlSem;  // "SysLogFileControlSem": the ring files
  ResourceRecord controlSem;      // "SysLogControlSem": posting to the queue
  ResourceRecord appMsg;          // "SysLogAppMsg": the queue to the Syslog task
};

const Resources& GetResources();

}  // namespace orvex::syslog
