/*
 * Returns short or null values as they are, and copies long ones, cut and marked, into rotating
 * per-thread buffers.
 */
#include "common/LogValue.h"

#include <cstdio>
#include <cstring>

namespace orvex {

const char* BoundedLogValue(const char* value) {
  if (value == nullptr) return "(null)";
  if (strnlen(value, kLoggedValueMax + 1) <= kLoggedValueMax) return value;
  constexpr size_t kMarkerMax = 40;
  thread_local char buffers[4][kLoggedValueMax + kMarkerMax];
  thread_local unsigned next = 0;
  char* out = buffers[next++ % 4];
  memcpy(out, value, kLoggedValueMax);
  // The marker is written from byte 104 onward, and strlen reports the full original length.
  snprintf(out + kLoggedValueMax, kMarkerMax, "...(cut, %zu bytes)", strlen(value));
  return out;
}

}  // namespace orvex
