#define ORVEX_MODULE "ShmFunc"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/Log.h"
#include "config/ValueCheck.h"
#include "orvex/ShmFunc.h"

namespace {

// Value texts are at most this long; longer coordinate texts are cut there.
constexpr size_t kValueMax = ORVEX_CONFIG_VALUE_MAX;

bool IsSignedDecimal(std::string_view s) {
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return !(s.size() > 1 && s.front() == '0');
}

}  // namespace

extern "C" const char* ShmFunc_getErrorString(int code) { return orvex::config::ErrorText(code); }

extern "C" const char* ShmFunc_getValueTypeName(int type) { return orvex::config::ValueTypeName(type); }

extern "C" void ShmFunc_Trim(char* text) { orvex::config::TrimBlanks(text); }

extern "C" int ShmFunc_StringToCoordinate(const char* text, int* values, int count) {
  if (text == nullptr || text[0] == '\0') return -1;
  char copy[kValueMax + 1];
  const size_t len = strnlen(text, kValueMax);
  memcpy(copy, text, len);
  copy[len] = '\0';
  orvex::config::TrimBlanks(copy);
  const std::string_view s(copy);

  bool ok =
      s.size() >= 2 && s.front() == '(' && s.back() == ')' && count >= 0 && (values != nullptr || count == 0);
  if (ok) {
    // The inside is split at ","; an empty inside holds no piece.
    std::string_view inside = s.substr(1, s.size() - 2);
    int pieces = 0;
    while (ok && !inside.empty()) {
      const size_t comma = inside.find(',');
      const std::string_view piece = inside.substr(0, comma);
      long long v = 0;
      // Beyond `count` pieces, or a value that does not fit the caller's int.
      ok = pieces < count && IsSignedDecimal(piece) && piece.size() <= 11;
      if (ok) {
        v = strtoll(std::string(piece).c_str(), nullptr, 10);
        ok = v >= INT32_MIN && v <= INT32_MAX;
      }
      if (ok) values[pieces++] = static_cast<int>(v);
      if (comma == std::string_view::npos) break;
      inside.remove_prefix(comma + 1);
      if (inside.empty()) ok = false;  // "(1,)": a last, empty piece
    }
    ok = ok && pieces == count;
  }
  if (!ok) {
    ORVEX_LOG_ERR("SHMFUNC_INVALID_COORDINATE\n");
    return SHMFUNC_INVALID_COORDINATE;
  }
  return 0;
}

extern "C" int ShmFunc_CoordinateToString(const int* values, int count, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return SHMFUNC_INVALID_COORDINATE;
  buffer[0] = '\0';
  if (count <= 0 || values == nullptr) return SHMFUNC_INVALID_COORDINATE;
  const size_t cap = static_cast<size_t>(size);
  size_t len = 0;
  // Each piece is bounded by the room left; a cut piece leaves the text
  // without its closing parenthesis.
  auto put = [&](const char* piece) {
    if (len + 1 >= cap) return;
    snprintf(buffer + len, cap - len, "%s", piece);
    len += strlen(buffer + len);
  };
  put("(");
  for (int i = 0; i < count; ++i) {
    char number[16];
    snprintf(number, sizeof number, i == 0 ? "%d" : ",%d", values[i]);
    put(number);
  }
  put(")");
  if (len >= 2 && buffer[0] == '(' && buffer[len - 1] == ')') return 0;
  return SHMFUNC_INVALID_COORDINATE;
}
