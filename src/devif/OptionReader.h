// Reading an option's values: the option's own argument first, then the
// following argv elements, advancing the option parser's optind past each one
// taken. Numbers are read the way the daemons' tools read them: atoi for
// integers, atof for floating values.
#pragma once
#include <getopt.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace orvex::devif {

class OptionReader {
 public:
  OptionReader(int argc, char** argv, const char* first) : argc_(argc), argv_(argv), first_(first) {}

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

 private:
  int argc_;
  char** argv_;
  const char* first_;
  bool firstUsed_ = false;
};

inline int32_t ReadInt(const char* s) { return static_cast<int32_t>(atoi(s)); }
inline float ReadFloat(const char* s) { return static_cast<float>(atof(s)); }
// A decimal number truncated toward zero; values beyond the int32 range are
// clamped (and a non-number reads as 0) instead of overflowing.
inline int32_t ReadTruncated(const char* s) {
  const double v = atof(s);
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace orvex::devif
