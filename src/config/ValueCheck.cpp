// Checks a configuration item's value text against the rules of its value type, and describes each
// type's accepted range as JSON text. CheckItemValue is the entry point. It refuses line breaks
// and lets a value equal to the item's default through, except that a default local port is still
// probed. Any other value goes to CheckValue, which trims blanks unless the type keeps them,
// builds a CheckContext and dispatches on valueType. Checks that need other data (character sets,
// allowed lists, coordinate limits) look it up through VariableSource by the ids held in the
// item's params, and VariableRef reads that data as fixed-length elements.
#define ORVEX_MODULE "ShmFunc"
#include "config/ValueCheck.h"

#include <arpa/inet.h>
#include <iconv.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/Log.h"
#include "config/ConfigFile.h"

namespace orvex::config {

// ---------------------------------------------------------------------------
// Variable data access
// ---------------------------------------------------------------------------

namespace {

// Byte size of a variable's whole data; both factors are widened to size_t before multiplying, so
// the product is taken in size_t.
size_t DataSize(const VariableInfo& info) {
  return static_cast<size_t>(info.elementLength) * static_cast<size_t>(info.elementCount);
}

}  // namespace

// Whole data read as one string, ending at the first NUL or at the data's end when there is none;
// null data gives an empty view.
std::string_view VariableRef::Text() const {
  if (data == nullptr) return {};
  const char* p = static_cast<const char*>(data);
  return std::string_view(p, strnlen(p, DataSize(info)));
}

// Zero when there is no data or the elements have no length, so loops bounded by this count do not
// run.
uint32_t VariableRef::StringCount() const {
  return (data != nullptr && info.elementLength > 0) ? info.elementCount : 0;
}

// Element i starts at i times elementLength; i must be below StringCount(). strnlen keeps a string
// that fills its slot with no NUL inside that slot.
std::string_view VariableRef::StringAt(uint32_t i) const {
  const char* p = static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength;
  return std::string_view(p, strnlen(p, info.elementLength));
}

// An element counts as an integer only when it has room for four bytes.
uint32_t VariableRef::IntCount() const {
  return (data != nullptr && info.elementLength >= 4) ? info.elementCount : 0;
}

int32_t VariableRef::IntAt(uint32_t i) const {
  int32_t v;
  // memcpy reads the first four bytes of the element in host byte order and needs no alignment.
  memcpy(&v, static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength, sizeof v);
  return v;
}

// A pair needs eight bytes per element: the minimum at offset 0 and the maximum at offset 4.
uint32_t VariableRef::PairCount() const {
  return (data != nullptr && info.elementLength >= 8) ? info.elementCount : 0;
}

int32_t VariableRef::PairMin(uint32_t i) const { return IntAt(i); }

int32_t VariableRef::PairMax(uint32_t i) const {
  int32_t v;
  // Second four bytes of element i; i must be below PairCount().
  memcpy(&v, static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength + 4, sizeof v);
  return v;
}

// ---------------------------------------------------------------------------
// Names and texts
// ---------------------------------------------------------------------------

namespace {

// Names indexed by the type number given to ValueTypeName; the null slot at index 27 makes
// ValueTypeName report that number as undefined.
constexpr std::array<const char*, 31> kTypeNames = {"VT_NONE",
                                                    "VT_BOOLEAN",
                                                    "VT_INTEGER",
                                                    "VT_STRING",
                                                    "VT_IP",
                                                    "VT_NETMASK_IP",
                                                    "VT_ASSIGN_STRING",
                                                    "VT_TIME_HM_24",
                                                    "VT_DATE",
                                                    "VT_ASSIGN_INTEGER",
                                                    "VT_TIME",
                                                    "VT_STRING_HEX",
                                                    "VT_FLOAT",
                                                    "VT_MULTICAST_IP",
                                                    "VT_EMAIL_STRING",
                                                    "VT_HOSTURL",
                                                    "VT_REMOTE_TCP_PORT",
                                                    "VT_LOCAL_TCP_PORT",
                                                    "VT_LOCAL_UDP_PORT",
                                                    "VT_REMOTE_UDP_PORT",
                                                    "VT_FILE",
                                                    "VT_COORDINATE",
                                                    "VT_IPV6",
                                                    "VT_GROUP_INTEGER",
                                                    "VT_GROUP_STRING",
                                                    "VT_LOCAL_PASSWORD",
                                                    "VT_UTF8",
                                                    nullptr /* 27 has no name */,
                                                    "VT_PASSWORD",
                                                    "VT_REAL_DATE",
                                                    "VT_REAL_TIME"};

struct ErrorEntry {
  int code;
  const char* text;
};

// Searched in order by ErrorText; a code not in this table has no text.
constexpr ErrorEntry kErrorTexts[] = {
    {0, "No Error...."},
    {-1, "Internal Error...."},
    {-2, "Invalid Parameter...."},
    {-10, "Item Not Exist...."},
    {-11, "ShmFunc Error ValueType Not Exist...."},
    {-12, "This Item Not Allow Empty...."},
    {-13, "Item Is Read Only...."},
    {-14, "Item Is Write Only...."},
    {-15, "Item Is Can not be Access...."},
    {-16, "Invalid Length...."},
    {-17, "Value Out of Range...."},
    {-18, "Invalid Integer...."},
    {-19, "Invalid Boolean...."},
    {-20, "Invalid String Length...."},
    {-21, "Invalid String...."},
    {-22, "Invalid IP...."},
    {-23, "Invalid String Element...."},
    {-24, "Invalid Integer Element...."},
    {-25, "Invaid Time Format...."},
    {-26, "Invalid Port...."},
    {-27, "User Name Duplicate...."},
    {-28, "Port Number Duplicate...."},
    {-29, "Invaid Date Format...."},
    {-30, "Invalid Hex String...."},
    {-31, "Invalid Multicast IP...."},
    {-32, "Dependance Check Error...."},
    {-33, "Invalid E-Mail Format...."},
    {-34, "Invalid File Size...."},
    {-35, "Invalid Host Address...."},
    {-36, "Invalid Float Value...."},
};

}  // namespace

// Out-of-range and null entries share one fallback: for example type 27, type 31 and type -1 all
// give "Not Define".
const char* ValueTypeName(int type) {
  if (type < 0 || type >= static_cast<int>(kTypeNames.size()) || kTypeNames[type] == nullptr)
    return "Not Define";
  return kTypeNames[type];
}

// Linear search of kErrorTexts; an unknown code gives an empty string, not null, so callers can
// print it directly.
const char* ErrorText(int code) {
  for (const ErrorEntry& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  return "";
}

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

void TrimBlanks(char* text) {
  // Trims in place and removes spaces only; tabs and other white space stay. A null text is
  // ignored.
  if (text == nullptr) return;
  size_t len = strlen(text);
  while (len > 0 && text[len - 1] == ' ') --len;
  // The trailing blanks are cut first, so the leading scan below stops at the shortened length and
  // an all-blank text ends up empty.
  text[len] = '\0';
  size_t start = 0;
  while (start < len && text[start] == ' ') ++start;
  // The regions overlap, so memmove is needed; len - start + 1 bytes include the terminator.
  // Example: "  ab " becomes "  ab" (len 4), start is 2, and three bytes "ab\0" move to the front.
  if (start > 0) memmove(text, text + start, len - start + 1);
}

// Narrows the view without touching or copying the characters; only spaces are removed, as in the
// in-place version.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Decimal integer syntax: optional "-" (when allowed), at least one digit,
// only digits, no leading zero unless the number is the single digit 0.
bool IsDecimalInteger(std::string_view s, bool allowNegative) {
  // The sign is removed before the empty test, so "-" alone fails.
  if (allowNegative && !s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  // "0" and "-0" pass, while "007" and "-05" fail the leading-zero rule.
  return !(s.size() > 1 && s.front() == '0');
}

// Value of a text that passed IsDecimalInteger. Saturates instead of
// wrapping, so a number far outside 32 bits never lands inside a limit range.
long long DecimalValue(std::string_view s) {
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // 2^40 lies far outside the 32-bit range, so a capped value still fails any comparison against
  // int32 limits. For example, "99999999999999" becomes 1099511627776 and fails every P(1).
  constexpr long long kCap = 1LL << 40;
  long long v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    if (v > kCap) {
      v = kCap;
      break;
    }
  }
  return negative ? -v : v;
}

// One "%d" conversion as the C library's scanf reads it (leading white space,
// optional sign, digits), saturating out-of-range numbers. Advances `p`.
bool ScanInt(const char*& p, long long& value) {
  const char* s = p;
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') {
    negative = (*s == '-');
    ++s;
  }
  if (!IsDigit(*s)) return false;
  constexpr long long kCap = 1LL << 40;
  long long v = 0;
  while (IsDigit(*s)) {
    // Once the value reaches the cap it stops growing, but the remaining digits are still
    // consumed, so `p` ends just after the whole number.
    if (v < kCap) v = v * 10 + (*s - '0');
    ++s;
  }
  value = negative ? -v : v;
  // `p` moves only on success, so ScanThree's separator test looks at the first unread character.
  p = s;
  return true;
}

// Reads up to three integers separated by `sep`, as sscanf("%d<sep>%d<sep>%d")
// does; returns how many were read.
int ScanThree(const char* text, char sep, long long out[3]) {
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      // The separator must follow the number immediately, but ScanInt skips white space after it.
      // So "12 :30:00" reads 1 number, while "12: 30:05" reads 3. Text after the third number is
      // ignored, as with sscanf.
      if (*p != sep) return i;
      ++p;
    }
    if (!ScanInt(p, out[i])) return i;
  }
  return 3;
}

