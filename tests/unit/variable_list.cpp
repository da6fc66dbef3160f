// Variable definitions, the local list, the published segment image, value
// checks and JSON, without the registry (the segment is laid out in memory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "config/VariableList.h"
#include "orvex/VariableListLib.h"
#include "orvex/inilib.h"

namespace vl = orvex::varlist;

namespace {

// Parses INI text and hands out its sections.
class Ini {
 public:
  // Keeps its own copy of the INI text and parses from that buffer, so the buffer stays alive as
  // long as the parsed list does.
  explicit Ini(std::string text) : text_(std::move(text)) {
    list_ = inilib_getIniListFromMem(text_.data(), nullptr);
  }
  ~Ini() { inilib_freeIniList(list_); }
  // Yields null when parsing produced no list, and null is a section that
  // VariableListLib_ParseVariable refuses.
  SectionList* First() const { return list_ != nullptr ? list_->firstSection : nullptr; }

 private:
  std::string text_;
  IniListInfo* list_;
};

struct Parsed {
  uint32_t type;
  uint32_t elementLength;
  std::vector<std::string> strings;  // VT_STRING / VT_ASSIGN_STRING elements
  std::vector<int32_t> ints;         // VT_ASSIGN_INTEGER elements
};

// Parses the first section into a VariableInfo and copies its elements out so the variable can be
// freed before the test compares them. Stderr is captured around the parse so that refusal tests
// can inspect the error line through err. Returns nullopt exactly when the parser returned null.
std::optional<Parsed> Parse(const std::string& text, std::string* err = nullptr) {
  Ini ini(text);
  testing::internal::CaptureStderr();
  VariableInfo* v = VariableListLib_ParseVariable(ini.First());
  const std::string captured = testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = captured;
  if (v == nullptr) return std::nullopt;
  // The type comes from the parsed variable, not the INI text; a VT_ASSIGN_INTEGER_HEX definition
  // therefore shows up as VT_ASSIGN_INTEGER.
  Parsed p{v->type, v->elementLength, {}, {}};
  // A variable that is only parsed, never registered, carries id 0.
  EXPECT_EQ(v->id, 0u);
  const auto* data = static_cast<const char*>(vl::LocalData(v));
  for (uint32_t i = 0; i < v->elementCount; ++i) {
    // Elements sit back to back at a stride of elementLength. The size_t cast keeps the product
    // from wrapping in 32 bits.
    const char* slot = data + size_t{v->elementLength} * i;
    if (v->type == VT_ASSIGN_INTEGER) {
      int32_t x;
      // memcpy reads the 4-byte integer without assuming that the slot is aligned.
      memcpy(&x, slot, 4);
      p.ints.push_back(x);
    } else {
      // For "abc" under VT_STRING, elementLength is 4 and slot[3] must be the terminator, so no
      // element runs into the next slot.
      EXPECT_EQ(slot[v->elementLength - 1], '\0');  // each element terminated inside its slot
      p.strings.emplace_back(slot);
    }
  }
  VariableListLib_FreeVariable(v);
  return p;
}

// Worked readings. " 7x" gives 7 because parsing stops at the first non-digit. Hex ffffffff keeps
// its bit pattern and so reads as -1. Decimal 99999999999 clamps to INT32_MAX. Under
// VT_ASSIGN_STRING, MaxLength=5 gives a 6-byte slot, and only the ContentN keys that are present
// become elements, in number order.
TEST(ParseVariable, AcceptedDefinitions) {
  struct Case {
    const char* what;
    const char* text;
    uint32_t type;
    uint32_t elementLength;
    std::vector<std::string> strings;
    std::vector<int32_t> ints;
  } cases[] = {
      {"character set", "[Set]\nType=VT_STRING\nContent=abc\n", VT_STRING, 4, {"abc"}, {}},
      {"empty character set", "[Set]\nType=VT_STRING\nContent=\n", VT_STRING, 1, {""}, {}},
      {"decimal list",
       "[L]\nType=VT_ASSIGN_INTEGER\nContent=1,-2,30\n",
       VT_ASSIGN_INTEGER,
       4,
       {},
       {1, -2, 30}},
      {"atoi reading", "[L]\nType=VT_ASSIGN_INTEGER\nContent= 7x,12\n", VT_ASSIGN_INTEGER, 4, {}, {7, 12}},
      {"empty pieces skipped",
       "[L]\nType=VT_ASSIGN_INTEGER\nContent=1,,2,\n",
       VT_ASSIGN_INTEGER,
       4,
       {},
       {1, 2}},
      {"hexadecimal list",
       "[L]\nType=VT_ASSIGN_INTEGER_HEX\nContent=1f,a0\n",
       VT_ASSIGN_INTEGER,
       4,
       {},
       {31, 160}},
      {"hexadecimal all ones",
       "[L]\nType=VT_ASSIGN_INTEGER_HEX\nContent=ffffffff,0x10\n",
       VT_ASSIGN_INTEGER,
       4,
       {},
       {-1, 16}},
      {"decimal clamped",
       "[L]\nType=VT_ASSIGN_INTEGER\nContent=99999999999,-99999999999\n",
       VT_ASSIGN_INTEGER,
       4,
       {},
       {INT32_MAX, INT32_MIN}},
      {"string list with a hole",
       "[S]\nType=VT_ASSIGN_STRING\nCount=3\nMaxLength=5\nContent1=a\nContent3=ccccc\n",
       VT_ASSIGN_STRING,
       6,
       {"a", "ccccc"},
       {}},
      {"string list in number order, first duplicate wins",
       "[S]\nType=VT_ASSIGN_STRING\nCount=3\nMaxLength=3\nContent2=two\nContent1=one\nContent2=xx\n",
       VT_ASSIGN_STRING,
       4,
       {"one", "two"},
       {}},
      {"numbers beyond Count and non-canonical numbers ignored",
       "[S]\nType=VT_ASSIGN_STRING\nCount=2\nMaxLength=4\nContent01=zero\nContent3=c\nContent2=b\nContent+1="
       "p\n",
       VT_ASSIGN_STRING,
       5,
       {"b"},
       {}},
      {"huge Count stays cheap",
       "[S]\nType=VT_ASSIGN_STRING\nCount=2000000000\nMaxLength=2\nContent1999999999=z\n",
       VT_ASSIGN_STRING,
       3,
       {"z"},
       {}},
      {"negative Count gives no strings",
       "[S]\nType=VT_ASSIGN_STRING\nCount=-1\nMaxLength=2\nContent1=z\n",
       VT_ASSIGN_STRING,
       3,
       {},
       {}},
      {"unknown type", "[U]\nType=VT_FOO\nContent=1\n", VT_NONE, 0, {}, {}},
  };
  // Each case must parse; an unknown type still yields a variable, typed VT_NONE with length 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = Parse(c.text);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->type, c.type);
    EXPECT_EQ(p->elementLength, c.elementLength);
    EXPECT_EQ(p->strings, c.strings);
    EXPECT_EQ(p->ints, c.ints);
  }
}

