/*
 * Tests an INI library that turns text into a linked list of sections, each with a linked list of
 * name/value items, and writes lists back to files. Text comes from a file path, from bytes
 * already read, or from a writable NUL-terminated buffer cut in place, with names and values still
 * copied. Render flattens a list while checking its counts, last pointers and terminators, and
 * every parse, build and save is compared through it. A library-allocated head has allocated 1; a
 * caller's head has 0 and is emptied, never freed.
 */
#include "orvex/inilib.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Renders a list as "[sec]name=value|..." after checking its invariants
// (pointer pairs, counts, value lengths and terminators).
std::string Render(const IniListInfo* list) {
  std::string out;
  uint32_t sections = 0;
  const SectionList* lastSection = nullptr;
  for (const SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    ++sections;
    lastSection = s;
    // strnlen stops at the array size, so an unterminated name fails here without reading past it.
    EXPECT_LT(strnlen(s->name, sizeof s->name), sizeof s->name);
    out += "[" + std::string(s->name) + "]";
    uint32_t items = 0;
    const ItemList* lastItem = nullptr;
    for (const ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      ++items;
      lastItem = it;
      EXPECT_LT(strnlen(it->name, sizeof it->name), sizeof it->name);
      EXPECT_NE(it->value, nullptr);
      // Even binary values need a terminator at valueLength.
      EXPECT_EQ(it->value[it->valueLength], '\0');
      // Values are taken by length, so bytes after an embedded NUL still show.
      out += std::string(it->name) + "=" + std::string(it->value, it->valueLength) + "|";
    }
    EXPECT_EQ(s->itemCount, items) << s->name;
    EXPECT_EQ(s->lastItem, lastItem) << s->name;
  }
  EXPECT_EQ(list->sectionCount, sections);
  EXPECT_EQ(list->lastSection, lastSection);
  return out;
}

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in the writable array and creates the directory.
    char tmpl[] = "/tmp/orvex_inilib_XXXXXX";
    const char* d = mkdtemp(tmpl);
    EXPECT_NE(d, nullptr);
    path_ = d != nullptr ? d : "/tmp";
  }
  // Only top-level files are unlinked before rmdir, which needs an empty directory. A test that
  // makes a subdirectory removes it itself.
  ~TempDir() {
    for (const std::string& f : Files()) unlink((path_ + "/" + f).c_str());
    rmdir(path_.c_str());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // path is returned. Binary mode keeps carriage returns and NUL bytes.
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
    return File(name);
  }
  // Entries come in readdir order; tests compare only one-entry lists.
  std::vector<std::string> Files() const {
    std::vector<std::string> v;
    if (DIR* d = opendir(path_.c_str())) {
      while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) v.emplace_back(e->d_name);
      }
      closedir(d);
    }
    return v;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---- grammar, shared by the file and the memory form -----------------------

struct GrammarCase {
  const char* name;
  std::string text;
  bool ok;             // false: the parse fails (null)
  std::string parsed;  // Render() of the result
};

// k31 is the longest item name accepted, and k32 is one more, which fails a parse. A section name
// that long is cut to 31 characters instead.
const std::string k31(31, 'n');
const std::string k32(32, 'n');
const std::string kLongValue(5000, 'v');

