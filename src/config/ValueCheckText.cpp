// Checks of the text value types: strings and passwords with their
// character sets, UTF-8 texts, string lists, e-mail and host addresses, and
// file paths.
#define ORVEX_MODULE "ShmFunc"
#include <iconv.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/Log.h"
#include "config/ConfigFile.h"
#include "config/ValueCheckParts.h"

namespace orvex::config::detail {

namespace {

// Fetches the character sets named by params[2] and params[3]; false when a
// named one is missing.
bool FetchSets(const CheckContext& c, std::string_view& set1, std::string_view& set2) {
  VariableRef v;
  if (c.P(2) != 0) {
    if (!c.Find(c.P(2), v)) return false;
    set1 = v.Text();
  }
  if (c.P(3) != 0) {
    if (!c.Find(c.P(3), v)) return false;
    set2 = v.Text();
  }
  return true;
}

// VT_STRING, VT_PASSWORD, VT_LOCAL_PASSWORD: not trimmed.
int CheckStringOrPassword(const CheckContext& c, bool localPassword) {
  const std::string_view s(c.raw);
  if (s.empty()) return (c.P(0) != 0 && !c.AllowEmpty()) ? SHMFUNC_INVALID_STRING_LENGTH : 0;
  const long long len = static_cast<long long>(s.size());
  if (len < c.P(0) || len > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  if (c.P(2) == 0 && c.P(3) == 0) return 0;
  std::string_view set1, set2;
  if (!FetchSets(c, set1, set2))
    return localPassword ? SHMFUNC_INVALID_PASSWORD_CHAR : SHMFUNC_INVALID_STRING_ELEMENT;
  for (char ch : s) {
    if (!ContainsByte(set1, ch) && !ContainsByte(set2, ch))
      return localPassword ? SHMFUNC_INVALID_PASSWORD_CHAR : SHMFUNC_INVALID_STRING;
  }
  return 0;
}

bool InStringList(const VariableRef& v, std::string_view s) {
  for (uint32_t i = 0; i < v.StringCount(); ++i) {
    if (v.StringAt(i) == s) return true;
  }
  return false;
}

bool IsMailAddress(std::string_view piece, std::string_view basic, std::string_view extra) {
  const size_t at = piece.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == piece.size()) return false;
  for (char ch : piece.substr(0, at)) {
    if (ch == '@' || (!ContainsByte(basic, ch) && !ContainsByte(extra, ch))) return false;
  }
  return IsHostName(std::string(piece.substr(at + 1)));
}

// Counts the characters of a UTF-8 text. Single-byte characters must not be
// control characters and must be in one of the sets; when the item names no
// set at all, every printable single byte passes. A lead byte's announced
// continuation bytes are stepped over; a text that ends inside a sequence
// ends the count at its terminator.
int CountUtf8(const CheckContext& c) {
  std::string_view set1, set2;
  if (!FetchSets(c, set1, set2)) return SHMFUNC_INVALID_STRING;
  const bool anySet = c.P(2) != 0 || c.P(3) != 0;
  const std::string_view s(c.raw);
  int count = 0;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t step = 1;
    if (b < 0xC0) {
      if (b < 0x20 || b == 0x7F || (b >= 0x80 && b <= 0x9F)) {
        ORVEX_LOG_ERR(" Forbid unicode control characters: 0x%02X\n", b);
        return SHMFUNC_INVALID_STRING;
      }
      if (anySet && !ContainsByte(set1, s[i]) && !ContainsByte(set2, s[i])) return SHMFUNC_INVALID_STRING;
    } else if (b <= 0xDF) {
      step = 2;
    } else if (b <= 0xEF) {
      step = 3;
    } else if (b <= 0xF7) {
      step = 4;
    } else if (b <= 0xFB) {
      step = 5;
    } else if (b <= 0xFD) {
      step = 6;
    } else {
      ORVEX_LOG_ERR(" SHMFUNC_INVALID_STRING\n");
      return SHMFUNC_INVALID_STRING;
    }
    ++count;
    i = (step > s.size() - i) ? s.size() : i + step;
  }
  return count;
}

// Closes a conversion descriptor when the check returns.
struct IconvHandle {
  iconv_t cd;
  ~IconvHandle() { iconv_close(cd); }
};

// Converts the whole text from UTF-8 to UCS-2; refuses what does not convert.
int ConvertUtf8ToUcs2(const char* text) {
  static constexpr const char* kTo = "UCS-2";
  static constexpr const char* kFrom = "UTF-8";
  const iconv_t cd = iconv_open(kTo, kFrom);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    const int err = errno;
    ORVEX_LOG_ERR(" iconv_open(%s, %s) failed: %s\n", kTo, kFrom, strerror(err));
    return SHMFUNC_INTERNAL_ERROR;
  }
  const IconvHandle guard{cd};
  const size_t inLen = strlen(text);
  const size_t room = inLen * 4;
  std::unique_ptr<char, decltype(&free)> outBuf(static_cast<char*>(calloc(room + 4, 1)), &free);
  if (!outBuf) {
    ORVEX_LOG_ERR(" calloc() failed\n");
    return SHMFUNC_INTERNAL_ERROR;
  }
  char* in = const_cast<char*>(text);
  size_t inLeft = inLen;
  char* out = outBuf.get();
  size_t outLeft = room;
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
    const int err = errno;
    ORVEX_LOG_ERR(" iconv() failed: %s\n", strerror(err));
    return SHMFUNC_INVALID_STRING;
  }
  return 0;
}

}  // namespace