bool ContainsByte(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// ---------------------------------------------------------------------------
// IPv4 classes and host names
// ---------------------------------------------------------------------------

// Host-order address of a text, 0 (0.0.0.0) when it does not parse.
uint32_t ParseIPv4(const char* text, bool* parsed = nullptr) {
  // inet_pton with AF_INET accepts only the four-part dotted decimal form; shorter forms such as
  // "10.1" fail.
  in_addr a{};
  const bool ok = inet_pton(AF_INET, text, &a) == 1;
  if (parsed != nullptr) *parsed = ok;
  return ok ? ntohl(a.s_addr) : 0u;
}

bool IsMulticast(uint32_t a) { return a >= 0xE0000100u && a <= 0xEFFFFFFFu; }
bool IsUnicast(uint32_t a) { return a != 0u && a != 0xFFFFFFFFu && !IsMulticast(a); }

// A text that parses as a dotted quad is judged only as an address. Anything else must be
// dot-separated labels of ASCII letters, digits and hyphens, each non-empty and not starting with
// a hyphen. An empty text, a trailing dot or ".." therefore fails; a trailing hyphen and any
// length pass.
bool IsHostName(const std::string& host) {
  bool parsed = false;
  const uint32_t addr = ParseIPv4(host.c_str(), &parsed);
  if (parsed) return IsUnicast(addr);
  std::string_view rest = host;
  while (true) {
    const size_t dot = rest.find('.');
    const std::string_view label = rest.substr(0, dot);
    if (label.empty() || label.front() == '-') return false;
    for (char c : label) {
      if (!IsAsciiLetter(c) && !IsDigit(c) && c != '-') return false;
    }
    // The last label has been checked; `rest` shrinks by one label on each turn, so the loop ends.
    if (dot == std::string_view::npos) return true;
    rest.remove_prefix(dot + 1);
  }
}

// ---------------------------------------------------------------------------
// Checks by type
// ---------------------------------------------------------------------------

struct CheckContext {
  const ConfigItemDef& def;
  const char* raw;      // caller's value, untrimmed
  std::string text;     // trimmed copy for the types that trim
  const char* current;  // item's current value or null
  // Lookup source for the variables whose ids the item's params hold.
  const VariableSource& vars;

  // Only the value 1 allows empty; any other nonzero value counts as not allowed.
  bool AllowEmpty() const { return def.allowEmpty == 1; }
  // The value as a log line may show it: never the value of a secret item.
  const char* Shown(const char* value) const { return ConfigShownValue(value, &def, nullptr); }
  // Meaning depends on the type: a minimum/maximum pair for most types, and variable ids for sets
  // and lists.
  int32_t P(int i) const { return def.params[i]; }
  bool Find(int32_t id, VariableRef& out) const {
    // Id 0 means no variable, so it is never looked up.
    return id != 0 && vars.FindById(static_cast<uint32_t>(id), out);
  }
};

int CheckBoolean(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  // Only the exact texts "0" and "1" pass, after trimming.
  return (c.text == "0" || c.text == "1") ? 0 : SHMFUNC_INVALID_BOOLEAN;
}

int CheckInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  if (!IsDecimalInteger(c.text, true)) return SHMFUNC_INVALID_INTEGER;
  const long long v = DecimalValue(c.text);
  // Limits are inclusive, and a value outside them gives the invalid-integer code. Example: "-5"
  // with limits [0, 10] fails.
  return (v >= c.P(0) && v <= c.P(1)) ? 0 : SHMFUNC_INVALID_INTEGER;
}

