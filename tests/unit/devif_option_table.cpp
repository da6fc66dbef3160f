// The option tables' shared machinery: getopt's short-option string built
// from a table, the checks every table passes, and the senders' look-ups of
// an option's letter or long name by its meaning.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "devif/AscOptions.h"
#include "devif/AudioOptions.h"
#include "devif/OptionTable.h"
#include "devif/StreamerOptions.h"

namespace {

using orvex::devif::kLongOptionCode;

// Tests the option-table helpers on a small Fruit table and on the real sender tables.
// ShortOptionString builds getopt's short-option string at compile time. Each letter row adds its
// letter, plus a colon when the predicate says the row takes a value, and rows coded
// kLongOptionCode add nothing. OptionsDistinct refuses reused letters, codes or long names, and
// the letters colon, dash, question mark or a zero code. RowsFollowEnum demands rows in enum order
// without gaps, and the last test checks that each sender spells every option exactly one way.
enum class Fruit { Apple, Banana, Cherry, Date };

struct Row {
  Fruit meaning;
  int code;
  const char* longName;
  bool value;
};

// A table without long names, as the ASC host's.
struct ShortRow {
  Fruit meaning;
  int code;
};

// The predicate that decides whether a row's letter gets a colon in the short-option string.
constexpr bool TakesValue(const Row& r) { return r.value; }

TEST(OptionTable, ShortOptionStringHasEachLetterOnceWithItsColon) {
  constexpr Row rows[] = {
      {Fruit::Apple, 'a', nullptr, true},
      {Fruit::Banana, 'b', nullptr, false},
      {Fruit::Cherry, kLongOptionCode, "cherry", true},  // long only: not in the string
      {Fruit::Date, 'D', nullptr, true},
  };
  // Traced: 'a' takes a value and gives "a:", 'b' takes none and gives "b", the long-only cherry
  // row adds nothing, 'D' gives "D:", which makes "a:bD:".
  constexpr auto s = orvex::devif::ShortOptionString(rows, TakesValue);
  EXPECT_STREQ(s.data(), "a:bD:");
  constexpr Row onlyLong[] = {{Fruit::Apple, kLongOptionCode, "apple", true}};
  EXPECT_STREQ(orvex::devif::ShortOptionString(onlyLong, TakesValue).data(), "");
}

TEST(OptionTable, TablesWithAReusedOrUnusableOptionAreRefused) {
  struct Case {
    const char* what;
    Row rows[2];
    bool distinct;
  };
  // A harmless second row, so each refused case turns on its first row alone.
  const Row z = {Fruit::Banana, 'z', nullptr, false};
  const std::vector<Case> cases = {
      {"all different", {{Fruit::Apple, 'a', nullptr, true}, {Fruit::Banana, kLongOptionCode, "b", true}}, true},
      {"letter twice", {{Fruit::Apple, 'a', nullptr, true}, {Fruit::Banana, 'a', nullptr, false}}, false},
      {"long code twice",
       {{Fruit::Apple, kLongOptionCode, "x", true}, {Fruit::Banana, kLongOptionCode, "y", true}},
       false},
      {"long name twice",
       {{Fruit::Apple, kLongOptionCode, "x", true}, {Fruit::Banana, kLongOptionCode + 1, "x", true}},
       false},
      {"colon as a letter", {{Fruit::Apple, ':', nullptr, true}, z}, false},
      {"dash as a letter", {{Fruit::Apple, '-', nullptr, true}, z}, false},
      {"question mark as a letter", {{Fruit::Apple, '?', nullptr, true}, z}, false},
      {"no code", {{Fruit::Apple, 0, nullptr, true}, z}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(orvex::devif::OptionsDistinct(c.rows), c.distinct) << c.what;
  constexpr ShortRow shortRows[] = {{Fruit::Apple, 'a'}, {Fruit::Banana, 'b'}};
  // Rows without a longName field go through the same check, so only their codes can collide.
  constexpr ShortRow shortTwice[] = {{Fruit::Apple, 'a'}, {Fruit::Banana, 'a'}};
  EXPECT_TRUE(orvex::devif::OptionsDistinct(shortRows));
  EXPECT_FALSE(orvex::devif::OptionsDistinct(shortTwice));
}

TEST(OptionTable, RowsMustFollowTheEnumOrder) {
  constexpr ShortRow inOrder[] = {{Fruit::Apple, 'a'}, {Fruit::Banana, 'b'}, {Fruit::Cherry, 'c'}};
  constexpr ShortRow swapped[] = {{Fruit::Apple, 'a'}, {Fruit::Cherry, 'c'}, {Fruit::Banana, 'b'}};
  // Banana is missing, so Cherry sits at index 1 and the table is refused.
  constexpr ShortRow gap[] = {{Fruit::Apple, 'a'}, {Fruit::Cherry, 'c'}};
  EXPECT_TRUE(orvex::devif::RowsFollowEnum(inOrder));
  EXPECT_FALSE(orvex::devif::RowsFollowEnum(swapped));
  EXPECT_FALSE(orvex::devif::RowsFollowEnum(gap));
}

// Every option of a sender is written one way: a letter, or a long name.
template <class Opt>
void CheckEachOptionHasOneSpelling(const char* sender, Opt last) {
  std::vector<std::string> seen;
  // Casts every int from 0 to last, so it expects the enum to run without gaps from zero.
  for (int i = 0; i <= static_cast<int>(last); ++i) {
    const Opt o = static_cast<Opt>(i);
    const char letter = orvex::devif::Letter(o);
    const char* name = nullptr;
    // AscOpt has no long names, so only its letter is looked up.
    if constexpr (!std::is_same_v<Opt, orvex::devif::AscOpt>) name = orvex::devif::LongName(o);
    // The comparison of two bools demands exactly one of a letter or a long name.
    EXPECT_NE(letter != '\0', name != nullptr) << sender << " option " << i;
    const std::string spelling = letter != '\0' ? std::string("-") + letter : std::string("--") + (name ? name : "");
    for (const auto& s : seen) EXPECT_NE(s, spelling) << sender << " option " << i;
    seen.push_back(spelling);
  }
}

TEST(OptionTable, SendersSpellEachOptionOnceByLetterOrLongName) {
  CheckEachOptionHasOneSpelling("streamer", orvex::devif::StreamerOpt::SetResolution);
  CheckEachOptionHasOneSpelling("audio", orvex::devif::AudioOpt::SaveEncoded);
  CheckEachOptionHasOneSpelling("asc_host", orvex::devif::AscOpt::Set);
}

}  // namespace
