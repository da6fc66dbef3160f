// The stored configuration as programs outside the loader read it: the C
// entry points of the bounded read, the judgement of a copy and the marker's
// choice that the import uses.
#include "orvex/StoredConfig.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/ConfigFile.h"
#include "config/ConfigFileCheck.h"
#include "config/ConfigImport.h"  // the same paths: a differing definition would not compile

namespace {

using orvex::config::StoredRead;

// Maps each read outcome to its public code; a value outside the listed enumerators is reported as
// a read error.
int ResultOf(StoredRead r) {
  switch (r) {
    case StoredRead::kOk: return STOREDCONFIG_OK;
    case StoredRead::kMissing: return STOREDCONFIG_MISSING;
    case StoredRead::kNotRegular: return STOREDCONFIG_NOT_REGULAR;
    case StoredRead::kTooLarge: return STOREDCONFIG_TOO_LARGE;
    case StoredRead::kOpenFailed: return STOREDCONFIG_OPEN_FAILED;
    case StoredRead::kReadError: return STOREDCONFIG_READ_ERROR;
  }
  return STOREDCONFIG_READ_ERROR;
}

// The public size limit must equal the limit that ReadStoredFile enforces below.
static_assert(STOREDCONFIG_SIZE_MAX == orvex::config::kStoredConfigMax);

}  // namespace

// The outputs are cleared before anything else, so every failure leaves null and 0. On success the
// caller owns a malloc'd copy with a NUL one byte past *size, and *size does not count that byte.
extern "C" int StoredConfig_Read(const char* path, char** data, size_t* size) {
  if (data != nullptr) *data = nullptr;
  if (size != nullptr) *size = 0;
  if (path == nullptr || data == nullptr || size == nullptr) return STOREDCONFIG_OPEN_FAILED;
  std::string text;
  const StoredRead r = orvex::config::ReadStoredFile(path, orvex::config::kStoredConfigMax, text);
  if (r != StoredRead::kOk) return ResultOf(r);
  char* copy = static_cast<char*>(malloc(text.size() + 1));
  if (copy == nullptr) return STOREDCONFIG_NO_MEMORY;
  memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  *data = copy;
  *size = text.size();
  return STOREDCONFIG_OK;
}

// Running out of memory has no read outcome, so its text is written here; any unknown code gets a
// generic text.
extern "C" const char* StoredConfig_ReadText(int result) {
  switch (result) {
    case STOREDCONFIG_OK: return orvex::config::StoredReadText(StoredRead::kOk);
    case STOREDCONFIG_MISSING: return orvex::config::StoredReadText(StoredRead::kMissing);
    case STOREDCONFIG_NOT_REGULAR: return orvex::config::StoredReadText(StoredRead::kNotRegular);
    case STOREDCONFIG_TOO_LARGE: return orvex::config::StoredReadText(StoredRead::kTooLarge);
    case STOREDCONFIG_OPEN_FAILED: return orvex::config::StoredReadText(StoredRead::kOpenFailed);
    case STOREDCONFIG_READ_ERROR: return orvex::config::StoredReadText(StoredRead::kReadError);
    case STOREDCONFIG_NO_MEMORY: return "no memory";
    default: return "cannot be read";
  }
}

// Returns 0 when JudgeStoredConfig gives no reason, 1 with the reason copied and cut to whySize -
// 1 bytes (whySize 8 and a 20-byte reason give 7 bytes plus NUL), and -1 for null data with a
// nonzero size. Null data of size 0 is judged as empty text.
extern "C" int StoredConfig_Judge(const char* data, size_t size, char* why, size_t whySize) {
  if (why != nullptr && whySize > 0) why[0] = '\0';
  if (data == nullptr && size > 0) return -1;
  const std::string reason = orvex::config::JudgeStoredConfig(std::string_view(data != nullptr ? data : "", size));
  if (reason.empty()) return 0;
  if (why != nullptr && whySize > 0) {
    const size_t n = reason.size() < whySize - 1 ? reason.size() : whySize - 1;
    memcpy(why, reason.data(), n);
    why[n] = '\0';
  }
  return 1;
}

// CheckBackupFirst's answer as 1 or 0 for C callers.
extern "C" int StoredConfig_BackupFirst(void) { return CheckBackupFirst() ? 1 : 0; }
