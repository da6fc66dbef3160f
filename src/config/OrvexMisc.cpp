// Growable byte buffers and heap-allocated C strings, for callers that build text step by step. A
// ContentBuffer gets a zeroed block from OrvexMisc_InitBuffer, grows through
// OrvexMisc_AppendBuffer (which keeps a NUL after the data) and is released by
// OrvexMisc_FreeBuffer. The string helpers replace `*str` with a freshly allocated block and free
// the old one only after the copy has succeeded. OrvexMisc_AppendFormat formats into a temporary
// block and hands the result to OrvexMisc_AppendString.
#define ORVEX_MODULE "OrvexMisc"
#include "orvex/OrvexMisc.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"

extern "C" int OrvexMisc_InitBuffer(ContentBuffer* buf, uint32_t size) {
  // UINT32_MAX is refused because the capacity, size + 1, would wrap to 0 in 32 bits.
  if (buf == nullptr || size == UINT32_MAX) return -1;
  auto* data = static_cast<char*>(calloc(1, static_cast<size_t>(size) + 1));
  if (data == nullptr) return -1;
  buf->data = data;
  buf->capacity = size + 1;
  buf->length = 0;
  return 0;
}

extern "C" int OrvexMisc_AppendBuffer(ContentBuffer* buf, const void* bytes, uint32_t n) {
  if (buf == nullptr || bytes == nullptr) return -1;
  // A buffer without data, as left by OrvexMisc_FreeBuffer, gets an exact-size block; calloc
  // already supplies the NUL at byte n.
  if (buf->data == nullptr) {
    if (n == UINT32_MAX) return -1;
    auto* data = static_cast<char*>(calloc(1, static_cast<size_t>(n) + 1));
    if (data == nullptr) return -1;
    memcpy(data, bytes, n);
    buf->data = data;
    buf->capacity = n + 1;
    buf->length = n;
    return 0;
  }
  // Summed in 64 bits so it cannot wrap; e.g. length 10 and n 5 give need 16, and the capacity
  // grows to exactly that, with no slack.
  const uint64_t need = static_cast<uint64_t>(buf->length) + n + 1;
  if (need > buf->capacity) {
    if (need > UINT32_MAX) return -1;
    auto* data = static_cast<char*>(realloc(buf->data, static_cast<size_t>(need)));
    if (data == nullptr) return -1;  // the old block and contents stay
    buf->data = data;
    buf->capacity = static_cast<uint32_t>(need);
  }
  memcpy(buf->data + buf->length, bytes, n);
  buf->length += n;
  // Stays within capacity, because capacity is at least length + 1.
  buf->data[buf->length] = '\0';
  return 0;
}

extern "C" void OrvexMisc_FreeBuffer(ContentBuffer* buf) {
  if (buf == nullptr || buf->data == nullptr) return;
  free(buf->data);
  memset(buf, 0, sizeof *buf);
}

extern "C" int OrvexMisc_AppendString(char** str, const char* text) {
  if (str == nullptr || text == nullptr || text[0] == '\0') return -1;
  const size_t oldLength = *str != nullptr ? strlen(*str) : 0;
  const size_t addLength = strlen(text);
  const size_t size = oldLength + addLength + 1;
  // On failure *str is left untouched: -2 if it was null, -3 if it held text; on success the
  // result counts the NUL, so "ab" plus "cd" returns 5.
  if (size > static_cast<size_t>(INT32_MAX)) return *str == nullptr ? -2 : -3;
  auto* block = static_cast<char*>(malloc(size));
  if (block == nullptr) return *str == nullptr ? -2 : -3;
  if (oldLength > 0) memcpy(block, *str, oldLength);
  memcpy(block + oldLength, text, addLength + 1);
  free(*str);
  *str = block;
  return static_cast<int>(size);
}

extern "C" int OrvexMisc_AppendFormat(char** str, const char* format, ...) {
  if (str == nullptr || format == nullptr) return -1;
  size_t size = 512;
  char* text = nullptr;
  for (;;) {
    auto* block = static_cast<char*>(realloc(text, size));
    if (block == nullptr) {
      free(text);
      return -1;
    }
    text = block;
    va_list ap;
    va_start(ap, format);
    // Each attempt restarts the va_list, since a previous vsnprintf has consumed it; when n >=
    // size, the retry uses n + 512 bytes.
    const int n = vsnprintf(text, size, format, ap);
    va_end(ap);
    if (n < 0) {
      free(text);
      return -1;
    }
    if (static_cast<size_t>(n) < size) break;
    size = static_cast<size_t>(n) + 512;
  }
  // An empty result appends nothing and is not a failure.
  const int r = text[0] == '\0' ? 0 : OrvexMisc_AppendString(str, text);
  free(text);
  return r < 0 ? -1 : 0;
}

// Occurrences are searched for only within the first `length` bytes (and never
// past the string's end); text after the last occurrence, including anything
// beyond `length`, is kept as it is.
extern "C" void OrvexMisc_ReplaceString(char** content, int length, const char* find, const char* replace) {
  if (content == nullptr || *content == nullptr || find == nullptr || replace == nullptr || length <= 0 ||
      (*content)[0] == '\0' || find[0] == '\0') {
    return;
  }
  const char* text = *content;
  const size_t textLength = strlen(text);
  const size_t bound = static_cast<size_t>(length) < textLength ? static_cast<size_t>(length) : textLength;
  const size_t findLength = strlen(find);
  const size_t replaceLength = strlen(replace);

  // Next occurrence lying wholly within the bound, or null.
  auto next = [&](size_t from) -> const char* {
    if (from >= bound || bound - from < findLength) return nullptr;
    return static_cast<const char*>(memmem(text + from, bound - from, find, findLength));
  };

  // The first pass only measures; e.g. "aXbXc" with length 5, find "X" and replace "YY" gives sum
  // 6, pos 4, tail 1.
  size_t sum = 0;
  size_t pos = 0;
  bool found = false;
  for (const char* hit = next(pos); hit != nullptr; hit = next(pos)) {
    const size_t at = static_cast<size_t>(hit - text);
    sum += (at - pos) + replaceLength;
    // The search resumes past the match, so occurrences never overlap.
    pos = at + findLength;
    found = true;
  }
  if (!found) return;
  const size_t tail = textLength - pos;

  // calloc zeroes the block, so the final NUL needs no separate write.
  auto* out = static_cast<char*>(calloc(1, sum + tail + 1));
  if (out == nullptr) {
    orvex::LogWrite(stdout, "%s(%d)newContent allocate Fail !!!!!!!!\n", __func__, __LINE__);
    return;
  }
  char* w = out;
  pos = 0;
  // The second pass repeats the same search over the unchanged text, so it finds the same hits the
  // sizes were computed from.
  for (const char* hit = next(pos); hit != nullptr; hit = next(pos)) {
    const size_t at = static_cast<size_t>(hit - text);
    memcpy(w, text + pos, at - pos);
    w += at - pos;
    memcpy(w, replace, replaceLength);
    w += replaceLength;
    pos = at + findLength;
  }
  if (tail > 0) memcpy(w, text + pos, tail);
  free(*content);
  *content = out;
}
