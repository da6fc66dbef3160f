#define ORVEX_MODULE "SysLogLib"
#include "platform/SysLogRing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "platform/SysLogLibState.h"
#include "runtime/LockRecovery.h"

static_assert(std::endian::native == std::endian::little, "the ring file is little-endian");

namespace orvex::syslog {
namespace {

constexpr int kAttempts = 3;
constexpr long kSlotSize = sizeof(SysLogRecord);
constexpr const char* kRemountCommand = "/userdisk/orvex_mount -c UBIFS %d %s";
constexpr const char* kCopyCommand = "cp %s/* %s; sync";

long SlotOffset(int slot) { return 4 + kSlotSize * slot; }

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Closes the file and tells whether everything written reached the file.
bool Close(FILE* f) { return fclose(f) == 0; }

enum class Fault { None, Open, Write };

// Creates an absent ring: count 0 and 1000 empty slots, flushed one by one.
FILE* CreateRing(const std::string& path, Fault* fault) {
  FILE* f = fopen(path.c_str(), "wb+");
  if (f == nullptr) {
    *fault = Fault::Open;
    return nullptr;
  }
  const int32_t zero = 0;
  if (fwrite(&zero, sizeof zero, 1, f) != 1 || fflush(f) != 0) {
    *fault = Fault::Write;
    return f;
  }
  static const SysLogRecord kEmpty{};
  for (int i = 0; i < SYSLOG_RING_SLOTS; ++i) {
    if (fwrite(&kEmpty, sizeof kEmpty, 1, f) != 1 || fflush(f) != 0) {
      *fault = Fault::Write;
      return f;
    }
  }
  return f;
}

// One append to one copy; the fault that stopped it, if any.
Fault AppendOnce(const std::string& path, const SysLogRecord& record) {
  Fault fault = Fault::None;
  FILE* f = nullptr;
  int32_t count = 0;
  if (!Exists(path)) {
    f = CreateRing(path, &fault);
  } else {
    f = fopen(path.c_str(), "rb+");
    if (f == nullptr) {
      fault = Fault::Open;
    } else if (fread(&count, sizeof count, 1, f) != 1 || count < 0) {
      // A short or damaged header: start over at slot 0 rather than write
      // outside the ring.
      count = 0;
    }
  }
  if (fault == Fault::None) {
    if (count >= SYSLOG_RING_SLOTS) count %= SYSLOG_RING_SLOTS;
    if (fseek(f, SlotOffset(count), SEEK_SET) != 0 || fwrite(&record, sizeof record, 1, f) != 1) {
      fault = Fault::Write;
    } else {
      ++count;
      if (fseek(f, 0, SEEK_SET) != 0 || fwrite(&count, sizeof count, 1, f) != 1 || fflush(f) != 0)
        fault = Fault::Write;
    }
  }
  if (f != nullptr) {
    const bool closed = Close(f);
    if (fault == Fault::None && !closed) fault = Fault::Write;
  }
  if (fault != Fault::None) {
    ORVEX_LOG_ERR_AT("WriteLog", "~~~~~~Flash issue~~~~~~\n");
    if (fault == Fault::Open) {
      ORVEX_LOG_ERR_AT("WriteLog", "open %s fialed.\n", path.c_str());
    } else {
      ORVEX_LOG_ERR_AT("WriteLog", "write %s fialed.\n", path.c_str());
    }
  }
  return fault;
}

// Remounts the copy's partition and copies the other copy over it.
void Repair(const RingCopy& broken, const RingCopy& good, const CommandRunner& run) {
  char command[512];
  snprintf(command, sizeof command, kRemountCommand, broken.partition, broken.mountPoint.c_str());
  run(command);
  snprintf(command, sizeof command, kCopyCommand, good.mountPoint.c_str(), broken.mountPoint.c_str());
  ORVEX_LOG_ERR_AT("WriteLog", "Execute %s\n\n", command);
  run(command);
}

bool SlotEmpty(const SysLogRecord& r) {
  static const SysLogRecord kEmpty{};
  return memcmp(&r, &kEmpty, sizeof r) == 0;
}

bool ReadSlot(FILE* f, int slot, SysLogRecord* out) {
  return fseek(f, SlotOffset(slot), SEEK_SET) == 0 && fread(out, sizeof *out, 1, f) == 1;
}

}  // namespace

RingCopies CameraRing() {
  return {{{SYSLOG_RING_MAIN_DIR, SYSLOG_RING_MAIN_FILE, mount_point_mtd_map(SYSLOG_RING_MAIN_DIR)},
           {SYSLOG_RING_BACKUP_DIR, SYSLOG_RING_BACKUP_FILE, mount_point_mtd_map(SYSLOG_RING_BACKUP_DIR)}}};
}

int RunShell(const char* command) { return system(command); }

void AppendRecord(const RingCopies& ring, const SysLogRecord& record, const CommandRunner& run) {
  for (int i = 0; i < 2; ++i) {
    bool done = false;
    for (int attempt = 0; attempt < kAttempts && !done; ++attempt) {
      done = AppendOnce(ring.copy[i].file, record) == Fault::None;
      if (!done) Repair(ring.copy[i], ring.copy[1 - i], run);
    }
    if (!done) ORVEX_LOG_ERR_AT("WriteLog", "Error : failed to recover log partition(%d)\n\n", i);
  }
}

int ReadRecords(const RingCopies& ring, SysLogRecord** out) {
  *out = nullptr;
  FILE* f = fopen(ring.copy[0].file.c_str(), "rb");
  if (f == nullptr) f = fopen(ring.copy[1].file.c_str(), "rb");
  if (f == nullptr) return 0;
  int32_t count = 0;
  if (fread(&count, sizeof count, 1, f) != 1) count = 0;
  if (count > SYSLOG_RING_SLOTS) count %= SYSLOG_RING_SLOTS;
  if (count < 1) {
    fclose(f);
    return 0;
  }
  bool wrapped = false;
  if (count < SYSLOG_RING_SLOTS) {
    SysLogRecord next{};
    wrapped = ReadSlot(f, count, &next) && !SlotEmpty(next);
  }
  const int total = wrapped ? SYSLOG_RING_SLOTS : count;
  auto* records = static_cast<SysLogRecord*>(calloc(static_cast<size_t>(total), sizeof(SysLogRecord)));
  if (records == nullptr) {
    fclose(f);
    return -1;
  }
  int n = 0;
  for (int slot = count - 1; slot >= 0; --slot) ReadSlot(f, slot, &records[n++]);
  if (wrapped)
    for (int slot = SYSLOG_RING_SLOTS - 1; slot >= count; --slot) ReadSlot(f, slot, &records[n++]);
  fclose(f);
  *out = records;
  return total;
}

std::string FormatRecordTime(const SysLogTime& t) {
  struct tm tm {};
  tm.tm_sec = t.tm_sec;
  tm.tm_min = t.tm_min;
  tm.tm_hour = t.tm_hour;
  tm.tm_mday = t.tm_mday;
  tm.tm_mon = t.tm_mon;
  tm.tm_year = t.tm_year;
  tm.tm_wday = t.tm_wday;
  tm.tm_yday = t.tm_yday;
  tm.tm_isdst = t.tm_isdst;
  tm.tm_gmtoff = t.tm_gmtoff;
  char buf[96];
  if (strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm) == 0) buf[0] = '\0';
  return buf;
}

