#include "common/Log.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "orvex/OrvexTrace.h"

namespace {

// Where this process's trace goes (OrvexTrace.h). Plain atomics: set once by
// the program before its threads start, read on every line.
std::atomic<OrvexTraceHandler> g_handler{nullptr};
std::atomic<void*> g_handlerContext{nullptr};
std::atomic<unsigned> g_kinds{ORVEX_TRACE_ALL};

// True when a handler or a filter is set; the common case (neither, every
// line to its descriptor as always) costs two loads.
bool Routed() {
  return g_handler.load(std::memory_order_acquire) != nullptr ||
         g_kinds.load(std::memory_order_relaxed) != ORVEX_TRACE_ALL;
}

// Hands a message to the filter and handler; true when it was taken (written
// elsewhere or dropped), false when it goes to its descriptor as before.
bool Route(int fd, const char* text, size_t length) {
  const int kind = OrvexTrace_KindOf(text, length);
  if ((g_kinds.load(std::memory_order_relaxed) & ORVEX_TRACE_MASK(kind)) == 0) return true;
  const OrvexTraceHandler handler = g_handler.load(std::memory_order_acquire);
  if (handler == nullptr) return false;
  handler(g_handlerContext.load(std::memory_order_relaxed), kind, fd, text, length);
  return true;
}

}  // namespace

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
    if (Routed() && Route(fd, text, static_cast<size_t>(n))) {
      errno = saved_errno;
      return;
    }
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

extern "C" {

void OrvexTrace_SetHandler(OrvexTraceHandler handler, void* context) {
  g_handlerContext.store(context, std::memory_order_relaxed);
  g_handler.store(handler, std::memory_order_release);
}

unsigned OrvexTrace_SetKinds(unsigned mask) { return g_kinds.exchange(mask & ORVEX_TRACE_ALL); }

// "[DBG|...]" is debug; "[a|b|c|Error]" (the last field of the first bracket)
// an error; any other "[a|b...]" prefix information; the rest has no prefix.
int OrvexTrace_KindOf(const char* text, size_t length) {
  if (text == nullptr || length < 2 || text[0] != '[') return ORVEX_TRACE_OTHER;
  const void* close = memchr(text, ']', length);
  if (close == nullptr) return ORVEX_TRACE_OTHER;
  const size_t end = static_cast<size_t>(static_cast<const char*>(close) - text);
  const std::string_view head(text + 1, end - 1);
  if (head.find('|') == std::string_view::npos) return ORVEX_TRACE_OTHER;
  if (head.compare(0, 4, "DBG|") == 0) return ORVEX_TRACE_DEBUG;
  constexpr std::string_view kError = "|Error";
  if (head.size() >= kError.size() && head.compare(head.size() - kError.size(), kError.size(), kError) == 0)
    return ORVEX_TRACE_ERROR;
  return ORVEX_TRACE_INFO;
}

}  // extern "C"