// An empty message means only the refusal itself is checked. Otherwise the error line must carry
// both the function name and the "|Error]" tag in front of the text.
TEST(ParseVariable, RefusedDefinitionsNameTheirFault) {
  struct Case {
    const char* text;
    const char* message;  // expected in the error line, or "" for none
  } cases[] = {
      {"[Nameless]\nContent=abc\n", "[Nameless] \"Type\" Not Found...\n"},
      {"[Set]\nType=VT_STRING\n", "[Set] \"Content\" Not Found...\n"},
      {"[L]\nType=VT_ASSIGN_INTEGER\n", "[L] \"Content\" Not Found...\n"},
      {"[H]\nType=VT_ASSIGN_INTEGER_HEX\n", "[H] \"Content\" Not Found...\n"},
      {"[S]\nType=VT_ASSIGN_STRING\nMaxLength=4\n", "[S] \"Count\" Not Found...\n"},
      {"[S]\nType=VT_ASSIGN_STRING\nCount=4\n", "[S] \"MaxLength\" Not Found...\n"},
      {"[S]\nType=VT_ASSIGN_STRING\nCount=1\nMaxLength=-1\n", "[S] \"MaxLength\" Invalid...\n"},
      {"[S]\nType=VT_ASSIGN_STRING\nCount=1\nMaxLength=99999999\n", "[S] \"MaxLength\" Invalid...\n"},
      // One character longer than MaxLength fails the whole variable.
      {"[S]\nType=VT_ASSIGN_STRING\nCount=2\nMaxLength=3\nContent1=abc\nContent2=abcd\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string err;
    EXPECT_FALSE(Parse(c.text, &err).has_value());
    if (*c.message != '\0') {
      EXPECT_NE(err.find("|VariableListLib_ParseVariable|"), std::string::npos) << err;
      EXPECT_NE(err.find(std::string("|Error]") + c.message), std::string::npos) << err;
    }
  }
  // A null section is refused without touching anything else.
  EXPECT_EQ(VariableListLib_ParseVariable(nullptr), nullptr);
}

// The local list: registrations in order, duplicates refused.
class LocalList : public testing::Test {
 protected:
  // Resetting both before and after each test means every test starts from an empty list and
  // leaves none behind for the tests that follow.
  void SetUp() override { vl::ResetLocal(); }
  void TearDown() override { vl::ResetLocal(); }
};

// RegisterCharacterSets appends 16 VT_STRING variables in the order of kCharacterSets. Each holds
// one element whose length counts the terminator.
TEST_F(LocalList, CharacterSetsFirstInOrderAndDuplicatesRefused) {
  vl::RegisterCharacterSets();
  ASSERT_EQ(vl::LocalCount(), 16u);
  for (uint32_t i = 0; i < 16; ++i) {
    const VariableInfo* v = vl::LocalAt(i);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->name, vl::kCharacterSets[i].name);
    EXPECT_EQ(v->type, static_cast<uint32_t>(VT_STRING));
    EXPECT_EQ(v->elementCount, 1u);
    EXPECT_EQ(v->elementLength, strlen(vl::kCharacterSets[i].text) + 1);
    EXPECT_STREQ(static_cast<const char*>(vl::LocalData(v)), vl::kCharacterSets[i].text);
  }
  EXPECT_STREQ(vl::LocalAt(0)->name, "BasicString");
  EXPECT_STREQ(vl::LocalAt(15)->name, "OnvifTokenString");
  // An index at or past LocalCount yields null, not a stale record.
  EXPECT_EQ(vl::LocalAt(16), nullptr);

  testing::internal::CaptureStderr();
  // A name that is already registered is refused with -1 and an error line, and the count stays at
  // 16.
  EXPECT_EQ(VariableListLib_InsertVariable("HexString", VT_STRING, 2, 1, "a"), -1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("|Error]HexString already Exist....\n"), std::string::npos) << err;
  EXPECT_EQ(vl::LocalCount(), 16u);
  // A nonzero count with null data is refused, while a zero count needs no data and is accepted.
  EXPECT_EQ(VariableListLib_InsertVariable("Missing", VT_ASSIGN_INTEGER, 4, 2, nullptr), -1);
  EXPECT_EQ(VariableListLib_InsertVariable("Empty", VT_ASSIGN_INTEGER, 4, 0, nullptr), 0);
}

