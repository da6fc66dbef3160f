// Reading an option's values: the option's own argument first, then the
// following argv elements, advancing the option parser's optind past each one
// taken. Numbers are read the way the daemons' tools read them (atoi for
// integers: leading blanks, a sign, the decimal digits up to the first other
// character, none giving 0; atof for floating values), but in full width:
// a number that the record's field cannot hold, or a floating value that is
// not finite, is refused with a message naming the option instead of being
// wrapped or truncated into the message.
#pragma once
#include <getopt.h>

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace orvex::devif {

// An integer as atoi reads it, refused (false) outside lo..hi.
inline bool ParseInt(const char* s, int64_t lo, int64_t hi, int32_t* out) {
  errno = 0;
  const long long v = strtoll(s, nullptr, 10);
  if (errno == ERANGE || v < lo || v > hi) return false;
  *out = static_cast<int32_t>(v);
  return true;
}

// A floating value as atof reads it, refused (false) when it is not finite
// or beyond what a 32-bit float holds.
inline bool ParseFloat(const char* s, float* out) {
  const double v = strtod(s, nullptr);
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return false;
  *out = static_cast<float>(v);
  return true;
}

// A decimal number truncated toward zero, refused (false) when it is not
// finite or its integer part does not fit an int32.
inline bool ParseTruncated(const char* s, int32_t* out) {
  const double v = strtod(s, nullptr);
  if (!std::isfinite(v)) return false;
  const double t = std::trunc(v);
  if (t < static_cast<double>(INT32_MIN) || t > static_cast<double>(INT32_MAX)) return false;
  *out = static_cast<int32_t>(t);
  return true;
}

// The option as it is written on the command line: "-C" or "--ispmotion".
struct OptionName {
  char text[40];
  OptionName(int shortName, const char* longName) {
    if (longName != nullptr)
      snprintf(text, sizeof text, "--%s", longName);
    else
      snprintf(text, sizeof text, "-%c", shortName);
  }
};

class OptionReader {
 public:
  // `option` names the option in refusals ("-C"), written to `messages`.
  OptionReader(int argc, char** argv, const char* first, const char* option = "", FILE* messages = stdout)
      : argc_(argc), argv_(argv), first_(first), option_(option), messages_(messages) {}

  // Elements still available to this option.
  int Remaining() const { return (firstUsed_ || first_ == nullptr ? 0 : 1) + (optind < argc_ ? argc_ - optind : 0); }

  // The next element, or null when none remain.
  const char* Next() {
    if (!firstUsed_) {
      firstUsed_ = true;
      if (first_ != nullptr) return first_;
    }
    if (optind < argc_) return argv_[optind++];
    return nullptr;
  }

  // The next element as a number stored into *out. False when none remains
  // (*out untouched) or when it is refused (its message written, Failed()).
  bool Int(int32_t* out, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX) {
    const char* e = Next();
    if (e == nullptr) return false;
    if (ParseInt(e, lo, hi, out)) return true;
    fprintf(messages_, "Err: %s value [%s] is out of range (%" PRId64 "..%" PRId64 ")\n", option_, e, lo, hi);
    failed_ = true;
    return false;
  }
  bool Float(float* out) {
    const char* e = Next();
    if (e == nullptr) return false;
    if (ParseFloat(e, out)) return true;
    fprintf(messages_, "Err: %s value [%s] is not a finite number within the range of a 32-bit float\n", option_, e);
    failed_ = true;
    return false;
  }
  bool Truncated(int32_t* out) {
    const char* e = Next();
    if (e == nullptr) return false;
    if (ParseTruncated(e, out)) return true;
    fprintf(messages_, "Err: %s value [%s] is not a finite number within %" PRId32 "..%" PRId32 "\n", option_, e,
            INT32_MIN, INT32_MAX);
    failed_ = true;
    return false;
  }

  // A value of this option was refused.
  bool Failed() const { return failed_; }

 private:
  int argc_;
  char** argv_;
  const char* first_;
  const char* option_;
  FILE* messages_;
  bool firstUsed_ = false;
  bool failed_ = false;
};

}  // namespace orvex::devif
