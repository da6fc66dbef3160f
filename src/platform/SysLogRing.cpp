#define ORVEX_MODULE "SysLogLib"
#include "platform/SysLogRing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/Log.h"
#include "common/NewFile.h"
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

// Closes the file and tells whether everything written reached the file.
bool Close(FILE* f) { return fclose(f) == 0; }

enum class Fault { None, Open, Write };

// Opens a ring copy for appending without ever blocking: an absent file is
// created new (exclusively, so never through a link), and whatever stands at
// the path must be a regular file (a FIFO or a device is not a ring). Sets
// `created` when the file is new, `notRegular` when something else is there.
FILE* OpenRingForAppend(const std::string& path, bool* created, bool* notRegular) {
  *created = false;
  *notRegular = false;
  int fd = -1;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) break;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) *created = true;
    else if (errno != EEXIST) break;  // EEXIST: created meanwhile, open it
  }
  if (fd < 0) {
    *notRegular = errno == ELOOP || errno == ENXIO;  // a socket, a link loop
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *notRegular = true;
    ::close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* f = fdopen(fd, "rb+");
  if (f == nullptr) ::close(fd);
  return f;
}

// Fills a new ring: count 0 and 1000 empty slots, flushed one by one.
void CreateRing(FILE* f, Fault* fault) {
  const int32_t zero = 0;
  if (fwrite(&zero, sizeof zero, 1, f) != 1 || fflush(f) != 0) {
    *fault = Fault::Write;
    return;
  }
  static const SysLogRecord kEmpty{};
  for (int i = 0; i < SYSLOG_RING_SLOTS; ++i) {
    if (fwrite(&kEmpty, sizeof kEmpty, 1, f) != 1 || fflush(f) != 0) {
      *fault = Fault::Write;
      return;
    }
  }
}