// Fetches the character sets named by params[2] and params[3]; false when a
// named one is missing.
bool FetchSets(const CheckContext& c, std::string_view& set1, std::string_view& set2) {
  VariableRef v;
  // A param of 0 leaves its set empty, so it adds no allowed bytes.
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
int CheckString(const CheckContext& c, bool localPassword) {
  // Uses the raw text, so blanks count toward the length and must themselves be in a set.
  const std::string_view s(c.raw);
  // An empty value passes when the minimum length is 0 or empty is allowed.
  if (s.empty()) return (c.P(0) != 0 && !c.AllowEmpty()) ? SHMFUNC_INVALID_STRING_LENGTH : 0;
  const long long len = static_cast<long long>(s.size());
  // Length is counted in bytes, not characters.
  if (len < c.P(0) || len > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  // When no set is named, any byte passes.
  if (c.P(2) == 0 && c.P(3) == 0) return 0;
  std::string_view set1, set2;
  if (!FetchSets(c, set1, set2))
    return localPassword ? SHMFUNC_INVALID_PASSWORD_CHAR : SHMFUNC_INVALID_STRING_ELEMENT;
  for (char ch : s) {
    // Each byte must appear in at least one of the two sets.
    if (!ContainsByte(set1, ch) && !ContainsByte(set2, ch))
      return localPassword ? SHMFUNC_INVALID_PASSWORD_CHAR : SHMFUNC_INVALID_STRING;
  }
  return 0;
}

int CheckIp(const CheckContext& c) {
  // When empty is not allowed, an empty text goes on to parsing and fails as an invalid IP.
  if (c.text.empty() && c.AllowEmpty()) return 0;
  return IsUnicast(ParseIPv4(c.text.c_str())) ? 0 : SHMFUNC_INVALID_IP;
}

int CheckNetmask(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_IP;
  bool parsed = false;
  const uint32_t mask = ParseIPv4(c.text.c_str(), &parsed);
  if (!parsed) return SHMFUNC_INVALID_IP;
  // Ones then zeros: the inverted mask is of the form 0...01...1.
  const uint32_t inv = ~mask;
  return (inv & (inv + 1u)) == 0 ? 0 : SHMFUNC_INVALID_IP;
}

// Exact, case-sensitive comparison against each element of a string-list variable.
bool InStringList(const VariableRef& v, std::string_view s) {
  for (uint32_t i = 0; i < v.StringCount(); ++i) {
    if (v.StringAt(i) == s) return true;
  }
  return false;
}

int CheckAssignString(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_STRING_ELEMENT;
  VariableRef v;
  // P(0) names the list of allowed strings; a missing list refuses every non-empty value.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  return InStringList(v, c.text) ? 0 : SHMFUNC_INVALID_STRING_ELEMENT;
}

int CheckAssignInteger(const CheckContext& c) {
  VariableRef v;
  // The list is looked up before the empty test, so a missing list fails even an empty value that
  // is allowed, and it returns the string-element code.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_INTEGER_ELEMENT;
  if (!IsDecimalInteger(c.text, true)) return SHMFUNC_INVALID_INTEGER_ELEMENT;
  const long long value = DecimalValue(c.text);
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    // The 64-bit value is compared with each int32 element, so a saturated out-of-range text
    // matches none of them.
    if (v.IntAt(i) == value) return 0;
  }
  return SHMFUNC_INVALID_INTEGER_ELEMENT;
}

int CheckTimeHm24(const CheckContext& c) {
  const std::string& t = c.text;
  // Exactly HH:MM with two digits each. There is no empty allowance, so an empty text fails
  // whatever allowEmpty says, and "7:05" fails too.
  if (t.size() != 5 || t[2] != ':' || !IsDigit(t[0]) || !IsDigit(t[1]) || !IsDigit(t[3]) || !IsDigit(t[4]))
    return SHMFUNC_INVALID_TIME_FORMAT;
  const int hours = (t[0] - '0') * 10 + (t[1] - '0');
  const int minutes = (t[3] - '0') * 10 + (t[4] - '0');
  // "23:59" passes and "24:00" fails.
  return (hours <= 23 && minutes <= 59) ? 0 : SHMFUNC_INVALID_TIME_FORMAT;
}

int CheckRealTime(const CheckContext& c) {
  long long v[3];
  // Parsed the way scanf parses it, so "1:2:3" and "+1:2:3" pass, and text after the seconds, as
  // in "12:00:00x", is ignored.
  if (ScanThree(c.text.c_str(), ':', v) != 3) return SHMFUNC_INVALID_TIME_FORMAT;
  // Negative parts are refused here, not by the parser.
  const bool ok = v[0] >= 0 && v[0] <= 23 && v[1] >= 0 && v[1] <= 59 && v[2] >= 0 && v[2] <= 59;
  return ok ? 0 : SHMFUNC_INVALID_TIME_FORMAT;
}

int CheckTime(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  // Same rules as VT_REAL_TIME, plus an empty text when that is allowed.
  return CheckRealTime(c);
}

// Gregorian rule: 2000 is a leap year, and 1900 is not.
bool IsLeapYear(long long y) { return (y % 400 == 0) || (y % 4 == 0 && y % 100 != 0); }

int CheckRealDate(const CheckContext& c) {
  long long v[3];
  // Year, month and day in that order, separated by '/'.
  if (ScanThree(c.text.c_str(), '/', v) != 3) return SHMFUNC_INVALID_DATE_FORMAT;
  const long long year = v[0], month = v[1], day = v[2];
  // Only years 1998 through 2064 are accepted.
  if (year < 1998 || year > 2064) {
    ORVEX_LOG_INFO("Year is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  if (month < 1 || month > 12) {
    ORVEX_LOG_INFO("Month is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  long long lastDay = 31;
  if (month == 4 || month == 6 || month == 9 || month == 11) {
    lastDay = 30;
  } else if (month == 2) {
    // Example: "2024/02/29" passes because 2024 is a leap year, while "2023/02/29" fails with last
    // day 28.
    lastDay = IsLeapYear(year) ? 29 : 28;
  }
  if (day < 1 || day > lastDay) {
    ORVEX_LOG_INFO("Date is invalid.\n");
    return SHMFUNC_INVALID_DATE_FORMAT;
  }
  ORVEX_LOG_INFO("Date is valid.\n");
  return 0;
}

int CheckDate(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  return CheckRealDate(c);
}

int CheckHex(const CheckContext& c) {
  // An empty value that is not allowed gives the string-length code, not the not-empty code.
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_STRING_LENGTH;
  uint64_t v = 0;
  for (char ch : c.text) {
    int digit;
    if (IsDigit(ch)) {
      digit = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      // Only bare hex digits are accepted, so a "0x" prefix fails on the 'x'.
      return SHMFUNC_INVALID_HEX_STRING;
    }
    v = v * 16 + static_cast<uint64_t>(digit);
    // A number wider than 32 bits cannot be held: refuse it rather than
    // letting it wrap into the range.
    if (v > 0xFFFFFFFFull) return SHMFUNC_INVALID_HEX_STRING;
  }
  // The bits are read as int32 before the range test, so "FFFFFFFF" becomes -1 and "80000000"
  // becomes the int32 minimum.
  const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return (value >= c.P(0) && value <= c.P(1)) ? 0 : SHMFUNC_INVALID_HEX_STRING;
}

int CheckFloat(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  std::string_view s = c.text;
  // A leading '.' or '+' fails here, so ".5" is refused.
  if (!IsDigit(s.front()) && s.front() != '-') return SHMFUNC_INVALID_FLOAT;
  if (s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return SHMFUNC_INVALID_FLOAT;
  for (char ch : s) {
    // Only digits and dots may follow, so exponents are refused. Several dots pass this test, and
    // atof then reads only the leading number, so "1.2.3" is compared as 1.2.
    if (!IsDigit(ch) && ch != '.') return SHMFUNC_INVALID_FLOAT;
  }
  // Only the exact text "0." is singled out; "5." and "0.0" pass.
  if (c.text == "0.") return SHMFUNC_INVALID_FLOAT;
  const double v = atof(c.text.c_str());
  // The double is compared with the integer limits P(0) and P(1).
  return (v >= c.P(0) && v <= c.P(1)) ? 0 : SHMFUNC_INVALID_FLOAT;
}

int CheckMulticast(const CheckContext& c) {
  // There is no empty allowance: an empty text does not parse and fails.
  return IsMulticast(ParseIPv4(c.text.c_str())) ? 0 : SHMFUNC_INVALID_MULTICAST_IP;
}

bool IsMailAddress(std::string_view piece, std::string_view basic, std::string_view extra) {
  const size_t at = piece.find('@');
  // Needs a non-empty part before the first '@' and at least one character after it.
  if (at == std::string_view::npos || at == 0 || at + 1 == piece.size()) return false;
  for (char ch : piece.substr(0, at)) {
    if (ch == '@' || (!ContainsByte(basic, ch) && !ContainsByte(extra, ch))) return false;
  }
  // The domain goes through IsHostName, so a unicast dotted quad is accepted as a domain, and a
  // second '@' fails there.
  return IsHostName(std::string(piece.substr(at + 1)));
}

int CheckEmail(const CheckContext& c) {
  VariableRef basic, extra;
  // Both character sets are looked up by name before anything else, so if either is missing even
  // an empty value fails with the string-element code.
  if (!c.vars.FindByName("BasicString", basic) || !c.vars.FindByName("ExtraMailAddressString", extra))
    return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_INVALID_STRING_LENGTH;
  // P(1) bounds the length of the whole text, including every address and separator.
  if (static_cast<long long>(c.text.size()) > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  std::string_view rest = c.text;
  // Several addresses separated by ';' are allowed only when P(2) is 1.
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
  // An empty value passes when the minimum P(0) is 0 or empty is allowed; otherwise only the
  // maximum length is enforced.
  if (c.text.empty()) return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_INVALID_HOST_ADDRESS;
  if (static_cast<long long>(c.text.size()) > c.P(1)) return SHMFUNC_INVALID_HOST_ADDRESS;
  return IsHostName(c.text) ? 0 : SHMFUNC_INVALID_HOST_ADDRESS;
}

// Binds a socket of the given kind to `port` on all local addresses for an
// instant: success means no other socket holds the port.
int TryBindLocalPort(int sockType, long long port, const char* portText) {
  // Refuses numbers that cannot fit in a port field before the socket is opened.
  if (port < 0 || port > 65535) return SHMFUNC_INVALID_PORT;
  // SOCK_CLOEXEC keeps the probe descriptor out of any program started by exec while the probe is
  // open.
  const int fd = socket(AF_INET, sockType | SOCK_CLOEXEC, 0);
  if (fd < 0) return SHMFUNC_INVALID_PORT;
  int result = 0;
  const int one = 1;
  // A failure to set either option counts as an invalid port. With SO_REUSEADDR, a port kept only
  // by closed connections in TIME_WAIT does not make bind fail.
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0) {
    result = SHMFUNC_INVALID_PORT;
  } else {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
      const int err = errno;
      // Shown (passed in as portText) keeps the value of a secret item out of this line.
      ORVEX_LOG_ERR(" bind() error (port number: %s) %d %s\n", portText, err, strerror(err));
      result = SHMFUNC_INVALID_PORT;
    }
  }
  // Closed on every path after socket() succeeds, so the port is released again at once.
  close(fd);
  return result;
}

int CheckPort(const CheckContext& c, int localSockType /* 0 for remote ports */) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  // No sign is allowed, and a leading zero fails, so "080" is refused.
  if (!IsDecimalInteger(c.text, false)) return SHMFUNC_INVALID_PORT;
  const long long port = DecimalValue(c.text);
  // P(0) and P(1) give the inclusive port limits for both remote and local ports.
  if (port < c.P(0) || port > c.P(1)) return SHMFUNC_INVALID_PORT;
  if (localSockType == 0) return 0;
  // A port the item already holds is not probed, so a socket bound to it does not make the
  // unchanged value fail.
  if (c.current != nullptr && c.text == c.current) return 0;
  return TryBindLocalPort(localSockType, port, c.Shown(c.text.c_str()));
}

// A local port item set to its own default: the form and limits are not
// checked, but a port that another socket holds is still refused.
int CheckDefaultLocalPort(const CheckContext& c, int localSockType) {
  if (c.current != nullptr && c.text == c.current) return 0;
  // A text that is not a plain decimal number is accepted without a probe.
  if (!IsDecimalInteger(c.text, false)) return 0;  // names no port anyone could hold
  const long long port = DecimalValue(c.text);
  // Numbers above 65535 are accepted without a probe; a negative number cannot reach this line
  // because the sign was refused above.
  if (port > 65535) return 0;
  return TryBindLocalPort(localSockType, port, c.Shown(c.text.c_str()));
}

// Only a regular file within the size limit: the change test reads it.
int CheckFile(const CheckContext& c) {
  // Logged before the empty test, so an empty name is logged too.
  ORVEX_LOG_INFO("File = %s\n", c.Shown(c.text.c_str()));
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  // Returns the result code of ProbeConfigFile unchanged.
  return ProbeConfigFile(c.text.c_str());
}

// Splits the inside of "(a,b,...)" at "," and calls `onPiece(index, piece)`
// for every piece; an empty inside has no piece. Returns the piece count, or
// -1 when `onPiece` refused a piece.
template <typename F>
int ForEachCoordinatePiece(std::string_view inside, F&& onPiece) {
  // Examples: "1,,3" gives three pieces, "1", "" and "3"; "," gives two empty pieces; an empty
  // inside gives none.
  if (inside.empty()) return 0;
  int index = 0;
  while (true) {
    const size_t comma = inside.find(',');
    if (!onPiece(index, inside.substr(0, comma))) return -1;
    ++index;
    if (comma == std::string_view::npos) return index;
    inside.remove_prefix(comma + 1);
  }
}

bool IsParenthesised(std::string_view s) { return s.size() >= 2 && s.front() == '(' && s.back() == ')'; }

int CheckCoordinate(const CheckContext& c) {
  VariableRef v;
  // P(0) names the variable of per-axis minimum/maximum pairs; the lookup comes before the empty
  // test.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_COORDINATE;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  const std::string_view s = c.text;
  if (!IsParenthesised(s)) {
    ORVEX_LOG_ERR("SHMFUNC_INVALID_COORDINATE\n");
    return SHMFUNC_INVALID_COORDINATE;
  }
  const uint32_t n = v.PairCount();
  const int pieces = ForEachCoordinatePiece(s.substr(1, s.size() - 2), [&](int i, std::string_view piece) {
    // Pieces beyond the pair count are accepted here, but the count test below refuses them. With
    // pairs [0,100] and [0,50], "(10,60)" fails on 60, and "(1,2,3)" fails the count.
    if (static_cast<uint32_t>(i) >= n) return true;  // counted below
    if (!IsDecimalInteger(piece, true)) return false;
    const long long value = DecimalValue(piece);
    return value >= v.PairMin(i) && value <= v.PairMax(i);
  });
  if (pieces < 0) return SHMFUNC_INVALID_COORDINATE;
  // The number of pieces must equal the number of pairs, so "()" passes only when the variable
  // holds no pairs.
  if (static_cast<uint32_t>(pieces) != n) {
    ORVEX_LOG_ERR("SHMFUNC_INVALID_COORDINATE\n");
    return SHMFUNC_INVALID_COORDINATE;
  }
  return 0;
}

int CheckIpv6(const CheckContext& c) {
  if (c.text.empty() && c.AllowEmpty()) return 0;
  in6_addr a{};
  // inet_pton with AF_INET6 also accepts the mixed form ending in a dotted quad, but not a zone
  // suffix such as "%1".
  return inet_pton(AF_INET6, c.text.c_str(), &a) == 1 ? 0 : SHMFUNC_INVALID_IP;
}

// Unsigned 32-bit value of a text that passed IsDecimalInteger(.., false);
// false when it does not fit in 32 bits.
bool Unsigned32(std::string_view s, uint32_t& out) {
  // Relies on DecimalValue's saturation, so a very long number still exceeds 0xFFFFFFFF.
  const long long v = DecimalValue(s);
  if (v > 0xFFFFFFFFLL) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

int CheckGroupInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  uint32_t value = 0;
  if (!IsDecimalInteger(c.text, false) || !Unsigned32(c.text, value)) return SHMFUNC_INVALID_GROUP_INTEGER;
  VariableRef v;
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_GROUP_INTEGER;
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    const uint32_t e = static_cast<uint32_t>(v.IntAt(i));
    // A value of 0 fails only when the list holds a 0 entry.
    if (value == 0) {
      if (e == 0) return SHMFUNC_INVALID_GROUP_INTEGER;
    } else if ((e & value) != e) {
      return SHMFUNC_INVALID_GROUP_INTEGER;
    }
  }
  return 0;
}

int CheckGroupString(const CheckContext& c) {
  VariableRef v;
  // The list is looked up before the empty test, so a missing list fails even an allowed empty
  // value.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_GROUP_STRING;
  std::string_view rest = c.text;
  while (true) {
    const size_t bar = rest.find('|');
    // Pieces between '|' are compared untrimmed, so "a||b" needs an empty string in the list.
    if (!InStringList(v, rest.substr(0, bar))) return SHMFUNC_INVALID_GROUP_STRING;
    if (bar == std::string_view::npos) return 0;
    rest.remove_prefix(bar + 1);
  }
}

int CheckUnsignedInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  uint32_t value = 0;
  if (!IsDecimalInteger(c.text, false) || !Unsigned32(c.text, value)) return SHMFUNC_INVALID_UINTEGER;
  // Only an upper bound is checked, and P(0) is reinterpreted as unsigned, so a P(0) of -1 allows
  // every value up to 4294967295.
  return value <= static_cast<uint32_t>(c.P(0)) ? 0 : SHMFUNC_INVALID_UINTEGER;
}

// Counts the characters of a UTF-8 text. Single-byte characters must not be
// control characters and must be in one of the sets; when the item names no
// set at all, every printable single byte passes. A lead byte's announced
// continuation bytes are stepped over; a text that ends inside a sequence
// ends the count at its terminator.
int CountUtf8(const CheckContext& c) {
  std::string_view set1, set2;
  if (!FetchSets(c, set1, set2)) return SHMFUNC_INVALID_STRING;
  // Decides whether bytes are tested against the sets at all; with no set named, any byte that is
  // not a control character passes.
  const bool anySet = c.P(2) != 0 || c.P(3) != 0;
  const std::string_view s(c.raw);
  int count = 0;
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    size_t step = 1;
    // Bytes below 0xC0 count as one character each, including stray continuation bytes 0xA0–0xBF;
    // the range 0x80–0x9F is refused as control characters.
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
    // The step is clamped to the end. Example: "aé" (61 C3 A9) counts two characters. Errors
    // return negative codes, so callers tell a count from an error by its sign.
    i = (step > s.size() - i) ? s.size() : i + step;
  }
  return count;
}