int ExportRecords(const SysLogRecord* records, int count, const char* path) {
  // Not world-writable: other processes read this file as the camera's log.
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return -3;
  FILE* f = fdopen(fd, "w");
  if (f == nullptr) {
    ::close(fd);
    return -3;
  }
  bool ok = fprintf(f, "Log count : %d\r\n", count) > 0;
  for (int i = 0; i < count && ok; ++i) {
    const SysLogRecord& r = records[i];
    ok = fprintf(f, "%04d %s\t%.*s\r\n", i + 1, FormatRecordTime(r.time).c_str(),
                 static_cast<int>(strnlen(r.message, sizeof r.message)), r.message) > 0;
  }
  if (fclose(f) != 0) ok = false;
  return ok ? 0 : -3;
}

}  // namespace orvex::syslog

// ---- the library's entry points on the camera's copies ---------------------------

namespace {

// Holds SysLogFileControlSem for one file operation (a holder that died is
// recovered while waiting).
class FileLock {
 public:
  FileLock() : id_(static_cast<int>(orvex::syslog::GetResources().fileControlSem.identifier)) {
    held_ = orvex::TakeLock(id_, 0, 0, "SysLogFileControlSem") == 0;
  }
  ~FileLock() {
    if (held_) orvex::GiveLock(id_, 0);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool held() const { return held_; }

 private:
  int id_;
  bool held_ = false;
};

}  // namespace

extern "C" int mount_point_mtd_map(const char* mountPoint) {
  if (mountPoint != nullptr) {
    if (strcmp(mountPoint, SYSLOG_RING_MAIN_DIR) == 0) return 13;
    if (strcmp(mountPoint, SYSLOG_RING_BACKUP_DIR) == 0) return 14;
  }
  ORVEX_LOG_ERR(" Error.\n\n");
  return -1;
}

extern "C" int SysLogLib_WriteLog(const SysLogRecord* record) {
  if (SysLogLib_Initial() < 0) return -1;
  if (record == nullptr) return 0;
  FileLock lock;
  if (!lock.held()) return -1;
  orvex::syslog::AppendRecord(orvex::syslog::CameraRing(), *record, orvex::syslog::RunShell);
  return 0;
}

extern "C" int SysLogLib_ReadLog(SysLogRecord** records) {
  if (records == nullptr) return -1;
  *records = nullptr;
  if (SysLogLib_Initial() < 0) return -1;
  FileLock lock;
  if (!lock.held()) return -1;
  return orvex::syslog::ReadRecords(orvex::syslog::CameraRing(), records);
}

extern "C" int SysLogLib_ExportLog(const char* path) {
  if (path == nullptr) return -3;
  SysLogRecord* records = nullptr;
  const int count = SysLogLib_ReadLog(&records);
  if (count < 0) return -1;
  const int rc = orvex::syslog::ExportRecords(records, count, path);
  free(records);
  return rc;
}

extern "C" int SysLogLib_ClearSystemLog(void) {
  if (SysLogLib_Initial() < 0) return -1;
  FileLock lock;
  if (!lock.held()) return -1;
  const char* files[] = {SYSLOG_RING_MAIN_FILE, SYSLOG_RING_BACKUP_FILE, "/mnt/nand/syslogv2.dat",
                         "/mnt/nand/syslogv2.dat.1"};
  for (const char* path : files) {
    struct stat st {};
    if (::lstat(path, &st) != 0) continue;
    if (::unlink(path) != 0) ORVEX_LOG_ERR("unlink(%s) failed\n\n", path);
  }
  sync();
  return 0;
}
