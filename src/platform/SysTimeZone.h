// Internals of SysTimeLib shared with its tests.
#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace orvex::systime {

// The TZ string without its daylight-saving rule: cut at the first character
// after the first digit that is neither a digit nor ':' ("EST5EDT,M3.2.0,M11.1.0"
// -> "EST5", "CST-8:00XYZ" -> "CST-8:00"); a string without one stays whole.
std::string WithoutDaylightRule(std::string_view tz);

// The real second of kernel second `kernel` (28 years added), computed in 64
// bits; false when T (a 32-bit time_t on the camera) cannot hold it.
template <typename T>
bool RealSeconds(int64_t kernel, T* out) {
  constexpr int64_t kShift = 883612800;
  const int64_t real = kernel + kShift;
  if (real > static_cast<int64_t>(std::numeric_limits<T>::max()) ||
      real < static_cast<int64_t>(std::numeric_limits<T>::min()))
    return false;
  *out = static_cast<T>(real);
  return true;
}

// Days of `month` (1-12) in `year`, Gregorian; 0 for a month out of range.
int DaysInMonth(int year, int month);

// Forgets the per-process caches, bound handles and the zone (tests).
void ResetForTest();

}  // namespace orvex::systime