// One append to one copy; the fault that stopped it, if any.
Fault AppendOnce(const std::string& path, const SysLogRecord& record) {
  Fault fault = Fault::None;
  int32_t count = 0;
  bool created = false;
  bool notRegular = false;
  FILE* f = OpenRingForAppend(path, &created, &notRegular);
  if (f == nullptr) {
    fault = Fault::Open;
    if (notRegular) ORVEX_LOG_ERR_AT("WriteLog", "%s is not a regular file\n", path.c_str());
  } else if (created) {
    CreateRing(f, &fault);
  } else if (fread(&count, sizeof count, 1, f) != 1 || count < 0) {
    // A short or damaged header: start over at slot 0 rather than write
    // outside the ring.
    count = 0;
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

// Remounts the copy's partition and copies the other copy over it. Anything
// but a regular file or a folder at the ring's path (a FIFO, a device, a
// link) is removed first: the copy command would write into it, or wait on
// it for ever.
void Repair(const RingCopy& broken, const RingCopy& good, const CommandRunner& run) {
  struct stat st {};
  if (::lstat(broken.file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    if (::unlink(broken.file.c_str()) != 0) ORVEX_LOG_ERR_AT("WriteLog", "unlink(%s) failed\n\n", broken.file.c_str());
  }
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

// The ring file in one read, never more than a whole ring (a longer file is
// read no further). false on a read error.
bool ReadRing(int fd, std::string* out) {
  out->assign(SYSLOG_RING_FILE_SIZE, '\0');
  size_t got = 0;
  while (got < out->size()) {
    const ssize_t n = ::read(fd, out->data() + got, out->size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out->resize(got);
  return true;
}

// One slot of the ring read by ReadRing; false when the file ends before
// the slot does.
bool SlotOf(const std::string& ring, int slot, SysLogRecord* out) {
  const size_t offset = static_cast<size_t>(SlotOffset(slot));
  if (offset + sizeof *out > ring.size()) return false;
  memcpy(out, ring.data() + offset, sizeof *out);
  return true;
}

// A record whose time no poster can have written (each field outside its
// calendar range) is damage, not a record: it is never shown or formatted.
bool TimePlausible(const SysLogTime& t) {
  return t.tm_sec >= 0 && t.tm_sec <= 61 && t.tm_min >= 0 && t.tm_min <= 59 && t.tm_hour >= 0 && t.tm_hour <= 23 &&
         t.tm_mday >= 0 && t.tm_mday <= 31 && t.tm_mon >= 0 && t.tm_mon <= 11 && t.tm_year >= -1900 &&
         t.tm_year <= 8099 && t.tm_wday >= 0 && t.tm_wday <= 6 && t.tm_yday >= 0 && t.tm_yday <= 365 &&
         t.tm_gmtoff >= -86400 && t.tm_gmtoff <= 86400;
}

// Opens a ring copy for reading without ever blocking; it must be a regular
// file. -1 with `why` set when something is there but cannot be read as a
// ring (left empty when the file is simply absent).
int OpenRingForReading(const std::string& path, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) *why = path + ": " + strerror(errno);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = path + ": not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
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

int ReadRecords(const RingCopies& ring, SysLogRecord** out, std::string* damage) {
  *out = nullptr;
  std::string report;
  auto note = [&report](const std::string& line) { report += line + "\n"; };
  struct Closer {
    int fd = -1;
    ~Closer() {
      if (fd >= 0) ::close(fd);
    }
  } file;
  std::string why;
  std::string path = ring.copy[0].file;
  file.fd = OpenRingForReading(path, &why);
  if (file.fd < 0) {
    if (!why.empty()) note(why);
    why.clear();
    path = ring.copy[1].file;
    file.fd = OpenRingForReading(path, &why);
    if (!why.empty()) note(why);
  }
  auto finish = [&](int result) {
    if (damage != nullptr) *damage = report;
    return result;
  };
  if (file.fd < 0) return finish(0);

  std::string data;
  if (!ReadRing(file.fd, &data)) {
    note(path + ": read error: " + strerror(errno));
    return finish(-1);
  }
  int32_t count = 0;
  if (data.size() < sizeof count) {
    if (!data.empty()) note(path + ": shorter than its count field");
    return finish(0);
  }
  memcpy(&count, data.data(), sizeof count);
  if (count == 0) return finish(0);
  // A count outside 1..1000 is damage; the writer reads it as slot
  // count mod 1000 (a negative one as slot 0), so it is read the same way.
  if (count < 0 || count > SYSLOG_RING_SLOTS) {
    const int32_t slot = count < 0 ? 0 : count % SYSLOG_RING_SLOTS;
    const int32_t read = slot == 0 ? SYSLOG_RING_SLOTS : slot;
    note(path + ": count " + std::to_string(count) + " out of range, read as " + std::to_string(read));
    count = read;
  }
  bool wrapped = false;
  if (count < SYSLOG_RING_SLOTS) {
    SysLogRecord next{};
    wrapped = SlotOf(data, count, &next) && !SlotEmpty(next);
  }
  const int total = wrapped ? SYSLOG_RING_SLOTS : count;
  auto* records = static_cast<SysLogRecord*>(calloc(static_cast<size_t>(total), sizeof(SysLogRecord)));
  if (records == nullptr) return finish(-1);
  // Newest first: slots count-1 down to 0, then (wrapped) 999 down to count.
  // A slot past the end of the file, an empty slot inside the used range and
  // a slot whose record is damaged are left out and counted.
  int kept = 0, missing = 0, empty = 0, damaged = 0;
  for (int i = 0; i < total; ++i) {
    const int slot = i < count ? count - 1 - i : SYSLOG_RING_SLOTS - 1 - (i - count);
    SysLogRecord& r = records[kept];
    if (!SlotOf(data, slot, &r)) {
      ++missing;
    } else if (SlotEmpty(r)) {
      ++empty;
    } else if (!TimePlausible(r.time)) {
      ++damaged;
    } else {
      ++kept;
      continue;
    }
    memset(&r, 0, sizeof r);
  }
  if (missing > 0) note(path + ": " + std::to_string(missing) + " slot(s) past the end of the file skipped");
  if (empty > 0) note(path + ": " + std::to_string(empty) + " empty slot(s) in the used range skipped");
  if (damaged > 0) note(path + ": " + std::to_string(damaged) + " damaged record(s) skipped");
  if (kept == 0) {
    free(records);
    return finish(0);
  }
  *out = records;
  return finish(kept);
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
  std::string text = "Log count : " + std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) {
    const SysLogRecord& r = records[i];
    char number[16];
    snprintf(number, sizeof number, "%04d ", i + 1);
    text += number + FormatRecordTime(r.time) + "\t" + std::string(r.message, strnlen(r.message, sizeof r.message)) +
            "\r\n";
  }
  // The path is the caller's and may lie in a folder others write (/tmp): a
  // new file renamed into place, never written through a link or a planted
  // file. Not world-writable: other processes read it as the camera's log.
  std::string problem;
  if (WriteNewFile(path, text.data(), text.size(), kPublicFileMode, &problem) != 0) {
    ORVEX_LOG_ERR_AT("ExportLog", "%s: %s\n", path, problem.c_str());
    return -3;
  }
  return 0;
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
  std::string damage;
  const int n = orvex::syslog::ReadRecords(orvex::syslog::CameraRing(), records, &damage);
  // Damage is reported once per process while it stays the same (a reader
  // that follows the log reads it over and over).
  static std::string lastReport;
  if (damage != lastReport) {
    size_t start = 0;
    while (start < damage.size()) {
      const size_t end = damage.find('\n', start);
      ORVEX_LOG_ERR_AT("SysLogLib_ReadLog", "%s\n", damage.substr(start, end - start).c_str());
      start = end + 1;
    }
    lastReport = damage;
  }
  return n;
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