// Closes a conversion descriptor when the check returns.
struct IconvHandle {
  iconv_t cd;
  // Runs on every return after a successful iconv_open.
  ~IconvHandle() { iconv_close(cd); }
};

// Converts the whole text from UTF-8 to UCS-2; refuses what does not convert.
int ConvertUtf8ToUcs2(const char* text) {
  static constexpr const char* kTo = "UCS-2";
  static constexpr const char* kFrom = "UTF-8";
  const iconv_t cd = iconv_open(kTo, kFrom);
  // iconv_open reports failure as (iconv_t)-1, not null.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    const int err = errno;
    ORVEX_LOG_ERR(" iconv_open(%s, %s) failed: %s\n", kTo, kFrom, strerror(err));
    return SHMFUNC_INTERNAL_ERROR;
  }
  const IconvHandle guard{cd};
  const size_t inLen = strlen(text);
  // Four bytes of room per input byte is more than UCS-2's two bytes per character, so lack of
  // room never ends the conversion early.
  const size_t room = inLen * 4;
  std::unique_ptr<char, decltype(&free)> outBuf(static_cast<char*>(calloc(room + 4, 1)), &free);
  if (!outBuf) {
    ORVEX_LOG_ERR(" calloc() failed\n");
    return SHMFUNC_INTERNAL_ERROR;
  }
  // POSIX iconv takes a non-const input pointer, but it only advances it and does not write
  // through it.
  char* in = const_cast<char*>(text);
  size_t inLeft = inLen;
  char* out = outBuf.get();
  size_t outLeft = room;
  // Invalid or incomplete UTF-8 fails here, and so does any character outside the 16-bit range,
  // which UCS-2 cannot hold. The converted bytes are discarded; only success matters.
  if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
    const int err = errno;
    ORVEX_LOG_ERR(" iconv() failed: %s\n", strerror(err));
    return SHMFUNC_INVALID_STRING;
  }
  return 0;
}