// Publishes the local list into a memory image as the builder would.
std::vector<unsigned char> Publish() {
  // The image is pre-filled with 0xEE so that any byte WriteLocalSegment leaves unwritten shows
  // up; the zero padding checked later depends on this. A size of 0 skips the write and returns an
  // empty image.
  const uint32_t size = vl::LocalSegmentSize();
  std::vector<unsigned char> image(size, 0xEE);
  if (size > 0) vl::WriteLocalSegment(image.data(), size);
  return image;
}

// Reads a native-order 32-bit value at any offset, aligned or not.
uint32_t U32(const std::vector<unsigned char>& b, size_t off) {
  uint32_t v;
  memcpy(&v, b.data() + off, 4);
  return v;
}

// Layout under test: a 4-byte record count, then 84-byte records (a 64-byte name, then id, type,
// length, count and data offset at bytes 64 to 80), then data blocks padded to multiples of 4.
// Here that is 4 + 252 + 8 + 12 = 276 bytes.
TEST_F(LocalList, SegmentImageHasIdsOffsetsAndPadding) {
  const char five[5] = {'a', 'b', 'c', 'd', '\0'};
  ASSERT_EQ(VariableListLib_InsertVariable("Five", VT_STRING, 5, 1, five), 0);
  const int32_t ints[3] = {7, -8, 9};
  ASSERT_EQ(VariableListLib_InsertVariable("Ints", VT_ASSIGN_INTEGER, 4, 3, ints), 0);
  ASSERT_EQ(VariableListLib_InsertVariable("Nothing", VT_ASSIGN_STRING, 8, 0, nullptr), 0);

  const auto image = Publish();
  ASSERT_EQ(image.size(), 4u + 3 * 84 + 8 + 12);
  EXPECT_EQ(U32(image, 0), 3u);
  // Data offsets are absolute from the start of the segment. Five sits at 256, Ints at 264 after
  // Five's 8 padded bytes, and Nothing at 276, the end of the image, because it holds no bytes.
  const uint32_t dataStart = 4 + 3 * 84;
  struct Want {
    const char* name;
    uint32_t id, type, length, count, offset;
  } want[] = {{"Five", 13398, VT_STRING, 5, 1, dataStart},
              {"Ints", 13399, VT_ASSIGN_INTEGER, 4, 3, dataStart + 8},
              {"Nothing", 13400, VT_ASSIGN_STRING, 8, 0, dataStart + 20}};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(want[i].name);
    const size_t rec = 4 + 84 * i;
    EXPECT_STREQ(reinterpret_cast<const char*>(image.data() + rec), want[i].name);
    EXPECT_EQ(U32(image, rec + 64), want[i].id);
    EXPECT_EQ(U32(image, rec + 68), want[i].type);
    EXPECT_EQ(U32(image, rec + 72), want[i].length);
    EXPECT_EQ(U32(image, rec + 76), want[i].count);
    EXPECT_EQ(U32(image, rec + 80), want[i].offset);
  }
  // The 5-byte block occupies 8 bytes, padded with zeros.
  EXPECT_EQ(memcmp(image.data() + dataStart, "abcd\0\0\0\0", 8), 0);
  // The second integer lies 4 bytes past the start of Ints, at dataStart + 12.
  EXPECT_EQ(static_cast<int32_t>(U32(image, dataStart + 12)), -8);

  // Lookups in the image by index, name and id.
  VariableInfo out;
  vl::Key byName;
  byName.name = "Ints";
  ASSERT_TRUE(vl::FindInSegment(image.data(), static_cast<uint32_t>(image.size()), byName, out));
  EXPECT_EQ(out.id, 13399u);
  // SegmentData turns the record's offset into a pointer inside the image.
  const void* data = vl::SegmentData(image.data(), static_cast<uint32_t>(image.size()), out);
  ASSERT_EQ(data, image.data() + dataStart + 8);
  vl::Key byId;
  byId.byId = true;
  byId.id = 13400;
  ASSERT_TRUE(vl::FindInSegment(image.data(), static_cast<uint32_t>(image.size()), byId, out));
  EXPECT_STREQ(out.name, "Nothing");
  vl::Key byIndex;
  // There are three records, so index 3 is one past the end.
  byIndex.index = 3;
  EXPECT_FALSE(vl::FindInSegment(image.data(), static_cast<uint32_t>(image.size()), byIndex, out));
  byId.id = 13401;
  EXPECT_FALSE(vl::FindInSegment(image.data(), static_cast<uint32_t>(image.size()), byId, out));
  vl::Key prefix;
  // Names must match whole; "Int" does not find "Ints".
  prefix.name = "Int";
  EXPECT_FALSE(vl::FindInSegment(image.data(), static_cast<uint32_t>(image.size()), prefix, out));

  // A record claiming more records or data than the segment holds is bounded.
  auto broken = image;
  const uint32_t huge = 1000;
  memcpy(broken.data(), &huge, 4);
  byIndex.index = 3;
  EXPECT_FALSE(vl::FindInSegment(broken.data(), static_cast<uint32_t>(broken.size()), byIndex, out));
  // Data claiming 12 bytes from 4 bytes before the end would run past the image, so no pointer is
  // returned.
  out.data = static_cast<uint32_t>(broken.size()) - 4;
  out.elementLength = 4;
  out.elementCount = 3;
  EXPECT_EQ(vl::SegmentData(broken.data(), static_cast<uint32_t>(broken.size()), out), nullptr);
}

