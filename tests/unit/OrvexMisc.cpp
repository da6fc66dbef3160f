/*
 * Tests for three string helpers. The first is `ContentBuffer`, a growable byte buffer that always
 * keeps a terminator and whose `capacity` counts it. The second is a pair of heap-string
 * appenders, `OrvexMisc_AppendString` and `OrvexMisc_AppendFormat`, which extend a `char*` that
 * may start out null. The third is `OrvexMisc_ReplaceString`, which replaces every occurrence of a
 * string within the first `length` bytes and may reallocate. The replace cases are table-driven,
 * one test per named row.
 */
#include "orvex/OrvexMisc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(ContentBuffer, InitAppendGrowAndFree) {
  ContentBuffer buf{};
  ASSERT_EQ(OrvexMisc_InitBuffer(&buf, 8), 0);
  // Asking for 8 bytes gives a capacity of 9, the extra byte being the terminator.
  EXPECT_EQ(buf.capacity, 9u);
  EXPECT_EQ(buf.length, 0u);
  ASSERT_NE(buf.data, nullptr);
  EXPECT_STREQ(buf.data, "");

  struct Step {
    const char* bytes;
    uint32_t capacity;  // after the append
    const char* contents;
  };
  // The steps run in order. The buffer grows only when length + n + 1 exceeds the capacity, and
  // then to exactly that total: 8 + 1 + 1 = 10, then 9 + 7 + 1 = 17.
  const Step steps[] = {
      {"abcd", 9, "abcd"},         // fits in the spare room
      {"efgh", 9, "abcdefgh"},     // exactly fills it, terminator included
      {"i", 10, "abcdefghi"},      // grows to exactly length + n + 1
      {"jklmnop", 17, "abcdefghijklmnop"},
      {"", 17, "abcdefghijklmnop"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bytes);
    // An empty append succeeds and leaves the capacity unchanged.
    ASSERT_EQ(OrvexMisc_AppendBuffer(&buf, s.bytes, static_cast<uint32_t>(strlen(s.bytes))), 0);
    EXPECT_EQ(buf.capacity, s.capacity);
    EXPECT_EQ(buf.length, strlen(s.contents));
    EXPECT_STREQ(buf.data, s.contents);
  }
  OrvexMisc_FreeBuffer(&buf);
  EXPECT_EQ(buf.data, nullptr);
  EXPECT_EQ(buf.capacity, 0u);
  EXPECT_EQ(buf.length, 0u);
  // Freeing an already emptied buffer, or a null pointer, must do nothing.
  OrvexMisc_FreeBuffer(&buf);  // already empty: nothing
  OrvexMisc_FreeBuffer(nullptr);
}

TEST(ContentBuffer, AppendToEmptyRecordAndBinaryBytes) {
  ContentBuffer buf{};
  const char bytes[] = {'a', '\0', 'b'};
  // Appending to a zero buffer allocates n + 1 = 4 bytes. The copy goes by length, so the embedded
  // zero is kept.
  ASSERT_EQ(OrvexMisc_AppendBuffer(&buf, bytes, 3), 0);
  EXPECT_EQ(buf.capacity, 4u);
  EXPECT_EQ(buf.length, 3u);
  // Four bytes are compared so that the terminator after "b" is checked too.
  EXPECT_EQ(std::string(buf.data, 4), std::string("a\0b\0", 4));
  ASSERT_EQ(OrvexMisc_AppendBuffer(&buf, "c", 1), 0);
  EXPECT_EQ(std::string(buf.data, 5), std::string("a\0bc\0", 5));
  OrvexMisc_FreeBuffer(&buf);
}

TEST(ContentBuffer, RejectsNullArguments) {
  ContentBuffer buf{};
  EXPECT_EQ(OrvexMisc_InitBuffer(nullptr, 4), -1);
  EXPECT_EQ(OrvexMisc_AppendBuffer(nullptr, "a", 1), -1);
  EXPECT_EQ(OrvexMisc_AppendBuffer(&buf, nullptr, 1), -1);
  // A rejected append leaves an empty buffer unallocated.
  EXPECT_EQ(buf.data, nullptr);
}

TEST(HeapString, AppendStringResults) {
  char* s = nullptr;
  // The result is the new size including the terminator: 3 + 1 = 4, then 5 + 1 = 6.
  EXPECT_EQ(OrvexMisc_AppendString(&s, "abc"), 4);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(OrvexMisc_AppendString(&s, "de"), 6);
  EXPECT_STREQ(s, "abcde");
  // An empty or null suffix, or a null target, returns -1 and leaves the string as it was.
  EXPECT_EQ(OrvexMisc_AppendString(&s, ""), -1);
  EXPECT_EQ(OrvexMisc_AppendString(&s, nullptr), -1);
  EXPECT_EQ(OrvexMisc_AppendString(nullptr, "x"), -1);
  EXPECT_STREQ(s, "abcde");
  free(s);
}