// Each case runs through the file, file-text, memory and caller-owned-head forms. In
// LoneCarriageReturnEndsLine the w after the carriage return has no equals sign, so all forms
// agree. LoneCarriageReturnByForm shows they differ once that text is an item.
const GrammarCase kGrammar[] = {
    {"Basic", "[a]\nx=1\ny=2\n[b]\nz=3\n", true, "[a]x=1|y=2|[b]z=3|"},
    {"NoFinalNewline", "[a]\nx=1", true, "[a]x=1|"},
    {"BlanksAroundEqualsKept", "[a]\nname = value\n\tt\t=\t\n", true, "[a]name = value|\tt\t=\t|"},
    {"CutAtFirstEquals", "[a]\nk=v=w==\n", true, "[a]k=v=w==|"},
    {"EmptyValue", "[a]\nk=\n", true, "[a]k=|"},
    {"EmptyName", "[a]\n=v\n", true, "[a]=v|"},
    {"QuotesKept", "[a]\nk=\"v\"\n", true, "[a]k=\"v\"|"},
    {"ItemsBeforeFirstSectionDropped", "x=1\ny=2\n[a]\nz=3\n", true, "[a]z=3|"},
    {"OnlyItemsWithoutSection", "x=1\ny=2\n", true, ""},
    {"Empty", "", true, ""},
    {"OnlyLineEnds", "\n\r\n\r\r\n", true, ""},
    {"SectionWithoutBracketEndsParse", "[a]\nx=1\n[b\ny=2\n[c]\nz=3\n", true, "[a]x=1|"},
    {"UnclosedFirstSection", "[a\nx=1\n", true, ""},
    {"CrLfSameAsLf", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", true, "[a]x=1|[b]y=2|"},
    {"SemicolonCommentSkipped", "[a]\n;x=1\n y=2\n", true, "[a] y=2|"},
    {"HashIsNoComment", "[a]\n#x=1\n", true, "[a]#x=1|"},
    {"LinesWithoutEqualsSkipped", "[a]\njust text\n\nx=1\n", true, "[a]x=1|"},
    {"TextAfterBracketIgnored", "[a] trailing=1\nx=1\n", true, "[a]x=1|"},
    {"FirstClosingBracketEndsName", "[a]]b]\nx=1\n", true, "[a]x=1|"},
    {"EqualsInSectionName", "[a=b]\nx=1\n", true, "[a=b]x=1|"},
    {"EmptySectionName", "[]\nx=1\n", true, "[]x=1|"},
    {"DuplicateSectionsKept", "[a]\nx=1\n[a]\nx=2\n", true, "[a]x=1|[a]x=2|"},
    {"DuplicateItemsKept", "[a]\nx=1\nx=2\n", true, "[a]x=1|x=2|"},
    {"LongSectionNameCut", "[" + std::string(40, 's') + "]\nx=1\n", true, "[" + std::string(31, 's') + "]x=1|"},
    {"ItemName31Accepted", "[a]\n" + k31 + "=v\n", true, "[a]" + k31 + "=v|"},
    {"ItemName32FailsParse", "[a]\nx=1\n[b]\n" + k32 + "=v\n", false, ""},
    {"LongNameOnlyCountsBeforeEquals", "[a]\nk=" + k32 + "\n", true, "[a]k=" + k32 + "|"},
    {"ValueLengthUnlimited", "[a]\nk=" + kLongValue + "\n", true, "[a]k=" + kLongValue + "|"},
    {"LoneCarriageReturnEndsLine", "[a]\nk=v\rw\n", true, "[a]k=v|"},
    {"HighBytes", "[\xc3\xa9t\xc3\xa9]\nk=\xff\xfe\n", true, "[\xc3\xa9t\xc3\xa9]k=\xff\xfe|"},
};

// gtest prints a parameter with this PrintTo, so a failing case shows its name rather than its
// text.
void PrintTo(const GrammarCase& c, std::ostream* os) { *os << c.name; }

class IniGrammar : public testing::TestWithParam<GrammarCase> {};

// A failed parse is tagged with inilib_getIniList on standard error. A successful one prints
// nothing, and with a null head the result is library-allocated.
TEST_P(IniGrammar, FileForm) {
  const GrammarCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.Write("in.ini", c.text);
  CaptureStderr();
  IniListInfo* list = inilib_getIniList(path.c_str(), nullptr);
  const std::string err = GetCapturedStderr();
  if (!c.ok) {
    EXPECT_EQ(list, nullptr);
    EXPECT_NE(err.find("[inilib.c|inilib_getIniList|"), std::string::npos) << err;
    EXPECT_NE(err.find("|Error]ItemName Is Too long....\n"), std::string::npos) << err;
    return;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(err, "");
  EXPECT_EQ(list->allocated, 1u);
  EXPECT_EQ(Render(list), c.parsed);
  inilib_freeIniList(list);
}

// Bytes already read are parsed exactly as the file of those bytes, with the
// file form's messages; the text is not cut at a terminator of its own.
TEST_P(IniGrammar, FileTextForm) {
  const GrammarCase& c = GetParam();
  CaptureStderr();
  IniListInfo* list = inilib_parseFileText(c.text.data(), c.text.size(), nullptr, "in.ini");
  const std::string err = GetCapturedStderr();
  if (!c.ok) {
    EXPECT_EQ(list, nullptr);
    // This form tags its failures with inilib_getIniList, like the file form.
    EXPECT_NE(err.find("[inilib.c|inilib_getIniList|"), std::string::npos) << err;
    EXPECT_NE(err.find("|Error]ItemName Is Too long....\n"), std::string::npos) << err;
    return;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(err, "");
  EXPECT_EQ(list->allocated, 1u);
  EXPECT_EQ(Render(list), c.parsed);
  inilib_freeIniList(list);
}

TEST_P(IniGrammar, MemoryForm) {
  const GrammarCase& c = GetParam();
  // The memory form needs a writable NUL-terminated buffer, so the text is copied with a
  // terminator appended.
  std::vector<char> text(c.text.begin(), c.text.end());
  text.push_back('\0');
  CaptureStderr();
  IniListInfo* list = inilib_getIniListFromMem(text.data(), nullptr);
  const std::string err = GetCapturedStderr();
  if (!c.ok) {
    EXPECT_EQ(list, nullptr);
    EXPECT_NE(err.find("[inilib.c|inilib_getIniListFromMem|"), std::string::npos) << err;
    EXPECT_NE(err.find("|Error]ItemName Is Too long....\n"), std::string::npos) << err;
    return;
  }
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(err, "");
  // Names and values are copies: scribbling over the text changes nothing.
  memset(text.data(), 'X', text.size() - 1);
  EXPECT_EQ(Render(list), c.parsed);
  inilib_freeIniList(list);
}

// A caller-owned head is filled in place; on failure it is left empty.
TEST_P(IniGrammar, CallerOwnedHead) {
  const GrammarCase& c = GetParam();
  std::vector<char> text(c.text.begin(), c.text.end());
  text.push_back('\0');
  IniListInfo head{};
  CaptureStderr();
  IniListInfo* list = inilib_getIniListFromMem(text.data(), &head);
  GetCapturedStderr();
  EXPECT_EQ(list, c.ok ? &head : nullptr);
  // The head stays caller-owned whether or not the parse succeeded.
  EXPECT_EQ(head.allocated, 0u);
  EXPECT_EQ(Render(&head), c.ok ? c.parsed : "");
  inilib_freeIniList(&head);  // must not free the caller's head
  // The caller's head is emptied rather than released, so its fields can still be read.
  EXPECT_EQ(head.sectionCount, 0u);
  EXPECT_EQ(head.firstSection, nullptr);
}

// Each instantiation is named after its case, so every name in kGrammar must be a valid test
// identifier.
INSTANTIATE_TEST_SUITE_P(Cases, IniGrammar, testing::ValuesIn(kGrammar),
                         [](const auto& info) { return std::string(info.param.name); });

// The closing bracket at offset 4 becomes NUL, leaving "[sec". The item line starts at 10, and the
// first equals sign at 13 is cut, so "key" reads at 10. The value from 14 ends where the newline
// was, keeping its own equals sign.
TEST(IniParse, MemoryFormCutsTextInPlace) {
  char text[] = "[sec]tail\nkey=val=x\n";
  IniListInfo* list = inilib_getIniListFromMem(text, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(text, "[sec");
  EXPECT_STREQ(text + 10, "key");
  EXPECT_STREQ(text + 14, "val=x");
  inilib_freeIniList(list);
}

// A file line ends at its first carriage return (the rest of the line is
// dropped); in memory a carriage return starts a new line.
TEST(IniParse, LoneCarriageReturnByForm) {
  TempDir dir;
  const std::string text = "[a]\nk=v\rw=x\n";
  IniListInfo* fromFile = inilib_getIniList(dir.Write("cr.ini", text).c_str(), nullptr);
  ASSERT_NE(fromFile, nullptr);
  EXPECT_EQ(Render(fromFile), "[a]k=v|");
  inilib_freeIniList(fromFile);
  std::string copy = text;
  IniListInfo* fromMem = inilib_getIniListFromMem(copy.data(), nullptr);
  ASSERT_NE(fromMem, nullptr);
  EXPECT_EQ(Render(fromMem), "[a]k=v|w=x|");
  inilib_freeIniList(fromMem);
}

// A null source is no error: it gives an empty list, library-allocated for a null head, or the
// caller's head returned as given.
TEST(IniParse, NullSourceYieldsEmptyList) {
  IniListInfo* a = inilib_getIniList(nullptr, nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->allocated, 1u);
  EXPECT_EQ(Render(a), "");
  inilib_freeIniList(a);
  IniListInfo head{};
  EXPECT_EQ(inilib_getIniList(nullptr, &head), &head);
  EXPECT_EQ(inilib_getIniListFromMem(nullptr, &head), &head);
  IniListInfo* b = inilib_getIniListFromMem(nullptr, nullptr);
  ASSERT_NE(b, nullptr);
  inilib_freeIniList(b);
}

// A missing file and a directory both give null with nothing on standard error. A caller's head is
// left empty.
TEST(IniParse, UnreadableFileFailsSilently) {
  TempDir dir;
  IniListInfo head{};
  CaptureStderr();
  EXPECT_EQ(inilib_getIniList(dir.File("absent.ini").c_str(), nullptr), nullptr);
  EXPECT_EQ(inilib_getIniList(dir.File("absent.ini").c_str(), &head), nullptr);
  EXPECT_EQ(inilib_getIniList(dir.path().c_str(), nullptr), nullptr);  // a directory
  EXPECT_EQ(inilib_getIniList(dir.path().c_str(), &head), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(Render(&head), "");
}

TEST(IniParse, FileWithANulByteIsRefused) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    int line;
  };
  // Lines count from 1, and a NUL after the last line end counts as the next line, 3 here.
  const Case cases[] = {
      {"[net]\nport=12\0 34\nname=x\n"s, 2},  // would read as port=12
      {"[ne\0t]\nport=1\n"s, 1},
      {"[a]\n; note\0\nx=1\n"s, 2},
      {"[a]\nx=1\n\0"s, 3},  // after the last line end
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.Write("nul.ini", c.text);
    IniListInfo head{};
    CaptureStderr();
    EXPECT_EQ(inilib_getIniList(path.c_str(), nullptr), nullptr) << c.line;
    EXPECT_EQ(inilib_getIniList(path.c_str(), &head), nullptr) << c.line;
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("|Error]NUL byte in line " + std::to_string(c.line) + " of " + path + ", file refused\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Render(&head), "");
    // The same bytes already read are refused alike, under the name given.
    CaptureStderr();
    // The file-text form refuses the same bytes and names the file by the name passed in.
    EXPECT_EQ(inilib_parseFileText(c.text.data(), c.text.size(), nullptr, "copy.ini"), nullptr) << c.line;
    const std::string textErr = GetCapturedStderr();
    EXPECT_NE(textErr.find("[inilib.c|inilib_getIniList|"), std::string::npos) << textErr;
    EXPECT_NE(textErr.find("NUL byte in line " + std::to_string(c.line) + " of copy.ini, file refused\n"),
              std::string::npos)
        << textErr;
  }
  // A null text with a non-zero size gives null.
  EXPECT_EQ(inilib_parseFileText(nullptr, 3, nullptr, "none"), nullptr);
}

// Both forms refuse a non-empty head with a message asking for inilib_cleanSectionList, and its
// contents stay unchanged.
TEST(IniParse, NonEmptyListIsRefusedAndUntouched) {
  char first[] = "[a]\nx=1\n";
  IniListInfo* list = inilib_getIniListFromMem(first, nullptr);
  ASSERT_NE(list, nullptr);
  TempDir dir;
  const std::string path = dir.Write("b.ini", "[b]\ny=2\n");
  char second[] = "[b]\ny=2\n";
  for (int form = 0; form < 2; ++form) {
    CaptureStderr();
    EXPECT_EQ(form == 0 ? inilib_getIniList(path.c_str(), list) : inilib_getIniListFromMem(second, list), nullptr);
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("|Error]pList Is Not Empty...Please Call \"inilib_cleanSectionList\" First !!\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Render(list), "[a]x=1|");
  }
  // After cleaning, the same head takes a new parse.
  inilib_cleanSectionList(list);
  EXPECT_EQ(Render(list), "");
  EXPECT_EQ(inilib_getIniList(path.c_str(), list), list);
  EXPECT_EQ(Render(list), "[b]y=2|");
  inilib_freeIniList(list);
  // inilib_freeIniList accepts null.
  inilib_freeIniList(nullptr);
}

// A head the library allocated, emptied and handed back for reuse stays the
// caller's when the next parse fails: it is neither freed nor changed.
TEST(IniParse, FailedParseKeepsReusedLibraryHead) {
  TempDir dir;
  const std::string bad = "[a]\nx=1\n" + k32 + "=v\n";
  const std::string badPath = dir.Write("bad.ini", bad);
  for (int form = 0; form < 2; ++form) {
    SCOPED_TRACE(form == 0 ? "file" : "memory");
    char first[] = "[a]\nx=1\n";
    IniListInfo* list = inilib_getIniListFromMem(first, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->allocated, 1u);
    inilib_cleanSectionList(list);
    std::string text = bad;
    CaptureStderr();
    EXPECT_EQ(form == 0 ? inilib_getIniList(badPath.c_str(), list) : inilib_getIniListFromMem(text.data(), list),
              nullptr);
    GetCapturedStderr();
    // The head is still marked library-owned, so the final inilib_freeIniList must release it.
    EXPECT_EQ(list->allocated, 1u);
    EXPECT_EQ(Render(list), "");
    char again[] = "[b]\ny=2\n";
    EXPECT_EQ(inilib_getIniListFromMem(again, list), list);
    EXPECT_EQ(Render(list), "[b]y=2|");
    inilib_freeIniList(list);
  }
}

// A 200000-byte line parses whole and the next line still follows, so file lines are not cut at a
// fixed length.
TEST(IniParse, VeryLongFileLine) {
  TempDir dir;
  const std::string value(200000, 'q');
  const std::string path = dir.Write("long.ini", "[a]\nk=" + value + "\nz=1\n");
  IniListInfo* list = inilib_getIniList(path.c_str(), nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Render(list), "[a]k=" + value + "|z=1|");
  inilib_freeIniList(list);
}

// ---- lookups ---------------------------------------------------------------

class IniLookup : public testing::Test {
 protected:
  void SetUp() override {
    list_ = inilib_getIniListFromMem(text_, nullptr);
    ASSERT_NE(list_, nullptr);
  }
  // TearDown also runs after a failed SetUp assertion; inilib_freeIniList accepts null.
  void TearDown() override { inilib_freeIniList(list_); }

  static std::string ValueOf(const ItemList* it) { return it != nullptr ? it->value : "<null>"; }

  char text_[128] = "[net]\nip=1\nipv6=2\nmask=3\nip=4\n[Net]\nip=5\n[net]\nip=6\n[empty]\n";
  IniListInfo* list_ = nullptr;
};

// Names are compared exactly and case-sensitively, and the first match wins. net/ip gives 1, never
// 4 from later in the section or 6 from the second net section, and i does not match ip.
TEST_F(IniLookup, ExactCaseSensitiveFirstMatch) {
  struct Case {
    const char* section;
    const char* item;
    const char* want;
  };
  const Case cases[] = {
      {"net", "ip", "1"},      {"Net", "ip", "5"},        {"NET", "ip", "<null>"}, {"net", "IP", "<null>"},
      {"net", "i", "<null>"},  {"net", "mask", "3"},      {"empty", "ip", "<null>"},
      {"none", "ip", "<null>"}, {nullptr, "ip", "<null>"}, {"net", nullptr, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.section ? c.section : "null") << "/" << (c.item ? c.item : "null"));
    EXPECT_EQ(ValueOf(inilib_getSectionItem(list_, c.section, c.item)), c.want);
    EXPECT_EQ(ValueOf(inilib_getItem(inilib_getSection(list_, c.section), c.item)), c.want);
  }
  EXPECT_EQ(inilib_getSection(list_, "net"), list_->firstSection);
  EXPECT_EQ(inilib_getSection(nullptr, "net"), nullptr);
}

// The walk stays in the first net section. The empty prefix yields 1 to 4 and never 6.
TEST_F(IniLookup, PrefixWalk) {
  struct Case {
    const char* prefix;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"ip", {"1", "2", "4"}},
      {"ipv", {"2"}},
      {"m", {"3"}},
      {"x", {}},
      {"", {"1", "2", "3", "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    std::vector<std::string> got;
    for (ItemList* it = inilib_findItemPrefix(list_, "net", c.prefix); it != nullptr;
         it = inilib_nextItemPrefix(it, c.prefix)) {
      got.push_back(it->value);
    }
    EXPECT_EQ(got, c.values);
  }
  // A null prefix simply steps to the next item.
  ItemList* first = inilib_findItemPrefix(list_, "net", "ip");
  // With a null prefix the step from ip (value 1) reaches ipv6, value 2.
  EXPECT_EQ(ValueOf(inilib_nextItemPrefix(first, nullptr)), "2");
  EXPECT_EQ(inilib_nextItemPrefix(nullptr, "ip"), nullptr);
  EXPECT_EQ(inilib_findItemPrefix(list_, "none", "ip"), nullptr);
  EXPECT_EQ(inilib_findItemPrefix(list_, "empty", ""), nullptr);
}

// ---- building --------------------------------------------------------------

TEST(IniBuild, GetOrAddSection) {
  IniListInfo head{};
  // A missing section is appended. Asking again for the same name returns it rather than adding a
  // duplicate.
  SectionList* a = inilib_getOrAddSection(&head, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(inilib_getOrAddSection(&head, "a"), a);
  SectionList* b = inilib_getOrAddSection(&head, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  // A long name is cut, and the same long name finds the same section again.
  const std::string longName(45, 'L');
  SectionList* l = inilib_getOrAddSection(&head, longName.c_str());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::string(l->name), std::string(31, 'L'));
  EXPECT_EQ(inilib_getOrAddSection(&head, longName.c_str()), l);
  EXPECT_EQ(inilib_getSection(&head, longName.c_str()), l);
  EXPECT_EQ(Render(&head), "[a][b][" + std::string(31, 'L') + "]");
  EXPECT_EQ(inilib_getOrAddSection(nullptr, "a"), nullptr);
  EXPECT_EQ(inilib_getOrAddSection(&head, nullptr), nullptr);
  // The head lives on the stack, so it is only cleaned, not freed.
  inilib_cleanSectionList(&head);
}

TEST(IniBuild, AddItemDataCreatesHeadAndSections) {
  IniListInfo* list = nullptr;
  // A null list pointer makes the first add create a library-allocated head. Only the given length
  // is copied, so "12345" with length 3 stores 123.
  EXPECT_EQ(inilib_addItemData(&list, "a", "x", "12345", 3), 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->allocated, 1u);
  const char binary[] = {'b', '\0', 'c'};
  EXPECT_EQ(inilib_addItemData(&list, "b", "bin", binary, 3), 0);
  EXPECT_EQ(inilib_addItemData(&list, "a", "y", "", 0), 0);
  // The embedded NUL is kept with a terminator after it, so the expected text is built with an
  // explicit length of 23.
  EXPECT_EQ(Render(list), std::string("[a]x=123|y=|[b]bin=b\0c|", 23));
  ItemList* bin = inilib_getSectionItem(list, "b", "bin");
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->valueLength, 3u);
  EXPECT_EQ(bin->value[3], '\0');
  inilib_freeIniList(list);
}

// Each bad argument returns -1 and leaves no head when none existed. An existing list is left as
// it was.
TEST(IniBuild, AddItemDataRejectsBadArgumentsWithoutChange) {
  struct Case {
    const char* name;
    const char* section;
    const char* item;
    const char* data;
  };
  const std::string k32name(32, 'i');
  const Case cases[] = {
      {"NullSection", nullptr, "x", "v"}, {"EmptySection", "", "x", "v"},
      {"NullItem", "a", nullptr, "v"},    {"EmptyItem", "a", "", "v"},
      {"NullData", "a", "x", nullptr},    {"ItemNameTooLong", "new", k32name.c_str(), "v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IniListInfo* none = nullptr;
    EXPECT_EQ(inilib_addItemData(&none, c.section, c.item, c.data, 1), -1);
    EXPECT_EQ(none, nullptr);  // no head left behind

    IniListInfo* list = nullptr;
    ASSERT_EQ(inilib_addItemData(&list, "a", "x", "1", 1), 0);
    EXPECT_EQ(inilib_addItemData(&list, c.section, c.item, c.data, 1), -1);
    EXPECT_EQ(Render(list), "[a]x=1|");
    inilib_freeIniList(list);
  }
  EXPECT_EQ(inilib_addItemData(nullptr, "a", "x", "1", 1), -1);
}

// Names up to 31 characters and empty values are accepted. A 32-character name and a null value
// are each refused with the same message.
TEST(IniBuild, InsertItem2Section) {
  IniListInfo head{};
  SectionList* s = inilib_getOrAddSection(&head, "a");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(inilib_insertItem2Section(s, k31.c_str(), "v1"), 0);
  EXPECT_EQ(inilib_insertItem2Section(s, "e", ""), 0);
  for (const char* value : {"v", static_cast<const char*>(nullptr)}) {
    // Each pass has a single cause: a too-long name with a valid value, then a valid name with a
    // null value.
    const std::string name = value != nullptr ? k32 : "ok";
    CaptureStderr();
    EXPECT_EQ(inilib_insertItem2Section(s, name.c_str(), value), -1);
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("[inilib.c|inilib_insertItem2Section|"), std::string::npos) << err;
    EXPECT_NE(err.find("|Error]Invalid Parameter Is Too long....\n"), std::string::npos) << err;
  }
  EXPECT_EQ(Render(&head), "[a]" + k31 + "=v1|e=|");
  inilib_cleanSectionList(&head);
}

// ---- output ----------------------------------------------------------------

TEST(IniOutput, DumpFormats) {
  // Each item prints its value length in brackets and its value between arrows. The whole-list
  // dump starts with the section count, and null arguments print nothing.
  char text[] = "[a]\nx=12\ny=\n[b]\n";
  IniListInfo* list = inilib_getIniListFromMem(text, nullptr);
  ASSERT_NE(list, nullptr);
  CaptureStdout();
  inilib_dumpIniList(list);
  EXPECT_EQ(GetCapturedStdout(), "Section Count = 2\n[a]\n\t [2] x = ->12<-\n\t [0] y = -><-\n[b]\n");
  CaptureStdout();
  inilib_dumpSection(list->firstSection);
  inilib_dumpItem(list->firstSection->firstItem);
  inilib_dumpItem(nullptr);
  inilib_dumpSection(nullptr);
  inilib_dumpIniList(nullptr);
  EXPECT_EQ(GetCapturedStdout(), "[a]\n\t [2] x = ->12<-\n\t [0] y = -><-\n\t [2] x = ->12<-\n");
  inilib_freeIniList(list);
}

class IniSave : public testing::Test {
 protected:
  // Saving prints the section count on standard output, kept in stdout_ for checks.
  int Save(IniListInfo* list, const std::string& path) {
    CaptureStdout();
    const int r = inilib_saveIniList(list, path.c_str());
    stdout_ = GetCapturedStdout();
    return r;
  }
  TempDir dir_;
  std::string stdout_;
};

TEST_F(IniSave, WritesExactTextAndLeavesNoTempFile) {
  // The saved text drops the comment, the item before the first section and the blank line. Blanks
  // and quotes are kept, and the repeated [a] stays its own section. The longer old contents are
  // fully replaced.
  std::string text = "; comment\nlost=1\n[a]\n k = v \nq=\"x=y\"\n\n[b]\n[a]\ne=\n";
  IniListInfo* list = inilib_getIniListFromMem(text.data(), nullptr);
  ASSERT_NE(list, nullptr);
  const std::string path = dir_.Write("cfg.ini", "old contents that are longer than the new ones............\n");
  ASSERT_EQ(Save(list, path), 0);
  EXPECT_EQ(stdout_, "Section Count = 3\n");
  EXPECT_EQ(ReadFile(path), "[a]\n k = v \nq=\"x=y\"\n[b]\n[a]\ne=\n");
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"cfg.ini"});
  inilib_freeIniList(list);
}

TEST_F(IniSave, RoundTripKeepsSectionsAndItemsInOrder) {
  const std::string longValue(3000, 'w');  // longer than any fixed line buffer
  IniListInfo* list = nullptr;
  for (int s = 0; s < 20; ++s) {
    for (int i = 0; i < 10; ++i) {
      // Names come from s % 15, so rounds 15 to 19 add to Section0..Section4 again. Those sections
      // end with 20 items, each name twice, in an order the reparse must keep.
      const std::string sec = "Section" + std::to_string(s % 15);  // repeats some names
      const std::string item = "Item" + std::to_string(i);
      const std::string value = i == 3 ? longValue : " v=" + std::to_string(s * i) + "\t";
      ASSERT_EQ(inilib_addItemData(&list, sec.c_str(), item.c_str(), value.data(),
                                   static_cast<uint32_t>(value.size())),
                0);
    }
  }
  const std::string path = dir_.File("round.ini");
  ASSERT_EQ(Save(list, path), 0);
  IniListInfo* again = inilib_getIniList(path.c_str(), nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Render(again), Render(list));
  EXPECT_NE(ReadFile(path).find("Item3=" + longValue + "\n"), std::string::npos);
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"round.ini"});

  // Saving again over the file gives the same bytes.
  const std::string first = ReadFile(path);
  // Saving the reparsed list must give the same bytes.
  ASSERT_EQ(Save(again, path), 0);
  EXPECT_EQ(ReadFile(path), first);
  inilib_freeIniList(list);
  inilib_freeIniList(again);
}

TEST_F(IniSave, NewFileGetsUsualPermissions) {
  IniListInfo head{};
  // With umask 022 a new file gets 0644, the usual 0666 less group and other write. The old mask
  // is restored right after the save.
  const mode_t mask = umask(022);
  const std::string path = dir_.File("perm.ini");
  EXPECT_EQ(Save(&head, path), 0);
  umask(mask);
  struct stat st{};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(ReadFile(path), "");
}

TEST_F(IniSave, FailureLeavesTargetAndNoTempFile) {
  IniListInfo head{};
  // An absent parent directory, a null list, an empty path and a directory in the target's place
  // each make the save return -1.
  EXPECT_EQ(Save(&head, dir_.File("missing/dir/x.ini")), -1);
  EXPECT_EQ(Save(nullptr, dir_.File("x.ini")), -1);
  EXPECT_EQ(Save(&head, ""), -1);
  // A directory in the target's place cannot be replaced by a file.
  ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0755), 0);
  char text[] = "[a]\nx=1\n";
  IniListInfo* list = inilib_getIniListFromMem(text, nullptr);
  EXPECT_EQ(Save(list, dir_.File("sub")), -1);
  // Only the sub directory remains, so a failed save leaves no file behind.
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"sub"});
  rmdir(dir_.File("sub").c_str());
  inilib_freeIniList(list);
}


