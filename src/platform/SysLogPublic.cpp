// The text form of a record's time for programs that list the log themselves
// (orvexlog): the form the export writes.
#include "orvex/SysLogLib.h"

#include <cstring>
#include <string>

#include "platform/SysLogRing.h"

extern "C" int SysLogLib_FormatTime(const SysLogTime* time, char* text, size_t size) {
  if (time == nullptr || text == nullptr || size == 0) return -1;
  const std::string formatted = orvex::syslog::FormatRecordTime(*time);
  if (formatted.size() >= size) {
    text[0] = '\0';
    return 0;
  }
  memcpy(text, formatted.c_str(), formatted.size() + 1);
  return static_cast<int>(formatted.size());
}
