#include "common/Log.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace orvex {

void LogWriteV(FILE* stream, const char* fmt, va_list ap) {
  const int saved_errno = errno;  // callers often log errno after this line
  char small[1024];
  va_list copy;
  va_copy(copy, ap);
  const int n = vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    errno = saved_errno;
    return;
  }
  const char* text = small;
  std::vector<char> big;
  if (static_cast<size_t>(n) >= sizeof small) {
    big.resize(static_cast<size_t>(n) + 1);
    vsnprintf(big.data(), big.size(), fmt, ap);
    text = big.data();
  }
  if (stream == stderr || stream == stdout) {
    fflush(stream);  // keep order with anything buffered earlier
    const int fd = stream == stderr ? STDERR_FILENO : STDOUT_FILENO;
    size_t off = 0;
    while (off < static_cast<size_t>(n)) {
      const ssize_t w = ::write(fd, text + off, static_cast<size_t>(n) - off);
      if (w < 0) {
        if (errno == EINTR) continue;
        break;
      }
      off += static_cast<size_t>(w);
    }
  } else {
    fwrite(text, 1, static_cast<size_t>(n), stream);
    fflush(stream);
  }
  errno = saved_errno;
}

void LogWrite(FILE* stream, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  LogWriteV(stream, fmt, ap);
  va_end(ap);
}

}  // namespace orvex
