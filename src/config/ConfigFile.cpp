/*
 * Looks into files named by configuration values and into stored files, without blocking on a FIFO
 * or device and without reading past a size bound. ReadConfigFile and OpenStoredFile open without
 * blocking, then check type and size with fstat on the opened descriptor. ReadConfigFile streams
 * chunks to a callback, which ConfigFileMd5 uses to feed a digest. ReadStoredFile loads a whole
 * file into a string through OpenStoredFile.
 */
#include "config/ConfigFile.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "orvex/ShmFunc.h"

namespace orvex::config {

namespace {

// Anything that is not a regular file counts as missing, so a directory or FIFO gets
// SHMFUNC_FILE_NOT_EXIST; the size is checked only for regular files.
int Classify(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return SHMFUNC_FILE_NOT_EXIST;
  if (st.st_size < 0 || st.st_size > SHMFUNC_FILE_SIZE_MAX) return SHMFUNC_INVALID_FILE_SIZE;
  return 0;
}

struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

int ProbeConfigFile(const char* path) {
  struct stat st {};
  if (path == nullptr || stat(path, &st) != 0) return SHMFUNC_FILE_NOT_EXIST;
  return Classify(st);
}

int ReadConfigFile(const char* path, size_t chunk, const std::function<bool(const char*, size_t)>& onChunk) {
  if (path == nullptr || chunk == 0) return SHMFUNC_FILE_NOT_EXIST;
  // Non-blocking, so that opening a FIFO returns at once; the type test on the
  // opened descriptor then refuses it.
  const FdCloser f{open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (f.fd < 0) return SHMFUNC_FILE_NOT_EXIST;
  struct stat st {};
  if (fstat(f.fd, &st) != 0) return SHMFUNC_INTERNAL_ERROR;
  if (const int kind = Classify(st); kind != 0) return kind;

  std::vector<char> buf(chunk);
  size_t total = 0;
  for (;;) {
    const ssize_t n = read(f.fd, buf.data(), buf.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return SHMFUNC_INTERNAL_ERROR;
    }
    if (n == 0) return 0;
    total += static_cast<size_t>(n);
    // The running total is checked again because the file may grow after fstat; the chunk that
    // crosses the limit is never handed to onChunk.
    if (total > static_cast<size_t>(SHMFUNC_FILE_SIZE_MAX)) return SHMFUNC_INVALID_FILE_SIZE;
    if (!onChunk(buf.data(), static_cast<size_t>(n))) return SHMFUNC_INTERNAL_ERROR;
  }
}

int OpenStoredFile(const char* path, size_t limit, StoredRead& why) {
  why = StoredRead::kOpenFailed;
  if (path == nullptr) return -1;
  int fd;
  do {
    fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // ENXIO is reported as kNotRegular, and any other errno except ENOENT as kOpenFailed, with
    // errno left as open set it.
    why = errno == ENOENT ? StoredRead::kMissing : (errno == ENXIO ? StoredRead::kNotRegular : StoredRead::kOpenFailed);
    return -1;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    why = StoredRead::kOpenFailed;
  } else if (!S_ISREG(st.st_mode)) {
    why = StoredRead::kNotRegular;
  } else if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > limit) {
    why = StoredRead::kTooLarge;
  } else {
    why = StoredRead::kOk;
    return fd;
  }
  // Each refusal after a successful open closes the descriptor here; only kOk hands it to the
  // caller, who then owns it.
  close(fd);
  return -1;
}

StoredRead ReadStoredFile(const char* path, size_t limit, std::string& out) {
  out.clear();
  StoredRead why;
  const FdCloser f{OpenStoredFile(path, limit, why)};
  if (f.fd < 0) return why;
  char buf[16 * 1024];
  for (;;) {
    const ssize_t n = read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      out.clear();
      return StoredRead::kReadError;
    }
    if (n == 0) return StoredRead::kOk;
    // Checked before appending: with limit 100 and 90 bytes held, a read of 20 returns kTooLarge
    // and leaves `out` empty.
    if (out.size() + static_cast<size_t>(n) > limit) {
      out.clear();
      return StoredRead::kTooLarge;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

const char* StoredReadText(StoredRead r) {
  switch (r) {
    case StoredRead::kOk: return "read";
    case StoredRead::kMissing: return "no such file";
    case StoredRead::kNotRegular: return "not a regular file";
    case StoredRead::kTooLarge: return "larger than a stored file may be";
    case StoredRead::kOpenFailed: return "cannot be opened";
    case StoredRead::kReadError: return "read error";
  }
  return "cannot be read";
}

// libcrypto is bound weakly: a program linked with --as-needed that never
// asks for a digest (the loader) does not load it at all, and then has no
// digest to give.
#pragma weak EVP_MD_CTX_new
#pragma weak EVP_MD_CTX_free
#pragma weak EVP_md5
#pragma weak EVP_DigestInit_ex
#pragma weak EVP_DigestUpdate
#pragma weak EVP_DigestFinal_ex

std::string ConfigFileMd5(const char* path) {
  // With the weak binding, the address of EVP_MD_CTX_new is null when libcrypto is not loaded, and
  // the result is then empty, as for an unreadable file.
  if (&EVP_MD_CTX_new == nullptr) return {};
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return {};
  const int ret = ReadConfigFile(path, 4096, [&](const char* data, size_t n) {
    return EVP_DigestUpdate(ctx.get(), data, n) == 1;
  });
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (ret != 0 || EVP_DigestFinal_ex(ctx.get(), digest, &len) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < len; ++i) {
    // Each digest byte becomes two lowercase hex digits, high nibble first: 0x3a gives "3a", so
    // MD5's 16 bytes give 32 characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xF]);
  }
  return hex;
}

}  // namespace orvex::config