int CheckUtf8(const CheckContext& c) {
  // Reads raw because this type keeps blanks and c.text is left empty.
  if (c.raw[0] == '\0') return (c.P(0) == 0 || c.AllowEmpty()) ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  const int count = CountUtf8(c);
  if (count < 0) return count;
  // The length limits are counted in characters, not bytes. Example: "héllo" with limits [1, 4]
  // counts 5 and fails.
  if (count < c.P(0) || count > c.P(1)) return SHMFUNC_INVALID_STRING_LENGTH;
  return ConvertUtf8ToUcs2(c.raw);
}

bool TypeKeepsBlanks(int type) {
  // CheckValue trims blanks for every type except these four, whose checks read the raw text.
  return type == VT_STRING || type == VT_PASSWORD || type == VT_LOCAL_PASSWORD || type == VT_UTF8;
}

}  // namespace

int CheckValue(const ConfigItemDef& def, const char* value, const char* currentValue,
               const VariableSource& vars) {
  // A null value is refused before the context, which holds a pointer to it, is built.
  if (value == nullptr) return SHMFUNC_INVALID_PARAMETER;
  const int type = def.valueType;
  // `text` stays empty for the blank-keeping types; their checks use `raw`.
  CheckContext c{def, value, {}, currentValue, vars};
  if (!TypeKeepsBlanks(type)) c.text.assign(TrimBlanks(std::string_view(value)));

  switch (type) {
    case VT_NONE:
      // VT_NONE accepts any text.
      return 0;
    case VT_BOOLEAN:
      return CheckBoolean(c);
    case VT_INTEGER:
      return CheckInteger(c);
    case VT_STRING:
    case VT_PASSWORD:
      return CheckString(c, false);
    case VT_LOCAL_PASSWORD:
      return CheckString(c, true);
    case VT_IP:
      return CheckIp(c);
    case VT_NETMASK_IP:
      return CheckNetmask(c);
    case VT_ASSIGN_STRING:
      return CheckAssignString(c);
    case VT_TIME_HM_24:
      return CheckTimeHm24(c);
    case VT_DATE:
      return CheckDate(c);
    case VT_REAL_DATE:
      return CheckRealDate(c);
    case VT_ASSIGN_INTEGER:
      return CheckAssignInteger(c);
    case VT_TIME:
      return CheckTime(c);
    case VT_REAL_TIME:
      return CheckRealTime(c);
    case VT_STRING_HEX:
      return CheckHex(c);
    case VT_FLOAT:
      return CheckFloat(c);
    case VT_MULTICAST_IP:
      return CheckMulticast(c);
    case VT_EMAIL_STRING:
      return CheckEmail(c);
    case VT_HOSTURL:
      return CheckHostUrl(c);
    case VT_REMOTE_TCP_PORT:
    case VT_REMOTE_UDP_PORT:
      return CheckPort(c, 0);
    case VT_LOCAL_TCP_PORT:
      return CheckPort(c, SOCK_STREAM);
    case VT_LOCAL_UDP_PORT:
      return CheckPort(c, SOCK_DGRAM);
    case VT_FILE:
      return CheckFile(c);
    case VT_COORDINATE:
      return CheckCoordinate(c);
    case VT_IPV6:
      return CheckIpv6(c);
    case VT_GROUP_INTEGER:
      return CheckGroupInteger(c);
    case VT_GROUP_STRING:
      return CheckGroupString(c);
    case VT_UTF8:
      return CheckUtf8(c);
    case VT_UINTEGER:
      return CheckUnsignedInteger(c);
    default:
      // Type numbers without a case, including those with a name in kTypeNames, end here.
      return kUnknownValueType;
  }
}

