// Shared pieces of the value checks: variable data access, blanks, decimal
// syntax, IPv4 classes and the host-name rule.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "config/ValueCheckParts.h"

namespace orvex::config {

namespace {

size_t DataSize(const VariableInfo& info) {
  return static_cast<size_t>(info.elementLength) * static_cast<size_t>(info.elementCount);
}

}  // namespace

std::string_view VariableRef::Text() const {
  if (data == nullptr) return {};
  const char* p = static_cast<const char*>(data);
  return std::string_view(p, strnlen(p, DataSize(info)));
}

uint32_t VariableRef::StringCount() const {
  return (data != nullptr && info.elementLength > 0) ? info.elementCount : 0;
}

std::string_view VariableRef::StringAt(uint32_t i) const {
  const char* p = static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength;
  return std::string_view(p, strnlen(p, info.elementLength));
}

uint32_t VariableRef::IntCount() const {
  return (data != nullptr && info.elementLength >= 4) ? info.elementCount : 0;
}

int32_t VariableRef::IntAt(uint32_t i) const {
  int32_t v;
  memcpy(&v, static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength, sizeof v);
  return v;
}

uint32_t VariableRef::PairCount() const {
  return (data != nullptr && info.elementLength >= 8) ? info.elementCount : 0;
}

int32_t VariableRef::PairMin(uint32_t i) const { return IntAt(i); }

int32_t VariableRef::PairMax(uint32_t i) const {
  int32_t v;
  memcpy(&v, static_cast<const char*>(data) + static_cast<size_t>(i) * info.elementLength + 4, sizeof v);
  return v;
}

void TrimBlanks(char* text) {
  if (text == nullptr) return;
  size_t len = strlen(text);
  while (len > 0 && text[len - 1] == ' ') --len;
  text[len] = '\0';
  size_t start = 0;
  while (start < len && text[start] == ' ') ++start;
  if (start > 0) memmove(text, text + start, len - start + 1);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

namespace detail {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Decimal integer syntax: optional "-" (when allowed), at least one digit,
// only digits, no leading zero unless the number is the single digit 0.
bool IsDecimalInteger(std::string_view s, bool allowNegative) {
  if (allowNegative && !s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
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
    if (v < kCap) v = v * 10 + (*s - '0');
    ++s;
  }
  value = negative ? -v : v;
  p = s;
  return true;
}

// Reads up to three integers separated by `sep`, as sscanf("%d<sep>%d<sep>%d")
// does; returns how many were read.
int ScanThree(const char* text, char sep, long long out[3]) {
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (*p != sep) return i;
      ++p;
    }
    if (!ScanInt(p, out[i])) return i;
  }
  return 3;
}

bool ContainsByte(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Host-order address of a text, 0 (0.0.0.0) when it does not parse.
uint32_t ParseIPv4(const char* text, bool* parsed) {
  in_addr a{};
  const bool ok = inet_pton(AF_INET, text, &a) == 1;
  if (parsed != nullptr) *parsed = ok;
  return ok ? ntohl(a.s_addr) : 0u;
}

bool IsMulticast(uint32_t a) { return a >= 0xE0000100u && a <= 0xEFFFFFFFu; }
bool IsUnicast(uint32_t a) { return a != 0u && a != 0xFFFFFFFFu && !IsMulticast(a); }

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
    if (dot == std::string_view::npos) return true;
    rest.remove_prefix(dot + 1);
  }
}

int CheckNone(const CheckContext&) { return 0; }

}  // namespace detail
}  // namespace orvex::config
