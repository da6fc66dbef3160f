// Exported helpers that describe value types and convert coordinate texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvex/ShmFunc.h"

namespace {

using ::testing::HasSubstr;

// Each listed code maps to a fixed text, and codes without text give the empty string rather than
// null, because STREQ treats null and "" as different.
TEST(ShmFuncValue, ErrorStrings) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{0, "No Error...."},
               {-1, "Internal Error...."},
               {-2, "Invalid Parameter...."},
               {-10, "Item Not Exist...."},
               {-11, "ShmFunc Error ValueType Not Exist...."},
               {-12, "This Item Not Allow Empty...."},
               {-15, "Item Is Can not be Access...."},
               {-25, "Invaid Time Format...."},
               {-29, "Invaid Date Format...."},
               {-32, "Dependance Check Error...."},
               {-36, "Invalid Float Value...."},
               // Codes without text.
               {-37, ""},
               {-38, ""},
               {-42, ""},
               {-50, ""},
               {-3, ""},
               {-9, ""},
               {1, ""},
               {INT32_MIN, ""}};
  for (const auto& c : cases) EXPECT_STREQ(ShmFunc_getErrorString(c.code), c.text) << c.code;
  // Every code from -10 to -36 has a text.
  for (int code = -36; code <= -10; ++code) EXPECT_STRNE(ShmFunc_getErrorString(code), "") << code;
}

TEST(ShmFuncValue, ValueTypeNames) {
  // The vector is indexed by type code, so position 27 holds "Not Define", the same text that
  // out-of-range codes get.
  const std::vector<std::string> names = {"VT_NONE",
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
                                          "Not Define",
                                          "VT_PASSWORD",
                                          "VT_REAL_DATE",
                                          "VT_REAL_TIME"};
  for (int code = 0; code <= 30; ++code) EXPECT_EQ(ShmFunc_getValueTypeName(code), names[code]) << code;
  // Negative codes, the first code past the table (31), large codes and INT32_MIN all fall back to
  // "Not Define".
  for (int code : {-1, 31, 1000, INT32_MIN})
    EXPECT_STREQ(ShmFunc_getValueTypeName(code), "Not Define") << code;
}

// Only spaces count as blanks: tabs are kept, so " \tx " becomes "\tx". Trimming happens in place
// in the caller's buffer.
TEST(ShmFuncValue, TrimRemovesOnlyOuterBlanks) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"  a b  ", "a b"}, {"abc", "abc"},   {"   ", ""},   {"", ""},
               {"\tx\t", "\tx\t"}, {" \tx ", "\tx"}, {"x   ", "x"}, {"   x", "x"}};
  for (const auto& c : cases) {
    std::string buf = c.in;
    ShmFunc_Trim(buf.data());
    EXPECT_STREQ(buf.c_str(), c.out) << "[" << c.in << "]";
  }
  std::string longText = std::string(200, ' ') + "x" + std::string(200, ' ');
  ShmFunc_Trim(longText.data());
  EXPECT_STREQ(longText.c_str(), "x");
  ShmFunc_Trim(nullptr);  // tolerated
}

// The parsed text must be "(", exactly count decimal integers separated by commas, and ")". Blanks
// are allowed only around the whole text.
TEST(ShmFuncValue, StringToCoordinate) {
  int v[4] = {};
  EXPECT_EQ(ShmFunc_StringToCoordinate("(3,-4)", v, 2), 0);
  EXPECT_EQ(v[0], 3);
  EXPECT_EQ(v[1], -4);
  // "-0" is accepted while "03" is refused, and both int32 extremes are read exactly.
  EXPECT_EQ(ShmFunc_StringToCoordinate("  (0,-0,2147483647,-2147483648) ", v, 4), 0);
  EXPECT_EQ(v[2], 2147483647);
  EXPECT_EQ(v[3], INT32_MIN);

  const struct {
    const char* text;
    int count;
    int expected;
  } cases[] = {{nullptr, 2, -1},   {"", 2, -1},        {"(3,-4)", 3, -42}, {"(3,-4)", 1, -42},
               {"3,-4", 2, -42},   {"(3,-4", 2, -42},  {"(03,4)", 2, -42}, {"(3,)", 1, -42},
               {"(3,,4)", 3, -42}, {"( 3,4)", 2, -42}, {"(a,4)", 2, -42},  {"(2147483648,0)", 2, -42},
               {"()", 0, 0},       {"()", 1, -42},     {"(1)", 0, -42},    {"(", 1, -42}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShmFunc_StringToCoordinate(c.text, v, c.count), c.expected)
        << (c.text ? c.text : "null") << " " << c.count;
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Only -42 refusals are required to log the invalid-coordinate line; for -1 the captured text
    // is not checked.
    if (c.expected == -42) {
      EXPECT_THAT(err, HasSubstr("|Error]SHMFUNC_INVALID_COORDINATE\n"));
    }
  }
  // The text is read up to 103 characters: a longer one loses its ")".
  const std::string longText = "(" + std::string(110, '1') + ")";
  // 110 digits plus two parentheses make 112 characters; reading stops at 103, so the closing
  // parenthesis is never seen.
  EXPECT_EQ(ShmFunc_StringToCoordinate(longText.c_str(), v, 1), -42);
}

// The buffer size must cover the text plus its terminator. "(3)" needs 4 bytes and fits in 4,
// while "(3,-4)" needs 7, so 6 fails. A count of 0 or a null pointer gives -42.
TEST(ShmFuncValue, CoordinateToString) {
  const int values[] = {3, -4, 2147483647, INT32_MIN};
  char buf[64];
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 2, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "(3,-4)");
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 4, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "(3,-4,2147483647,-2147483648)");
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 1, buf, 4), 0);  // "(3)" fits exactly
  EXPECT_STREQ(buf, "(3)");

  EXPECT_EQ(ShmFunc_CoordinateToString(values, 0, buf, sizeof buf), -42);
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 2, buf, 6), -42);  // no room for ")"
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 2, buf, 1), -42);
  EXPECT_EQ(ShmFunc_CoordinateToString(values, 2, nullptr, 10), -42);
  EXPECT_EQ(ShmFunc_CoordinateToString(nullptr, 2, buf, sizeof buf), -42);
}

TEST(ShmFuncValue, CoordinateRoundTrip) {
  // Writing then reading must restore each set exactly, including a single zero and both int32
  // extremes.
  const std::vector<std::vector<int>> sets = {{0}, {1, -1}, {-100, 0, 100, 7}, {INT32_MIN, INT32_MAX}};
  for (const auto& s : sets) {
    char buf[128];
    ASSERT_EQ(ShmFunc_CoordinateToString(s.data(), static_cast<int>(s.size()), buf, sizeof buf), 0);
    std::vector<int> back(s.size());
    EXPECT_EQ(ShmFunc_StringToCoordinate(buf, back.data(), static_cast<int>(back.size())), 0) << buf;
    EXPECT_EQ(back, s) << buf;
  }
}

}  // namespace
