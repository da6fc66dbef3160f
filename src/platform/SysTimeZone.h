// Internals of SysTimeLib shared with its tests.
#pragma once
#include <string>
#include <string_view>

namespace orvex::systime {

// The TZ string without its daylight-saving rule: cut at the first character
// after the first digit that is neither a digit nor ':' ("EST5EDT,M3.2.0,M11.1.0"
// -> "EST5", "CST-8:00XYZ" -> "CST-8:00"); a string without one stays whole.
std::string WithoutDaylightRule(std::string_view tz);

// Forgets the per-process caches, bound handles and the zone (tests).
void ResetForTest();

}  // namespace orvex::systime