// A variable with zero elements contributes no data. When every variable is empty, nothing is
// published, not even the count header.
TEST_F(LocalList, NothingToPublishWhenAllDataIsEmpty) {
  ASSERT_EQ(VariableListLib_InsertVariable("Empty", VT_ASSIGN_INTEGER, 4, 0, nullptr), 0);
  EXPECT_EQ(vl::LocalSegmentSize(), 0u);
}

// A variable with its data, for the checks and JSON.
struct Var {
  VariableInfo info{};
  std::vector<char> data;
  orvex::config::VariableRef Ref() const { return {info, data.data()}; }
};

// A one-element character set whose length includes the terminator.
Var Text(const char* text) {
  Var v;
  v.info.id = 1;
  v.info.type = VT_STRING;
  v.info.elementCount = 1;
  v.info.elementLength = static_cast<uint32_t>(strlen(text) + 1);
  v.data.assign(text, text + strlen(text) + 1);
  return v;
}

// Each string gets a zero-filled slot of width bytes, so a string shorter than width is terminated
// by the fill.
Var Strings(std::vector<std::string> strings, uint32_t width) {
  Var v;
  v.info.id = 1;
  v.info.type = VT_ASSIGN_STRING;
  v.info.elementLength = width;
  v.info.elementCount = static_cast<uint32_t>(strings.size());
  v.data.assign(size_t{width} * strings.size(), '\0');
  for (size_t i = 0; i < strings.size(); ++i)
    memcpy(v.data.data() + width * i, strings[i].data(), strings[i].size());
  return v;
}