// ---- what would not parse back the same -------------------------------------

// Names and values that a saved file would give back as something else.
struct Unsavable {
  const char* label;
  std::string section;
  std::string item;
  std::string value;
};

// Each entry would reparse differently. A line feed or carriage return ends the line early, so
// "1\n[evil]" would start a section. An equals sign in a name moves the split, and a name starting
// with [ or ; reads as a section or comment.
const Unsavable kUnsavable[] = {
    {"LF in value", "a", "x", "1\n[evil]"},
    {"CR in value", "a", "x", "1\rrest"},
    {"LF in item name", "a", "x\ny", "1"},
    {"CR in item name", "a", "x\r", "1"},
    {"= in item name", "a", "x=y", "1"},
    {"item name opening a section", "a", "[x", "1"},
    {"item name opening a comment", "a", ";x", "1"},
    {"] in section name", "a]b", "x", "1"},
    {"LF in section name", "a\nb", "x", "1"},
    {"CR in section name", "a\r", "x", "1"},
};

TEST(IniRoundTrip, AddingRefusesWhatWouldNotParseBack) {
  for (const Unsavable& c : kUnsavable) {
    SCOPED_TRACE(c.label);
    IniListInfo* list = nullptr;
    ASSERT_EQ(inilib_addItemData(&list, "a", "ok", "1", 1), 0);
    EXPECT_EQ(inilib_addItemData(&list, c.section.c_str(), c.item.c_str(), c.value.data(),
                                 static_cast<uint32_t>(c.value.size())),
              -1);
    EXPECT_EQ(Render(list), "[a]ok=1|");

    // Every entry whose section is not "a" has a bad section name, and only those are refused by
    // getOrAddSection.
    const bool sectionBad = c.section != "a";
    SectionList* s = inilib_getOrAddSection(list, c.section.c_str());
    EXPECT_EQ(s == nullptr, sectionBad);
    if (!sectionBad) {
      CaptureStderr();
      EXPECT_EQ(inilib_insertItem2Section(s, c.item.c_str(), c.value.c_str()), -1);
      EXPECT_NE(GetCapturedStderr().find("|Error]Invalid Character In Name Or Value....\n"), std::string::npos);
    }
    EXPECT_EQ(Render(list), "[a]ok=1|");
    inilib_freeIniList(list);
  }
}

