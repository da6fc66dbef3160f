// The C entry point of a new file written in place of another (NewFile.h).
#include "orvex/NewFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "common/NewFile.h"

// The C header's mode values must equal NewFile's, because `mode` is passed straight through to
// WriteNewFile.
static_assert(NEWFILE_MODE_SECRET == orvex::kSecretFileMode && NEWFILE_MODE_PUBLIC == orvex::kPublicFileMode);

extern "C" int NewFile_Write(const char* path, const void* data, size_t size, unsigned int mode, char* problem,
                             size_t problemSize) {
  std::string why;
  // Null data is accepted only for an empty file.
  if (data == nullptr && size > 0) {
    why = "no data";
    errno = EINVAL;
  } else if (orvex::WriteNewFile(path, data, size, static_cast<mode_t>(mode), &why) == 0) {
    return 0;
  }
  const int err = errno;
  if (problem != nullptr && problemSize > 0) {
    // The reason is cut to fit with its terminator: with problemSize 8, at most 7 bytes are
    // copied.
    const size_t n = why.size() < problemSize - 1 ? why.size() : problemSize - 1;
    memcpy(problem, why.data(), n);
    problem[n] = '\0';
  }
  errno = err;
  return -1;
}