// The copy is guarded because an empty vector gives no bytes to copy.
Var Ints(std::vector<int32_t> ints) {
  Var v;
  v.info.id = 1;
  v.info.type = VT_ASSIGN_INTEGER;
  v.info.elementLength = 4;
  v.info.elementCount = static_cast<uint32_t>(ints.size());
  v.data.resize(4 * ints.size());
  if (!ints.empty()) memcpy(v.data.data(), ints.data(), v.data.size());
  return v;
}

// CheckAgainst returns 0 or -1. For character sets, every character of the text must appear in v1
// or in the optional v2, so empty text passes. For string lists, the text must equal a whole
// element, case included.
TEST(CheckAgainst, CharacterSetsListsAndIntegers) {
  const Var digits = Text("0123456789");
  const Var extra = Text("._-");
  const Var names = Strings({"on", "off", "auto"}, 5);
  const Var ints = Ints({1, 5, -3});
  const auto d = digits.Ref(), x = extra.Ref(), n = names.Ref(), i = ints.Ref();
  struct Case {
    const char* what;
    const orvex::config::VariableRef* v1;
    const orvex::config::VariableRef* v2;
    const char* text;
    int expected;
  } cases[] = {
      {"digits only", &d, nullptr, "2024", 0},
      {"letter refused", &d, nullptr, "20a4", -1},
      {"second set adds characters", &d, &x, "1.2-3", 0},
      {"outside both sets", &d, &x, "1/2", -1},
      {"empty text passes a set", &d, nullptr, "", 0},
      {"list member", &n, nullptr, "auto", 0},
      {"prefix of a member refused", &n, nullptr, "au", -1},
      {"longer than a member refused", &n, nullptr, "autox", -1},
      {"not a member", &n, nullptr, "ON", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vl::CheckAgainst(*c.v1, c.v2, c.text), c.expected);
  }
  // For an integer variable, the third argument points at an int32 rather than at text, and the
  // value must be one of the listed elements.
  for (const auto& [value, expected] : std::vector<std::pair<int32_t, int>>{{5, 0}, {-3, 0}, {4, -1}}) {
    EXPECT_EQ(vl::CheckAgainst(i, nullptr, &value), expected) << value;
  }
  // A coordinate (or any other) variable does not restrict the value.
  Var pairs = Ints({0, 10});
  pairs.info.type = VT_COORDINATE;
  EXPECT_EQ(vl::CheckAgainst(pairs.Ref(), nullptr, "anything"), 0);
  // Null text is refused even against a character set.
  EXPECT_EQ(vl::CheckAgainst(d, nullptr, nullptr), -1);
}

