// The ring file of SysLogLib, on paths given by the caller so that it can be
// exercised away from the camera's mount points. The library's entry points
// use the camera's two copies and hold SysLogFileControlSem around these.
//
// File: int32 `count` (little-endian) at offset 0, then 1000 slots of one
// 308-byte SysLogRecord each. After reduction modulo 1000, `count` is the
// slot the next record goes to; 1000 means the last write went to slot 999.
// A slot is empty when all its bytes are zero.
#pragma once
#include <functional>
#include <string>

#include "orvex/SysLogLib.h"

namespace orvex::syslog {

struct RingCopy {
  std::string mountPoint;  // directory of the partition
  std::string file;        // the ring file in it
  int partition;           // number given to the remount command
};

// Copy 0 is the main copy, copy 1 the backup; each is repaired from the other.
struct RingCopies {
  RingCopy copy[2];
};

// The camera's copies: /mnt/orvex_log (13) and /mnt/orvex_log_bk (14).
RingCopies CameraRing();

// Runs a shell command (system() on the camera; tests may record instead).
using CommandRunner = std::function<int(const char*)>;
int RunShell(const char* command);

// Appends to copy 0 then copy 1, repairing a failing copy up to three times.
void AppendRecord(const RingCopies& ring, const SysLogRecord& record, const CommandRunner& run);

// Newest first into a malloc'd array (see SysLogLib_ReadLog); reads copy 0,
// or copy 1 when copy 0 cannot be opened (absent, or not a regular file:
// neither blocks). A damaged ring shows what is readable: a count outside
// 1..1000 is read as the writer reads it, and slots past the end of the
// file, empty slots inside the used range and records with an impossible
// time are left out; `damage` (when given) gets one line per finding. A read
// error is an error (-1), never the end of the log.
int ReadRecords(const RingCopies& ring, SysLogRecord** out, std::string* damage = nullptr);

// Writes the text export of `records` to `path` as a new file renamed into
// place (mode 0644 within the umask). 0, or -3.
int ExportRecords(const SysLogRecord* records, int count, const char* path);

// "%Y-%m-%dT%H:%M:%S%z" of a record's time.
std::string FormatRecordTime(const SysLogTime& t);

}  // namespace orvex::syslog
