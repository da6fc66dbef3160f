// The command-line tokenizer: quoting, escapes and limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"

namespace {

// Tokens are copied out because the tokenizer's own array is overwritten by the next call. The
// entry at TokenCount() must be null, as in argv.
std::vector<std::string> Tokenize(const std::string& line) {
  argv_tokenize(line.c_str());
  std::vector<std::string> out;
  for (int i = 0; i < orvex::devif::TokenCount(); ++i) out.emplace_back(orvex::devif::Tokens()[i]);
  EXPECT_EQ(orvex::devif::Tokens()[orvex::devif::TokenCount()], nullptr);
  return out;
}

struct Case {
  const char* line;
  std::vector<std::string> tokens;
  const char* stdoutText;  // the parse messages expected on standard output
};

// Per the table, a closing quote ends a token, so a quoted part followed by text gives two tokens,
// and an empty quoted pair gives an empty token. Inside double quotes only a backslash before a
// double quote escapes; other backslashes stay. An unterminated quote or trailing backslash drops
// the unfinished token with a message.
TEST(Tokenizer, GrammarTable) {
  const std::vector<Case> cases = {
      {"VadadoVa -C 1 -s 0 -S 1", {"VadadoVa", "-C", "1", "-s", "0", "-S", "1"}, ""},
      {"  a\t\tb\nc  ", {"a", "b", "c"}, ""},
      {"", {}, ""},
      {"x \"hello world\"", {"x", "hello world"}, ""},
      {"x 'it is'", {"x", "it is"}, ""},
      {"a\"b", {"ab"}, "Parse Error! Bad quotes\n"},
      {"\"ab\"cd", {"ab", "cd"}, ""},
      {"a \"\" b", {"a", "", "b"}, ""},
      {"\"a\\\"b\"", {"a\"b"}, ""},
      {"\"a\\'b\"", {"a\\'b"}, ""},
      {"\"a\\\\b\"", {"a\\\\b"}, ""},
      {"\"it's\"", {"it's"}, ""},
      {"a\\ b c", {"a b", "c"}, ""},
      {"\\\"q", {"\"q"}, ""},
      {"x \"open", {"x"}, "Parse Error! Still in container\n"},
      {"x \\", {"x"}, "Parse Error! Unused escape (\\)\n"},
      {"\xff\x01z", {"\xff\x01z"}, ""},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    const auto tokens = Tokenize(c.line);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tokens, c.tokens) << "line [" << c.line << "]";
    EXPECT_EQ(out, c.stdoutText) << "line [" << c.line << "]";
  }
}

// A 64-character word is cut to 63 and the next word still arrives. The second search starts past
// the first match, so the limit is reported once per token.
TEST(Tokenizer, LongTokenIsCutTo63WithOneMessage) {
  testing::internal::CaptureStderr();
  const auto tokens = Tokenize("a " + std::string(64, 'x') + " b");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1], std::string(63, 'x'));
  EXPECT_EQ(tokens[2], "b");
  EXPECT_NE(err.find("argv_token_addch: reached max token length (64)"), std::string::npos) << err;
  EXPECT_EQ(err.find("reached max token length", err.find("reached max token length") + 1), std::string::npos);
}

// Only 50 tokens are kept; the 51st word is dropped and named on standard error.
TEST(Tokenizer, FiftyFirstWordIsSkipped) {
  std::string line;
  for (int i = 0; i < 51; ++i) line += "w" + std::to_string(i) + " ";
  testing::internal::CaptureStderr();
  const auto tokens = Tokenize(line);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(tokens.size(), 50u);
  EXPECT_EQ(tokens.back(), "w49");
  EXPECT_NE(err.find("argv_token_finish: reached max argv length (50), Skip Token [w50]"), std::string::npos) << err;
}

// An unterminated quote leaves no state behind for the next line.
TEST(Tokenizer, StateIsResetBetweenLines) {
  Tokenize("one two three \"unterminated");
  EXPECT_EQ(Tokenize("four"), std::vector<std::string>{"four"});
}

}  // namespace