// AppendJson extends the malloc-family string at *text, so the caller releases it with free. It is
// expected to return 0 even for a type it cannot render.
std::string Json(const Var& v, std::string* err = nullptr) {
  char* text = nullptr;
  testing::internal::CaptureStderr();
  EXPECT_EQ(vl::AppendJson(v.info, v.data.data(), &text), 0);
  const std::string captured = testing::internal::GetCapturedStderr();
  if (err != nullptr) *err = captured;
  std::string s = text != nullptr ? text : "";
  free(text);
  return s;
}

TEST(Json, EachTypeAsLiteralLines) {
  // Elements follow "[\n" and are joined by ", "; an empty list gives "[\n]".
  EXPECT_EQ(Json(Ints({1, 2})), "{\n\"type\":\"VT_ASSIGN_INTEGER\",\n\"arg\":[\n1, 2]\n}\n");
  EXPECT_EQ(Json(Ints({})), "{\n\"type\":\"VT_ASSIGN_INTEGER\",\n\"arg\":[\n]\n}\n");
  EXPECT_EQ(Json(Strings({"a", "bc"}, 3)),
            "{\n\"type\":\"VT_ASSIGN_STRING\",\n\"arg\":[\n\"a\", \"bc\"]\n}\n");
  // Character sets are not escaped.
  EXPECT_EQ(Json(Text("\"_.@-")), "{\n\"type\":\"VT_STRING\",\n\"arg\":[\n\"\"_.@-\"]\n}\n");
  Var coord = Ints({0, 1});
  coord.info.type = VT_COORDINATE;
  std::string err;
  // An unsupported type yields an empty object, and stderr names the type by its number.
  EXPECT_EQ(Json(coord, &err), "{\n}\n");
  EXPECT_NE(err.find("|Error]VariableType=21 NotSupport\n"), std::string::npos) << err;

  // Appends to what the string already holds.
  char* text = strdup("X");
  const Var one = Ints({3});
  vl::AppendJson(one.info, one.data.data(), &text);
  EXPECT_STREQ(text, "X{\n\"type\":\"VT_ASSIGN_INTEGER\",\n\"arg\":[\n3]\n}\n");
  free(text);
}

// Each VT_COORDINATE element is 8 bytes, two int32 values printed as one "Axis i = (a, b)" pair:
// {0, 10, -5, 5} gives two axes.
TEST(Dump, ArrayFormsAndCoordinates) {
  Var coord = Ints({0, 10, -5, 5});
  coord.info.type = VT_COORDINATE;
  coord.info.elementLength = 8;
  coord.info.elementCount = 2;
  strcpy(coord.info.name, "Area");
  coord.info.id = 13400;
  testing::internal::CaptureStdout();
  vl::DumpOne(coord.info, coord.data.data());
  const std::string out = testing::internal::GetCapturedStdout();
  // Only the leading name, the id field and the fixed tail are pinned, so the rest of the line may
  // vary.
  EXPECT_EQ(out.substr(0, out.find(' ')), "Name=Area");
  EXPECT_NE(out.find(" ID=13400 "), std::string::npos);
  const std::string tail =
      "\tElementLength=8\n\tElementCount=2\n\tVariableType=VT_COORDINATE\tContent:\n\t"
      "Axis 0 = (0, 10)Axis 1 = (-5, 5)\n";
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

}  // namespace
