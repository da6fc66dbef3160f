// Values in log lines: a value comes from outside (a stored file, a client's
// request) and may be of any length; a log line carries a bounded piece of it.
#pragma once

#include <cstddef>

namespace orvex {

// The longest piece of a value that a log line carries.
constexpr size_t kLoggedValueMax = 104;

// `value` as a log line may carry it: the value itself when it is at most
// kLoggedValueMax bytes long, otherwise its first kLoggedValueMax bytes
// followed by the marker "...(cut, N bytes)". The text returned for a cut value
// lives in a per-thread buffer that the fourth call after it reuses, so one
// log line may carry up to four such values.
const char* BoundedLogValue(const char* value);

}  // namespace orvex