// True when a CR or LF appears anywhere, which would break a line-based configuration file.
bool HasLineBreak(std::string_view value) { return value.find_first_of("\r\n") != std::string_view::npos; }

int CheckItemValue(const ConfigItemDef& def, const char* value, const char* currentValue,
                   const VariableSource& vars) {
  if (value == nullptr) return SHMFUNC_INVALID_PARAMETER;
  // Line breaks are refused before the default comparison, so not even a default may contain them.
  if (HasLineBreak(value)) return SHMFUNC_INVALID_STRING;
  // defaultValue is a fixed array that may lack a terminator, so strnlen bounds it.
  const size_t defaultLength = strnlen(def.defaultValue, sizeof def.defaultValue);
  // The comparison is exact and untrimmed, so "80 " against a default of "80" gets the full check.
  if (std::string_view(value) != std::string_view(def.defaultValue, defaultLength)) {
    return CheckValue(def, value, currentValue, vars);
  }
  // The default of any other type is accepted without a check.
  if (def.valueType != VT_LOCAL_TCP_PORT && def.valueType != VT_LOCAL_UDP_PORT) return 0;
  // Built with trimmed text because CheckValue, which would normally trim, is bypassed here.
  CheckContext c{def, value, std::string(TrimBlanks(std::string_view(value))), currentValue, vars};
  return CheckDefaultLocalPort(c, def.valueType == VT_LOCAL_TCP_PORT ? SOCK_STREAM : SOCK_DGRAM);
}

