// What the command tools' option tables share: getopt's short-option string
// built from a table at compile time, and the checks every table passes (its
// rows in the order of its option enum, no letter or long name used twice),
// so that each option's letter is written once, in its row.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace orvex::devif {

// Codes from here on are long options only (getopt_long's value for them).
inline constexpr int kLongOptionCode = 1025;

// getopt's short-option string of `rows`: in table order, each short option's
// letter followed by ':' when it takes a value. Rows give `code`; `takesValue`
// tells whether a row's option takes a value.
template <class Row, size_t N, class TakesValue>
constexpr std::array<char, 2 * N + 1> ShortOptionString(const Row (&rows)[N], TakesValue takesValue) {
  std::array<char, 2 * N + 1> s{};
  size_t n = 0;
  for (const Row& r : rows) {
    if (r.code <= 0 || r.code >= kLongOptionCode) continue;
    s[n++] = static_cast<char>(r.code);
    if (takesValue(r)) s[n++] = ':';
  }
  return s;
}

// The letter of `option`'s row (rows follow the option enum); 0 for an
// option with a long name only.
template <class Row, size_t N, class Opt>
constexpr char RowLetter(const Row (&rows)[N], Opt option) {
  const int code = rows[static_cast<size_t>(option)].code;
  return code < kLongOptionCode ? static_cast<char>(code) : '\0';
}

// Row i names option i of the table's enum.
template <class Row, size_t N>
constexpr bool RowsFollowEnum(const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i)
    if (static_cast<size_t>(rows[i].meaning) != i) return false;
  return true;
}

// No two rows share a code or a long name (for tables that have long
// names), and no letter is one getopt reads as its own syntax.
template <class Row, size_t N>
constexpr bool OptionsDistinct(const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i) {
    const int c = rows[i].code;
    if (c == ':' || c == '-' || c == '?' || c <= 0) return false;
    for (size_t j = i + 1; j < N; ++j) {
      if (rows[j].code == c) return false;
      if constexpr (requires(const Row& r) { r.longName; }) {
        if (rows[i].longName != nullptr && rows[j].longName != nullptr &&
            std::string_view(rows[i].longName) == rows[j].longName)
          return false;
      }
    }
  }
  return true;
}

}  // namespace orvex::devif
