// The library's version at run time: the string of the headers it was built
// from, so that a client can tell the library it has loaded from the headers
// it was compiled against.
#include "orvex/OrvexVersion.h"

extern "C" const char* Orvex_Version(void) { return ORVEX_VERSION_STRING; }

namespace {

// The string and the numbers of the header are written by hand: they must agree.
constexpr bool StringMatchesNumbers(const char* s) {
  const int parts[] = {ORVEX_VERSION_MAJOR, ORVEX_VERSION_MINOR, ORVEX_VERSION_PATCH};
  for (int i = 0; i < 3; ++i) {
    if (*s < '0' || *s > '9') return false;
    int n = 0;
    while (*s >= '0' && *s <= '9') n = n * 10 + (*s++ - '0');
    if (n != parts[i]) return false;
    if (*s != (i < 2 ? '.' : '\0')) return false;
    if (i < 2) ++s;
  }
  return true;
}
static_assert(StringMatchesNumbers(ORVEX_VERSION_STRING), "ORVEX_VERSION_STRING differs from the version numbers");

}  // namespace