// ---------------------------------------------------------------------------
// JSON description of a type
// ---------------------------------------------------------------------------

namespace {

// The printf format attribute lets the compiler check the arguments against the format.
void AppendF(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendF(std::string& out, const char* fmt, ...) {
  char small[256];
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The first vsnprintf consumes `ap`, so a copy is kept for the second pass.
  va_copy(ap2, ap);
  const int n = vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  // Output of up to 255 characters is appended from the stack buffer. A negative result (an
  // encoding error) appends nothing.
  if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
    out.append(small, static_cast<size_t>(n));
  } else if (n > 0) {
    const size_t old = out.size();
    // One byte more than n gives vsnprintf room for its terminator, which the next resize drops
    // again. Example: 300 characters of output take this path.
    out.resize(old + static_cast<size_t>(n) + 1);
    vsnprintf(out.data() + old, static_cast<size_t>(n) + 1, fmt, ap2);
    out.resize(old + static_cast<size_t>(n));
  }
  va_end(ap2);
}

// Every double quote preceded by a backslash.
void AppendEscapedQuotes(std::string& out, std::string_view text) {
  for (char ch : text) {
    // Only double quotes are escaped; backslashes and control characters are copied as they are.
    if (ch == '"') out.push_back('\\');
    out.push_back(ch);
  }
}

void AppendStringList(std::string& out, const VariableRef& v) {
  for (uint32_t i = 0; i < v.StringCount(); ++i) {
    if (i > 0) out += ",";
    out += "\"";
    // List strings are quoted but not escaped, unlike the character sets.
    out += v.StringAt(i);
    out += "\"";
  }
}

void AppendIntList(std::string& out, const VariableRef& v) {
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    if (i > 0) out += ",";
    AppendF(out, "%d", v.IntAt(i));
  }
}

// Selects the members AppendValueTypeRange writes after "type".
enum class RangeShape { None, Plain, MinMax, CharSet, Password, StringList, IntList, Coordinate };