TEST_F(IniSave, RefusesWhatWouldNotParseBackAndLeavesTheFile) {
  const std::string path = dir_.Write("cfg.ini", "[kept]\nold=1\n");
  for (const Unsavable& c : kUnsavable) {
    SCOPED_TRACE(c.label);
    // Built past the checks of the adding operations, as a caller may build
    // a list by hand.
    char text[] = "[a]\nx=1\n";
    IniListInfo* list = inilib_getIniListFromMem(text, nullptr);
    ASSERT_NE(list, nullptr);
    SectionList* s = list->firstSection;
    ItemList* it = s->firstItem;
    // snprintf cuts the name to the field's size and always terminates it, as Render requires.
    snprintf(s->name, sizeof s->name, "%s", c.section.c_str());
    snprintf(it->name, sizeof it->name, "%s", c.item.c_str());
    // The item keeps a heap-allocated value like the one it replaces, with valueLength set to
    // match.
    free(it->value);
    it->value = strdup(c.value.c_str());
    it->valueLength = static_cast<uint32_t>(c.value.size());
    CaptureStderr();
    EXPECT_EQ(Save(list, path), -1);
    EXPECT_NE(GetCapturedStderr().find("Cannot Be Saved....\n"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "[kept]\nold=1\n");
    EXPECT_EQ(dir_.Files(), std::vector<std::string>{"cfg.ini"});
    inilib_freeIniList(list);
  }
  // Binary data may be held in a list, but a NUL among its bytes would cut
  // the saved line.
  IniListInfo* list = nullptr;
  // The embedded NUL is accepted when adding but refused by the save, leaving the file as it was.
  ASSERT_EQ(inilib_addItemData(&list, "b", "bin", "x\0y", 3), 0);
  CaptureStderr();
  EXPECT_EQ(Save(list, path), -1);
  GetCapturedStderr();
  EXPECT_EQ(ReadFile(path), "[kept]\nold=1\n");
  inilib_freeIniList(list);
}

// Lists built from random names and values over an alphabet rich in the
// characters the INI grammar gives a meaning to. Whatever the adding
// operations and the save accept comes back from the file exactly.
TEST_F(IniSave, EverythingAcceptedComesBackTheSame) {
  // The alphabet mixes plain characters with brackets, equals, semicolon, hash, quotes, blanks,
  // carriage return and line feed. The fixed seed makes every run build the same lists.
  const std::string alphabet = "ab=[];# \t\"\r\nZ9-";
  std::mt19937 rng(20240611);
  auto text = [&](size_t maxLength) {
    std::string t;
    // Lengths run from 0 to maxLength, so empty names occur, and the caps keep names under the
    // 31-character limit.
    const size_t n = rng() % (maxLength + 1);
    for (size_t i = 0; i < n; ++i) t.push_back(alphabet[rng() % alphabet.size()]);
    return t;
  };
  const std::string path = dir_.File("random.ini");
  int saved = 0;
  for (int round = 0; round < 300; ++round) {
    IniListInfo* list = nullptr;
    int accepted = 0;
    for (int k = 0; k < 12; ++k) {
      const std::string sec = text(6), item = text(6), value = text(12);
      const int ret = inilib_addItemData(&list, sec.c_str(), item.c_str(), value.data(),
                                         static_cast<uint32_t>(value.size()));
      // This restates the adding rules: a non-empty section without ], CR or LF; a non-empty item
      // without =, CR or LF, not starting with [ or ;; and a value without CR or LF.
      const bool clean = sec.find_first_of("]\r\n") == std::string::npos &&
                         item.find_first_of("=\r\n") == std::string::npos &&
                         value.find_first_of("\r\n") == std::string::npos && !sec.empty() && !item.empty() &&
                         item[0] != '[' && item[0] != ';';
      EXPECT_EQ(ret, clean ? 0 : -1) << "[" << sec << "] " << item << "=" << value;
      accepted += ret == 0;
    }
    // When all twelve adds are refused, no head exists and there is nothing to save.
    if (list == nullptr) continue;
    ASSERT_EQ(Save(list, path), 0);
    ++saved;
    IniListInfo* again = inilib_getIniList(path.c_str(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Render(again), Render(list));
    inilib_freeIniList(again);
    inilib_freeIniList(list);
    EXPECT_GT(accepted, 0);
  }
  EXPECT_GT(saved, 50);  // the alphabet leaves enough clean lists to matter
}

}  // namespace
