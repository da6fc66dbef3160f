// Checks of the numeric value types: booleans, signed and unsigned integers,
// hexadecimal numbers, fractions, integer lists and coordinates.
#define ORVEX_MODULE "ShmFunc"
#include <cstdlib>

#include "common/Log.h"
#include "config/ValueCheckParts.h"

namespace orvex::config::detail {

namespace {

// Unsigned 32-bit value of a text that passed IsDecimalInteger(.., false);
// false when it does not fit in 32 bits.
bool Unsigned32(std::string_view s, uint32_t& out) {
  // DecimalValue saturates far outside 32 bits, so even a very long text compares above 0xFFFFFFFF
  // here; for example "4294967296" is refused and never wraps to 0.
  const long long v = DecimalValue(s);
  if (v > 0xFFFFFFFFLL) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// Splits the inside of "(a,b,...)" at "," and calls `onPiece(index, piece)`
// for every piece; an empty inside has no piece. Returns the piece count, or
// -1 when `onPiece` refused a piece.
template <typename F>
int ForEachCoordinatePiece(std::string_view inside, F&& onPiece) {
  // Each comma closes a piece, so "1,,2" gives three pieces with an empty middle one, and "1,"
  // ends with an empty piece; only a wholly empty inside gives zero pieces.
  if (inside.empty()) return 0;
  int index = 0;
  while (true) {
    const size_t comma = inside.find(',');
    // On the last piece `comma` is npos, so substr takes the whole rest; "3,4" calls
    // onPiece(0,"3") and onPiece(1,"4") and returns 2.
    if (!onPiece(index, inside.substr(0, comma))) return -1;
    ++index;
    if (comma == std::string_view::npos) return index;
    inside.remove_prefix(comma + 1);
  }
}

// "()" passes, which leaves an empty inside with no piece.
bool IsParenthesised(std::string_view s) { return s.size() >= 2 && s.front() == '(' && s.back() == ')'; }

}  // namespace

int CheckBoolean(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  return (c.text == "0" || c.text == "1") ? 0 : SHMFUNC_INVALID_BOOLEAN;
}

int CheckInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  if (!IsDecimalInteger(c.text, true)) return SHMFUNC_INVALID_INTEGER;
  const long long v = DecimalValue(c.text);
  return (v >= c.P(0) && v <= c.P(1)) ? 0 : SHMFUNC_INVALID_INTEGER;
}

int CheckUnsignedInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  uint32_t value = 0;
  if (!IsDecimalInteger(c.text, false) || !Unsigned32(c.text, value)) return SHMFUNC_INVALID_UINTEGER;
  // params[0] is the only limit, the upper bound; the lower bound is 0 because IsDecimalInteger
  // refused a minus sign.
  return value <= static_cast<uint32_t>(c.P(0)) ? 0 : SHMFUNC_INVALID_UINTEGER;
}

int CheckHex(const CheckContext& c) {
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
      return SHMFUNC_INVALID_HEX_STRING;
    }
    // The limit check runs after each digit, so `v` never exceeds 0xFFFFFFFF * 16 + 15 and the
    // uint64_t cannot overflow.
    v = v * 16 + static_cast<uint64_t>(digit);
    // A number wider than 32 bits cannot be held: refuse it rather than
    // letting it wrap into the range.
    if (v > 0xFFFFFFFFull) return SHMFUNC_INVALID_HEX_STRING;
  }
  // The 32 bits are read as signed before the limits are compared, so "FFFFFFFF" becomes -1 and
  // "80000000" becomes INT32_MIN.
  const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(v));
  return (value >= c.P(0) && value <= c.P(1)) ? 0 : SHMFUNC_INVALID_HEX_STRING;
}

int CheckFloat(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  std::string_view s = c.text;
  // Only digits and dots are allowed after an optional minus, and any number of dots passes this
  // syntax; of the trailing-dot texts only exactly "0." is refused, so "1." passes and atof reads
  // it as 1.
  if (!IsDigit(s.front()) && s.front() != '-') return SHMFUNC_INVALID_FLOAT;
  if (s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return SHMFUNC_INVALID_FLOAT;
  for (char ch : s) {
    if (!IsDigit(ch) && ch != '.') return SHMFUNC_INVALID_FLOAT;
  }
  if (c.text == "0.") return SHMFUNC_INVALID_FLOAT;
  const double v = atof(c.text.c_str());
  return (v >= c.P(0) && v <= c.P(1)) ? 0 : SHMFUNC_INVALID_FLOAT;
}

int CheckAssignInteger(const CheckContext& c) {
  VariableRef v;
  // params[0] names the variable holding the allowed integers; it is looked up before the empty
  // test, so without that variable even an empty value is refused.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_STRING_ELEMENT;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_INVALID_INTEGER_ELEMENT;
  if (!IsDecimalInteger(c.text, true)) return SHMFUNC_INVALID_INTEGER_ELEMENT;
  const long long value = DecimalValue(c.text);
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    if (v.IntAt(i) == value) return 0;
  }
  return SHMFUNC_INVALID_INTEGER_ELEMENT;
}

int CheckGroupInteger(const CheckContext& c) {
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  uint32_t value = 0;
  if (!IsDecimalInteger(c.text, false) || !Unsigned32(c.text, value)) return SHMFUNC_INVALID_GROUP_INTEGER;
  VariableRef v;
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_GROUP_INTEGER;
  for (uint32_t i = 0; i < v.IntCount(); ++i) {
    const uint32_t e = static_cast<uint32_t>(v.IntAt(i));
    // Value 0 passes only when no list element is 0; any other value must contain every element's
    // bits, so with {1,2,4} the value 7 passes and 3 fails because 4 & 3 is 0.
    if (value == 0) {
      if (e == 0) return SHMFUNC_INVALID_GROUP_INTEGER;
    } else if ((e & value) != e) {
      return SHMFUNC_INVALID_GROUP_INTEGER;
    }
  }
  return 0;
}

int CheckCoordinate(const CheckContext& c) {
  VariableRef v;
  // params[0] names the variable of (min, max) pairs, one pair per coordinate piece.
  if (!c.Find(c.P(0), v)) return SHMFUNC_INVALID_COORDINATE;
  if (c.text.empty()) return c.AllowEmpty() ? 0 : SHMFUNC_NOT_ALLOW_EMPTY;
  const std::string_view s = c.text;
  if (!IsParenthesised(s)) {
    ORVEX_LOG_ERR("SHMFUNC_INVALID_COORDINATE\n");
    return SHMFUNC_INVALID_COORDINATE;
  }
  const uint32_t n = v.PairCount();
  const int pieces = ForEachCoordinatePiece(s.substr(1, s.size() - 2), [&](int i, std::string_view piece) {
    // Extra pieces are accepted here so that the count test below refuses them; with two pairs
    // "(1,2,3)" yields 3 pieces and is refused, as is "(1)".
    if (static_cast<uint32_t>(i) >= n) return true;  // counted below
    if (!IsDecimalInteger(piece, true)) return false;
    const long long value = DecimalValue(piece);
    // Piece i must be a decimal integer inside pair i, inclusive at both ends.
    return value >= v.PairMin(i) && value <= v.PairMax(i);
  });
  if (pieces < 0) return SHMFUNC_INVALID_COORDINATE;
  if (static_cast<uint32_t>(pieces) != n) {
    ORVEX_LOG_ERR("SHMFUNC_INVALID_COORDINATE\n");
    return SHMFUNC_INVALID_COORDINATE;
  }
  return 0;
}

}  // namespace orvex::config::detail