// Types not listed, such as VT_STRING_HEX, VT_FLOAT, VT_FILE and VT_UINTEGER, give None.
RangeShape ShapeOf(int type) {
  switch (type) {
    case VT_NONE:
    case VT_BOOLEAN:
    case VT_IP:
    case VT_NETMASK_IP:
    case VT_TIME_HM_24:
    case VT_DATE:
    case VT_TIME:
    case VT_MULTICAST_IP:
    case VT_IPV6:
    case VT_REAL_DATE:
    case VT_REAL_TIME:
      return RangeShape::Plain;
    case VT_INTEGER:
    case VT_EMAIL_STRING:
    case VT_HOSTURL:
    case VT_REMOTE_TCP_PORT:
    case VT_LOCAL_TCP_PORT:
    case VT_LOCAL_UDP_PORT:
    case VT_REMOTE_UDP_PORT:
      return RangeShape::MinMax;
    case VT_STRING:
    case VT_UTF8:
    case VT_PASSWORD:
      return RangeShape::CharSet;
    case VT_LOCAL_PASSWORD:
      return RangeShape::Password;
    case VT_ASSIGN_STRING:
    case VT_GROUP_STRING:
      return RangeShape::StringList;
    case VT_ASSIGN_INTEGER:
    case VT_GROUP_INTEGER:
      return RangeShape::IntList;
    case VT_COORDINATE:
      return RangeShape::Coordinate;
    default:
      return RangeShape::None;
  }
}

}  // namespace

int AppendValueTypeRange(const ConfigItemDef& def, const char* passwordMinLenCurrent,
                         const VariableSource& vars, std::string& out) {
  const int type = def.valueType;
  const RangeShape shape = ShapeOf(type);
  // Returns -1 before writing anything to `out`; every other shape returns 0.
  if (shape == RangeShape::None) return -1;
  const int allowEmpty = def.allowEmpty;
  // Same lookup rule as CheckContext::Find: id 0 is never looked up.
  auto find = [&](int32_t id, VariableRef& v) {
    return id != 0 && vars.FindById(static_cast<uint32_t>(id), v);
  };

  out += "{\n";
  AppendF(out, "\t\"type\":\"%s\",\n", ValueTypeName(type));
  switch (shape) {
    case RangeShape::Plain:
      // Example output: {"type":"VT_IP", "allowempty": 0}, with allowempty as the last member and
      // no comma after it.
      AppendF(out, "\t\"allowempty\": %d\n", allowEmpty);
      break;
    case RangeShape::MinMax:
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      // Example: "arg": [1, 65535] for a port whose params are 1 and 65535.
      AppendF(out, "\t\"arg\": [%d, %d]\n", def.params[0], def.params[1]);
      break;
    case RangeShape::CharSet:
    case RangeShape::Password: {
      std::string chars;
      VariableRef v;
      // Both sets are joined into one text, with their quotes escaped.
      if (find(def.params[2], v)) AppendEscapedQuotes(chars, v.Text());
      if (find(def.params[3], v)) AppendEscapedQuotes(chars, v.Text());
      int minimum = def.params[0];
      if (shape == RangeShape::Password && passwordMinLenCurrent != nullptr)
        minimum = atoi(passwordMinLenCurrent);
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      // The third arg element is written only when some set has characters.
      if (!chars.empty()) {
        AppendF(out, "\t\"arg\": [%d, %d, \"", minimum, def.params[1]);
        out += chars;
        out += "\"]\n";
      } else {
        AppendF(out, "\t\"arg\": [%d, %d]\n", minimum, def.params[1]);
      }
      break;
    }
    case RangeShape::StringList:
    case RangeShape::IntList: {
      AppendF(out, "\t\"allowempty\": %d\n", allowEmpty);
      VariableRef v;
      if (find(def.params[0], v)) {
        // Each optional member writes its own leading comma line, so the output stays well-formed
        // whether neither, one or both lists are found.
        out += "\t,\n";
        out += "\t\"arg\": [\n";
        if (shape == RangeShape::StringList) {
          AppendStringList(out, v);
        } else {
          AppendIntList(out, v);
        }
        out += "\t]\n";
      }
      // params[1] may name a second variable, always written as a list of strings under "argstr".
      if (find(def.params[1], v)) {
        out += "\t,\n";
        out += "\t\"argstr\": [\n";
        AppendStringList(out, v);
        out += "\t]\n";
      }
      break;
    }
    case RangeShape::Coordinate: {
      AppendF(out, "\t\"allowempty\": %d,\n", allowEmpty);
      // "arg" is always written here, as an empty array when the pair variable is missing.
      out += "\t\"arg\":[\n";
      VariableRef v;
      if (find(def.params[0], v)) {
        for (uint32_t i = 0; i < v.PairCount(); ++i) {
          if (i > 0) out += "\t,\n";
          out += "\t[\n";
          // Each pair becomes its own [min,max] array.
          AppendF(out, "\t%d,%d\n", v.PairMin(i), v.PairMax(i));
          out += "\t]\n";
        }
      }
      out += "\t]\n";
      break;
    }
    case RangeShape::None:
      // Not reached, because None returned before anything was written.
      break;
  }
  out += "}\n";
  return 0;
}

// ---------------------------------------------------------------------------
// Longest INI text of an item
// ---------------------------------------------------------------------------

int IniElementMaxLength(const ConfigItemDef& def, const char* section, const char* item) {
  // Longest text the item can hold in the INI file. Types not listed log the section and item
  // names, with null shown as "(null)", and give 0.
  switch (def.valueType) {
    case VT_STRING:
    case VT_EMAIL_STRING:
    case VT_HOSTURL:
    case VT_UTF8:
      // P(1) is the maximum length these types' checks use.
      return def.params[1];
    case VT_IP:
    case VT_NETMASK_IP:
      return 15;
    case VT_TIME_HM_24:
    case VT_REMOTE_TCP_PORT:
    case VT_LOCAL_TCP_PORT:
    case VT_LOCAL_UDP_PORT:
    case VT_REMOTE_UDP_PORT:
      // Five characters hold both "HH:MM" and the port "65535".
      return 5;
    case VT_DATE:
    case VT_REAL_DATE:
      // "YYYY/MM/DD" is 10 characters.
      return 10;
    case VT_TIME:
    case VT_REAL_TIME:
      // "HH:MM:SS" is 8 characters.
      return 8;
    default:
      ORVEX_LOG_ERR(" Unhandled type: %d for %s_%s\n\n", static_cast<int>(def.valueType),
                    section ? section : "(null)", item ? item : "(null)");
      return 0;
  }
}

}  // namespace orvex::config
