// Internals shared by the value checks, which are split by purpose:
//   ValueTypeTable.cpp     one row of traits per value type, the dispatch,
//                          type names, error texts and maximum lengths
//   ValueTypeRange.cpp     the JSON description of a type and its limits
//   ValueCheckSyntax.cpp   variable data access, blanks, number syntax,
//                          IPv4 classes and host names
//   ValueCheckNumbers.cpp  integers, booleans, hex, fractions, integer
//                          lists and coordinates
//   ValueCheckText.cpp     strings, passwords, UTF-8, string lists, e-mail,
//                          host addresses, file paths
//   ValueCheckNetwork.cpp  IPv4 and IPv6 addresses, masks, ports
//   ValueCheckTime.cpp     times and dates
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ValueCheck.h"

namespace orvex::config::detail {

// One value under check: the item's definition, the caller's text, the
// trimmed copy the trimming types check, and the item's current value.
struct CheckContext {
  const ConfigItemDef& def;
  const char* raw;      // caller's value, untrimmed
  std::string text;     // trimmed copy for the types that trim
  const char* current;  // item's current value or null
  const VariableSource& vars;

  bool AllowEmpty() const { return def.allowEmpty == 1; }
  // The value as a log line may show it: never the value of a secret item.
  const char* Shown(const char* value) const { return ConfigShownValue(value, &def, nullptr); }
  int32_t P(int i) const { return def.params[i]; }
  bool Find(int32_t id, VariableRef& out) const {
    return id != 0 && vars.FindById(static_cast<uint32_t>(id), out);
  }
};

// ---- shared syntax (ValueCheckSyntax.cpp) -----------------------------------

bool IsDigit(char c);
bool IsAsciiLetter(char c);
// Decimal integer syntax: optional "-" (when allowed), at least one digit,
// only digits, no leading zero unless the number is the single digit 0.
bool IsDecimalInteger(std::string_view s, bool allowNegative);
// Value of a text that passed IsDecimalInteger, saturated far outside 32 bits.
long long DecimalValue(std::string_view s);
// Up to three integers separated by `sep`, as sscanf("%d<sep>%d<sep>%d")
// reads them; returns how many were read.
int ScanThree(const char* text, char sep, long long out[3]);
bool ContainsByte(std::string_view set, char c);
// Host-order IPv4 address of a text, 0 (0.0.0.0) when it does not parse.
uint32_t ParseIPv4(const char* text, bool* parsed = nullptr);
bool IsMulticast(uint32_t address);
bool IsUnicast(uint32_t address);
// The host-name rule shared by e-mail domains and host addresses.
bool IsHostName(const std::string& host);

// ---- checks, one per value type (or family of types) ------------------------

using CheckFn = int (*)(const CheckContext&);

int CheckNone(const CheckContext& c);
// ValueCheckNumbers.cpp
int CheckBoolean(const CheckContext& c);
int CheckInteger(const CheckContext& c);
int CheckUnsignedInteger(const CheckContext& c);
int CheckHex(const CheckContext& c);
int CheckFloat(const CheckContext& c);
int CheckAssignInteger(const CheckContext& c);
int CheckGroupInteger(const CheckContext& c);
int CheckCoordinate(const CheckContext& c);
// ValueCheckText.cpp
int CheckString(const CheckContext& c);
int CheckLocalPassword(const CheckContext& c);
int CheckUtf8(const CheckContext& c);
int CheckAssignString(const CheckContext& c);
int CheckGroupString(const CheckContext& c);
int CheckEmail(const CheckContext& c);
int CheckHostUrl(const CheckContext& c);
int CheckFile(const CheckContext& c);
// ValueCheckNetwork.cpp
int CheckIp(const CheckContext& c);
int CheckNetmask(const CheckContext& c);
int CheckMulticast(const CheckContext& c);
int CheckIpv6(const CheckContext& c);
int CheckRemotePort(const CheckContext& c);
int CheckLocalTcpPort(const CheckContext& c);
int CheckLocalUdpPort(const CheckContext& c);
// What a local port default still has to pass: no other socket may hold it.
int CheckDefaultLocalTcpPort(const CheckContext& c);
int CheckDefaultLocalUdpPort(const CheckContext& c);
// ValueCheckTime.cpp
int CheckTimeHm24(const CheckContext& c);
int CheckTime(const CheckContext& c);
int CheckRealTime(const CheckContext& c);
int CheckDate(const CheckContext& c);
int CheckRealDate(const CheckContext& c);

// ---- the type table (ValueTypeTable.cpp) ------------------------------------

// How ShmFunc_getValueTypeRange describes a type.
enum class RangeShape : uint8_t { kNone, kPlain, kMinMax, kCharSet, kPassword, kStringList, kIntList, kCoordinate };

inline constexpr int16_t kNoMaximum = -1;         // ShmFunc_getIniElementMaxLength: "unhandled"
inline constexpr int16_t kMaximumIsParam1 = -2;   // the item's params[1]

struct TypeTraits {
  const char* name;        // null: no name ("Not Define")
  bool keepsBlanks;        // checked as given, blanks included; else trimmed first
  CheckFn check;
  CheckFn defaultCheck;    // what the item's own default still has to pass; null: nothing
  RangeShape range;
  int16_t maxLength;       // a length, kNoMaximum or kMaximumIsParam1
};

// Traits of a value type code, or null for a code without a type.
const TypeTraits* TraitsOf(int type);

}  // namespace orvex::config::detail