TEST(HeapString, AppendFormat) {
  char* s = nullptr;
  EXPECT_EQ(OrvexMisc_AppendFormat(&s, "%s=%d;", "a", 1), 0);
  // Formatting to an empty result adds nothing and still returns 0.
  EXPECT_EQ(OrvexMisc_AppendFormat(&s, "%s", ""), 0);  // nothing to add
  // Longer than the first 512-byte attempt.
  const std::string big(1500, 'z');
  // The formatted text is 1502 characters, so the formatter must retry with a larger buffer.
  EXPECT_EQ(OrvexMisc_AppendFormat(&s, "[%s]", big.c_str()), 0);
  EXPECT_EQ(std::string(s), "a=1;[" + big + "]");
  EXPECT_EQ(OrvexMisc_AppendFormat(nullptr, "x"), -1);
  free(s);

  char* empty = nullptr;
  EXPECT_EQ(OrvexMisc_AppendFormat(&empty, "%s", ""), 0);
  // An empty result on a null string allocates nothing.
  EXPECT_EQ(empty, nullptr);
}

struct ReplaceCase {
  const char* name;
  const char* content;
  int length;  // -1: the content's length
  const char* find;
  const char* replace;
  const char* want;  // null: the block is left untouched
};

// "NonOverlapping" shows that scanning resumes after each match ("aaa" becomes "ba"), and
// "ReplaceContainsFind" that inserted text is not rescanned. A match that runs past `length` is
// not replaced, and a `length` beyond the string stops at its end.
const ReplaceCase kReplace[] = {
    {"QuotesEscaped", "a\"b\"c", -1, "\"", "\\\"", "a\\\"b\\\"c"},
    {"NoOccurrence", "abc", -1, "x", "yy", nullptr},
    {"AtBothEnds", "xax", -1, "x", "<>", "<>a<>"},
    {"Whole", "ab", -1, "ab", "", ""},
    {"Shrinks", "a--b--c", -1, "--", "-", "a-b-c"},
    {"NonOverlapping", "aaa", -1, "aa", "b", "ba"},
    {"ReplaceContainsFind", "aa", -1, "a", "aa", "aaaa"},
    {"OnlyWithinLength", "a.b.c.d", 3, ".", ":", "a:b.c.d"},
    {"OccurrenceCrossingLength", "ab.cd", 3, "cd", "X", nullptr},
    {"LengthBeyondString", "a.b", 100, ".", "::", "a::b"},
    {"EmptyFind", "abc", -1, "", "x", nullptr},
    {"ZeroLength", "a.b", 0, ".", ":", nullptr},
    {"EmptyContent", "", 5, ".", ":", nullptr},
};

class ReplaceString : public testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceString, Cases) {
  const ReplaceCase& c = GetParam();
  char* content = strdup(c.content);
  char* const before = content;
  // A negative row length stands for the whole content.
  const int length = c.length < 0 ? static_cast<int>(strlen(c.content)) : c.length;
  OrvexMisc_ReplaceString(&content, length, c.find, c.replace);
  if (c.want == nullptr) {
    // "Untouched" means the same pointer and not just the same text, so no reallocation happens
    // when nothing is replaced.
    EXPECT_EQ(content, before);  // not touched
    EXPECT_STREQ(content, c.content);
  } else {
    EXPECT_STREQ(content, c.want);
  }
  free(content);
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceString, testing::ValuesIn(kReplace),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceStringGuards, NullArgumentsDoNothing) {
  char* content = strdup("a.b");
  char* nothing = nullptr;
  OrvexMisc_ReplaceString(nullptr, 3, ".", ":");
  OrvexMisc_ReplaceString(&nothing, 3, ".", ":");
  OrvexMisc_ReplaceString(&content, 3, nullptr, ":");
  OrvexMisc_ReplaceString(&content, 3, ".", nullptr);
  EXPECT_STREQ(content, "a.b");
  EXPECT_EQ(nothing, nullptr);
  free(content);
}

TEST(ReplaceStringGuards, OneCharFoundTwiceGrowsByTwo) {
  char* content = strdup("say \"hi\"");
  const size_t before = strlen(content);
  // Each of the two quotes grows by one character, so the length rises by 2.
  OrvexMisc_ReplaceString(&content, static_cast<int>(before), "\"", "\\\"");
  EXPECT_EQ(strlen(content), before + 2);
  EXPECT_STREQ(content, "say \\\"hi\\\"");
  free(content);
}

}  // namespace
