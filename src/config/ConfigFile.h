// Files named by VT_FILE items. Such a path comes from a configuration value,
// so it may name anything: only a regular file of at most
// SHMFUNC_FILE_SIZE_MAX bytes is looked into. A device (/dev/zero never ends),
// a FIFO (blocks without a writer) or a directory is refused before any read,
// and the read never goes beyond the size limit, because the change test runs
// while the system-wide configuration lock is held.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace orvex::config {

// 0 when `path` names a regular file within the size limit;
// SHMFUNC_FILE_NOT_EXIST when it is missing or not a regular file;
// SHMFUNC_INVALID_FILE_SIZE when it is larger.
int ProbeConfigFile(const char* path);

// Reads such a file from start to end in pieces of at most `chunk` bytes,
// handing each to `onChunk` (which returns false to stop with an error).
// 0; the codes of ProbeConfigFile (also when the file cannot be opened or
// grows beyond the limit while it is read); SHMFUNC_INTERNAL_ERROR for a read
// error or a refusal of `onChunk`.
int ReadConfigFile(const char* path, size_t chunk, const std::function<bool(const char*, size_t)>& onChunk);

// Hex MD5 digest of such a file's contents; empty when it cannot be read.
std::string ConfigFileMd5(const char* path);

// Stored files (the configuration copies, the marker, variable lists, default
// overlays, files handed to the tools) are read only when they are regular
// files of bounded size. The open does not block (a FIFO or a device at the
// path would stop the loader for ever), and a read error is an error, never
// the end of the file.
enum class StoredRead {
  kOk,
  kMissing,     // no such file
  kNotRegular,  // a FIFO, device, directory, socket
  kTooLarge,    // larger than the limit (also when it grows while read)
  kOpenFailed,  // could not be opened for another reason (errno kept)
  kReadError,   // a read failed part-way
};

// Opens `path` for reading without blocking and checks it is a regular file
// of at most `limit` bytes. Returns the descriptor, or -1 with `why` set.
int OpenStoredFile(const char* path, size_t limit, StoredRead& why);

// Reads the whole of such a file into `out`.
StoredRead ReadStoredFile(const char* path, size_t limit, std::string& out);

// A short text for a log line or a message ("not a regular file", ...).
const char* StoredReadText(StoredRead r);

}  // namespace orvex::config
