// Files that a tool or the library creates at a path its caller names (an
// export, a saved list). The path may lie in a folder that other users can
// write (/tmp), so nothing there is trusted: the text goes to a new file
// created exclusively under an unpredictable name in the target's folder,
// never through a link, is synced and then renamed over the target. A link
// planted at the target is replaced, never followed; a file planted at a
// temporary name is never used. The result belongs to the calling process.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace orvex {

// Mode of a created file that holds secrets, and of one that does not (both
// further narrowed by the process's umask).
constexpr mode_t kSecretFileMode = 0600;
constexpr mode_t kPublicFileMode = 0644;

class NewFile {
 public:
  NewFile() = default;
  ~NewFile();  // removes the temporary file unless committed
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates the temporary file beside `path` with `mode`. The target may be
  // absent, a regular file or a link; anything else (a folder, a FIFO, a
  // device) is refused. false with problem() set.
  bool Create(const char* path, mode_t mode);
  // Descriptor of the temporary file, for writing (-1 before Create).
  int fd() const { return fd_; }
  // Writes all of `data`; false with problem() set.
  bool Write(const void* data, size_t size);
  // Syncs the file, renames it over the target and syncs the folder.
  bool Commit();
  // Why the last step failed.
  const std::string& problem() const { return problem_; }

 private:
  bool Fail(const char* what, int err);

  int dirFd_ = -1;
  int fd_ = -1;
  std::string tmpName_;
  std::string targetName_;
  std::string problem_;
};

// Writes `size` bytes at `data` as the whole new content of `path` through a
// NewFile. 0, or -1 with `problem` (when given) saying why.
int WriteNewFile(const char* path, const void* data, size_t size, mode_t mode, std::string* problem = nullptr);

}  // namespace orvex
