/*
 * Replaces a file all at once, so readers see either the old file or the complete new one. Create
 * opens the target's folder, checks what is already there and creates a hidden temporary file
 * beside it. Write then writes every byte, and Commit syncs, closes and renames the temporary file
 * over the target. If Commit never succeeds, the destructor closes the file and removes the
 * temporary one. WriteNewFile runs these three steps in order.
 */
#include "common/NewFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orvex {
namespace {

// If every random name is taken, Create fails with EEXIST.
constexpr int kNameAttempts = 100;
constexpr size_t kRandomChars = 12;
// Room left in a file name (255 bytes) for the dot, the separator and the
// random part of a temporary name.
constexpr size_t kKeptNameChars = 200;

// kRandomChars letters and digits from the kernel's random source.
bool RandomSuffix(std::string& out) {
  // sizeof kAlphabet - 1 leaves out the terminating NUL, so each byte picks one of 62 characters.
  // For example, byte 200 gives 200 % 62 = 14, which is 'O'.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomChars];
  size_t got = 0;
  // getrandom may return fewer bytes than asked for, so this loops until all 12 are filled and
  // retries on EINTR.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  out.clear();
  for (unsigned char b : bytes) out += kAlphabet[b % (sizeof kAlphabet - 1)];
  return true;
}

}  // namespace

NewFile::~NewFile() {
  if (fd_ >= 0) close(fd_);
  // Commit clears tmpName_ after the rename, so only a temporary file that was never committed is
  // removed.
  if (!tmpName_.empty() && dirFd_ >= 0) unlinkat(dirFd_, tmpName_.c_str(), 0);
  if (dirFd_ >= 0) close(dirFd_);
}

// Sets errno so callers see the cause after a false return.
bool NewFile::Fail(const char* what, int err) {
  problem_ = std::string(what) + ": " + strerror(err);
  errno = err;
  return false;
}

bool NewFile::Create(const char* path, mode_t mode) {
  if (path == nullptr || *path == '\0') return Fail("no file name", EINVAL);
  const std::string full(path);
  const size_t slash = full.rfind('/');
  // Examples: "a/b.txt" gives "a" and "b.txt", "/x" gives "/" and "x", and "x" gives "." and "x".
  // "a/" leaves an empty name, which is rejected.
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
  targetName_ = slash == std::string::npos ? full : full.substr(slash + 1);
  if (targetName_.empty() || targetName_ == "." || targetName_ == "..") return Fail("not a file name", EISDIR);

  dirFd_ = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd_ < 0) return Fail("cannot open its folder", errno);
  struct stat st {};
  // Links and regular files may be replaced, and any other kind of file is refused.
  if (fstatat(dirFd_, targetName_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail("it is a folder", EISDIR);
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Fail("it exists and is not a regular file", EEXIST);
  } else if (errno != ENOENT) {
    return Fail("cannot look at it", errno);
  }

  // "data.json" becomes ".data.json." plus 12 random characters, so the name is at most 1 + 200 +
  // 1 + 12 = 214 bytes.
  const std::string prefix = "." + targetName_.substr(0, kKeptNameChars) + ".";
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string suffix;
    if (!RandomSuffix(suffix)) return Fail("no random name", errno);
    const std::string name = prefix + suffix;
    // O_EXCL and O_NOFOLLOW open only a new file. EEXIST means the name is taken, so another name
    // is tried.
    fd_ = openat(dirFd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      tmpName_ = name;
      return true;
    }
    if (errno != EEXIST) return Fail("cannot create a temporary file beside it", errno);
  }
  return Fail("cannot create a temporary file beside it", EEXIST);
}

bool NewFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return Fail("not created", EBADF);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("write", errno);
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool NewFile::Commit() {
  if (fd_ < 0) return Fail("not created", EBADF);
  if (fsync(fd_) != 0) return Fail("sync", errno);
  // fd_ is cleared before close so that the destructor never closes it a second time.
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return Fail("close", errno);
  // rename replaces a link at the target itself; its target is never opened.
  if (renameat(dirFd_, tmpName_.c_str(), dirFd_, targetName_.c_str()) != 0) return Fail("rename", errno);
  tmpName_.clear();
  // The folder sync makes the rename last. The new file stays in place even if this sync fails.
  if (fsync(dirFd_) != 0) return Fail("sync of its folder", errno);
  return true;
}

int WriteNewFile(const char* path, const void* data, size_t size, mode_t mode, std::string* problem) {
  NewFile file;
  // Each step runs only if the one before it succeeded.
  const bool ok = file.Create(path, mode) && file.Write(data, size) && file.Commit();
  if (!ok && problem != nullptr) *problem = file.problem();
  return ok ? 0 : -1;
}

}  // namespace orvex
