// The value types as data: one row of traits per type code (name, blank
// handling, check, what a default still has to pass, JSON shape, longest
// text), and what is derived from it: the dispatch of a check, type names,
// error texts and maximum lengths.
#define ORVEX_MODULE "ShmFunc"
#include <array>
#include <cstring>

#include "common/Log.h"
#include "config/ValueCheckParts.h"

namespace orvex::config {

namespace detail {

namespace {

using R = RangeShape;
// The second field of a row is keepsBlanks, so kTrim (false) means ContextFor strips leading and
// trailing spaces before the check runs.
constexpr bool kTrim = false;
// kKeep rows (the string, password and UTF-8 types) are checked on the raw text, and their checks
// read c.raw rather than c.text.
constexpr bool kKeep = true;

// Indexed by the type code.
constexpr std::array<TypeTraits, 31> kTypes{{
    /*  0 */ {"VT_NONE", kTrim, CheckNone, nullptr, R::kPlain, kNoMaximum},
    /*  1 */ {"VT_BOOLEAN", kTrim, CheckBoolean, nullptr, R::kPlain, kNoMaximum},
    /*  2 */ {"VT_INTEGER", kTrim, CheckInteger, nullptr, R::kMinMax, kNoMaximum},
    /*  3 */ {"VT_STRING", kKeep, CheckString, nullptr, R::kCharSet, kMaximumIsParam1},
    /*  4 */ {"VT_IP", kTrim, CheckIp, nullptr, R::kPlain, 15},
    /*  5 */ {"VT_NETMASK_IP", kTrim, CheckNetmask, nullptr, R::kPlain, 15},
    /*  6 */ {"VT_ASSIGN_STRING", kTrim, CheckAssignString, nullptr, R::kStringList, kNoMaximum},
    /*  7 */ {"VT_TIME_HM_24", kTrim, CheckTimeHm24, nullptr, R::kPlain, 5},
    /*  8 */ {"VT_DATE", kTrim, CheckDate, nullptr, R::kPlain, 10},
    /*  9 */ {"VT_ASSIGN_INTEGER", kTrim, CheckAssignInteger, nullptr, R::kIntList, kNoMaximum},
    /* 10 */ {"VT_TIME", kTrim, CheckTime, nullptr, R::kPlain, 8},
    /* 11 */ {"VT_STRING_HEX", kTrim, CheckHex, nullptr, R::kNone, kNoMaximum},
    /* 12 */ {"VT_FLOAT", kTrim, CheckFloat, nullptr, R::kNone, kNoMaximum},
    /* 13 */ {"VT_MULTICAST_IP", kTrim, CheckMulticast, nullptr, R::kPlain, kNoMaximum},
    /* 14 */ {"VT_EMAIL_STRING", kTrim, CheckEmail, nullptr, R::kMinMax, kMaximumIsParam1},
    /* 15 */ {"VT_HOSTURL", kTrim, CheckHostUrl, nullptr, R::kMinMax, kMaximumIsParam1},
    /* 16 */ {"VT_REMOTE_TCP_PORT", kTrim, CheckRemotePort, nullptr, R::kMinMax, 5},
    /* 17 */ {"VT_LOCAL_TCP_PORT", kTrim, CheckLocalTcpPort, CheckDefaultLocalTcpPort, R::kMinMax, 5},
    /* 18 */ {"VT_LOCAL_UDP_PORT", kTrim, CheckLocalUdpPort, CheckDefaultLocalUdpPort, R::kMinMax, 5},
    /* 19 */ {"VT_REMOTE_UDP_PORT", kTrim, CheckRemotePort, nullptr, R::kMinMax, 5},
    /* 20 */ {"VT_FILE", kTrim, CheckFile, nullptr, R::kNone, kNoMaximum},
    /* 21 */ {"VT_COORDINATE", kTrim, CheckCoordinate, nullptr, R::kCoordinate, kNoMaximum},
    /* 22 */ {"VT_IPV6", kTrim, CheckIpv6, nullptr, R::kPlain, kNoMaximum},
    /* 23 */ {"VT_GROUP_INTEGER", kTrim, CheckGroupInteger, nullptr, R::kIntList, kNoMaximum},
    /* 24 */ {"VT_GROUP_STRING", kTrim, CheckGroupString, nullptr, R::kStringList, kNoMaximum},
    /* 25 */ {"VT_LOCAL_PASSWORD", kKeep, CheckLocalPassword, nullptr, R::kPassword, kNoMaximum},
    /* 26 */ {"VT_UTF8", kKeep, CheckUtf8, nullptr, R::kCharSet, kMaximumIsParam1},
    /* 27 */ {nullptr, kTrim, CheckUnsignedInteger, nullptr, R::kNone, kNoMaximum},
    /* 28 */ {"VT_PASSWORD", kKeep, CheckString, nullptr, R::kCharSet, kNoMaximum},
    /* 29 */ {"VT_REAL_DATE", kTrim, CheckRealDate, nullptr, R::kPlain, 10},
    /* 30 */ {"VT_REAL_TIME", kTrim, CheckRealTime, nullptr, R::kPlain, 8},
}};

}  // namespace

// Any code below 0 or at or above the 31 rows gives null, which CheckValue turns into
// kUnknownValueType and AppendValueTypeRange into -1.
const TypeTraits* TraitsOf(int type) {
  if (type < 0 || type >= static_cast<int>(kTypes.size())) return nullptr;
  return &kTypes[static_cast<size_t>(type)];
}

}  // namespace detail

namespace {

// Each code's text, keyed by the code's name so that the two cannot drift.
struct ErrorEntry {
  int code;
  const char* text;
};

// ErrorText searches this table from top to bottom and returns the first entry whose code matches.
constexpr ErrorEntry kErrorTexts[] = {
    {SHMFUNC_NO_ERROR, "No Error...."},
    {SHMFUNC_INTERNAL_ERROR, "Internal Error...."},
    {SHMFUNC_INVALID_PARAMETER, "Invalid Parameter...."},
    {SHMFUNC_ITEM_NOT_EXIST, "Item Not Exist...."},
    {SHMFUNC_VALUETYPE_NOT_EXIST, "ShmFunc Error ValueType Not Exist...."},
    {SHMFUNC_NOT_ALLOW_EMPTY, "This Item Not Allow Empty...."},
    {SHMFUNC_READ_ONLY, "Item Is Read Only...."},
    {SHMFUNC_WRITE_ONLY, "Item Is Write Only...."},
    {SHMFUNC_NO_ACCESS, "Item Is Can not be Access...."},
    {SHMFUNC_INVALID_LENGTH, "Invalid Length...."},
    {SHMFUNC_OUT_OF_RANGE, "Value Out of Range...."},
    {SHMFUNC_INVALID_INTEGER, "Invalid Integer...."},
    {SHMFUNC_INVALID_BOOLEAN, "Invalid Boolean...."},
    {SHMFUNC_INVALID_STRING_LENGTH, "Invalid String Length...."},
    {SHMFUNC_INVALID_STRING, "Invalid String...."},
    {SHMFUNC_INVALID_IP, "Invalid IP...."},
    {SHMFUNC_INVALID_STRING_ELEMENT, "Invalid String Element...."},
    {SHMFUNC_INVALID_INTEGER_ELEMENT, "Invalid Integer Element...."},
    {SHMFUNC_INVALID_TIME_FORMAT, "Invaid Time Format...."},
    {SHMFUNC_INVALID_PORT, "Invalid Port...."},
    {SHMFUNC_USERNAME_DUPLICATE, "User Name Duplicate...."},
    {SHMFUNC_PORT_DUPLICATE, "Port Number Duplicate...."},
    {SHMFUNC_INVALID_DATE_FORMAT, "Invaid Date Format...."},
    {SHMFUNC_INVALID_HEX_STRING, "Invalid Hex String...."},
    {SHMFUNC_INVALID_MULTICAST_IP, "Invalid Multicast IP...."},
    {SHMFUNC_DEPENDANCE_CHECK_ERROR, "Dependance Check Error...."},
    {SHMFUNC_INVALID_EMAIL_FORMAT, "Invalid E-Mail Format...."},
    {SHMFUNC_INVALID_FILE_SIZE, "Invalid File Size...."},
    {SHMFUNC_INVALID_HOST_ADDRESS, "Invalid Host Address...."},
    {SHMFUNC_INVALID_FLOAT, "Invalid Float Value...."},
};

}  // namespace

const char* ValueTypeName(int type) {
  const detail::TypeTraits* t = detail::TraitsOf(type);
  // Row 27 has a check but no name, so it shows "Not Define", just as a code outside the table
  // does.
  return (t != nullptr && t->name != nullptr) ? t->name : "Not Define";
}

const char* ErrorText(int code) {
  for (const ErrorEntry& e : kErrorTexts) {
    if (e.code == code) return e.text;
  }
  // A code that is not in the table gives an empty string, not null.
  return "";
}

namespace {

detail::CheckContext ContextFor(const ConfigItemDef& def, const detail::TypeTraits& t, const char* value,
                                const char* currentValue, const VariableSource& vars) {
  // For kKeep types, c.text stays empty.
  detail::CheckContext c{def, value, {}, currentValue, vars};
  // Only space characters are stripped; a tab or other white space stays in the text and is left
  // for the type's check to reject.
  if (!t.keepsBlanks) c.text.assign(TrimBlanks(std::string_view(value)));
  return c;
}

}  // namespace

int CheckValue(const ConfigItemDef& def, const char* value, const char* currentValue,
               const VariableSource& vars) {
  // A null value is a parameter error and never reaches a type check.
  if (value == nullptr) return SHMFUNC_INVALID_PARAMETER;
  const detail::TypeTraits* t = detail::TraitsOf(def.valueType);
  if (t == nullptr) return kUnknownValueType;
  // The row's check alone decides the result; there is no common length or emptiness test in front
  // of it.
  return t->check(ContextFor(def, *t, value, currentValue, vars));
}

// Either CR or LF counts, so a value ending in "\r\n" is caught on its first character.
bool HasLineBreak(std::string_view value) { return value.find_first_of("\r\n") != std::string_view::npos; }

int CheckItemValue(const ConfigItemDef& def, const char* value, const char* currentValue,
                   const VariableSource& vars) {
  if (value == nullptr) return SHMFUNC_INVALID_PARAMETER;
  // A line break is rejected before the default comparison, so a default that contains one cannot
  // pass either.
  if (HasLineBreak(value)) return SHMFUNC_INVALID_STRING;
  const size_t defaultLength = strnlen(def.defaultValue, sizeof def.defaultValue);
  // defaultValue is a fixed-size field that may fill its whole array without a terminator, hence
  // the strnlen bound. Only a value that differs from the default gets the full check. The
  // comparison is made before trimming, so " 80" against a default of "80" still goes through
  // CheckValue.
  if (std::string_view(value) != std::string_view(def.defaultValue, defaultLength)) {
    return CheckValue(def, value, currentValue, vars);
  }
  const detail::TypeTraits* t = detail::TraitsOf(def.valueType);
  // Only rows with a defaultCheck (the local TCP and UDP ports) test a value equal to the default;
  // for every other type, the default is accepted as it stands.
  if (t == nullptr || t->defaultCheck == nullptr) return 0;
  return t->defaultCheck(ContextFor(def, *t, value, currentValue, vars));
}

int IniElementMaxLength(const ConfigItemDef& def, const char* section, const char* item) {
  const detail::TypeTraits* t = detail::TraitsOf(def.valueType);
  // kMaximumIsParam1 rows take their limit from the item's params[1]. Other rows give their fixed
  // number when it is not negative. Anything else, including a type outside the table, is logged
  // and gets 0.
  if (t != nullptr && t->maxLength == detail::kMaximumIsParam1) return def.params[1];
  if (t != nullptr && t->maxLength >= 0) return t->maxLength;
  ORVEX_LOG_ERR(" Unhandled type: %d for %s_%s\n\n", static_cast<int>(def.valueType), section ? section : "(null)",
                item ? item : "(null)");
  return 0;
}

}  // namespace orvex::config