int CheckString(const CheckContext& c) { return CheckStringOrPassword(c, false); }

int CheckLocalPassword(const CheckContext& c) { return CheckStringOrPassword(c, true); }

int CheckUtf8(const CheckContext& c) {
  if (c.raw[0] == '\0') return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  const int count = CountUtf8(c);
  if (count < 0) return count;
  if (count < c.P(0) || count > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  return ConvertUtf8ToUcs2(c.raw);
}

int CheckAssignString(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_STRING_ELEMENT;
  VariableRef v;
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  return InStringList(v, c.text) ? 0 : SHMFUNC_INVALID_STRING_ELEMENT;
}

int CheckGroupString(const CheckContext& c) {
  VariableRef v;
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_GROUP_STRING;
  std::string_view rest = c.text;
  while (true) {
    const size_t bar = rest.find('|');
    if (!InStringList(v, rest.substr(0, bar))) return SHMFUNC_INVALID_GROUP_STRING;
    if (bar == std::string_view::npos) return 0;
    rest.remove_prefix(bar + 1);
  }
}

int CheckEmail(const CheckContext& c) {
  VariableRef basic, extra;
  if (!c.vars.FindByName("BasicString", basic) || !c.vars.FindByName("ExtraMailAddressString", extra))
    return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_INVALID_STRING_LENGTH;
  if (static_cast<long long>(c.text.size()) > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  std::string_view rest = c.text;
  if (rest.find(';') != std::string_view::npos && c.P(2) != 1) return SHMFUNC_INVALID_EMAIL_FORMAT;
  const std::string_view basicSet = basic.Text(), extraSet = extra.Text();
  while (true) {
    const size_t semi = rest.find(';');
    const std::string_view piece = TrimBlanks(rest.substr(0, semi));
    if (!piece.empty() && !IsMailAddress(piece, basicSet, extraSet)) return SHMFUNC_INVALID_EMAIL_FORMAT;
    if (semi == std::string_view::npos) return 0;
    rest.remove_prefix(semi + 1);
  }
}

int CheckHostUrl(const CheckContext& c) {
  if (c.text.empty()) return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_INVALID_HOST_ADDRESS;
  if (static_cast<long long>(c.text.size()) > c.P(1)) return SHMFUNC_INVALID_HOST_ADDRESS;
  return IsHostName(c.text) ? 0 : SHMFUNC_INVALID_HOST_ADDRESS;
}

// Only a regular file within the size limit: the change test reads it.
int CheckFile(const CheckContext& c) {
  ORVEX_LOG_INFO("File = %s\n", c.Shown(c.text.c_str()));
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  return ProbeConfigFile(c.text.c_str());
}

}  // namespace orvex::config::detail
