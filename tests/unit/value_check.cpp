// Value checks of every value type against hand-built item definitions and an
// in-memory variable list.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/ValueCheck.h"
#include "support/FakeVariables.h"

namespace {

using orvex::config::AppendValueTypeRange;
using orvex::config::CheckValue;
using orvex::config::IniElementMaxLength;
using orvex::testing::FakeVariables;
using ::testing::HasSubstr;

// Builds a definition named "item" whose four params mean different things per type: a minimum and
// maximum for numbers and lengths, list or character-set ids for strings, a list flag for e-mail.
// An allowEmpty of 1 turns on the empty-value rule.
ConfigItemDef Def(int type, int32_t p0 = 0, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0,
                  int allowEmpty = 0) {
  ConfigItemDef d{};
  strcpy(d.name, "item");
  d.valueType = static_cast<uint16_t>(type);
  d.params[0] = p0;
  d.params[1] = p1;
  d.params[2] = p2;
  d.params[3] = p3;
  d.allowEmpty = static_cast<uint16_t>(allowEmpty);
  return d;
}

// One value to check and the code CheckValue should return for it; 0 means accepted.
struct Case {
  const char* value;
  int expected;
};

// Fixture with a FakeVariables store holding the built-in character sets plus named string,
// integer and pair lists; the ids the Add and Id calls return go into definition params.
class ValueCheckTest : public ::testing::Test {
 protected:
  ValueCheckTest() {
    // The built-in sets are added first so that Id can find BasicString and ExtraBasicString by
    // name.
    vars.AddBuiltinSets();
    basic = vars.Id("BasicString");
    extraBasic = vars.Id("ExtraBasicString");
    colors = vars.AddStrings("Colors", {"red", "green", "conf"});
    // The labels hold raw double quotes, which the "argstr" part of TypeRangeJson shows unchanged.
    labels = vars.AddStrings("ColorLabels", {"Red \"R\"", "Green"});
    // Rates mixes a negative value, zero and positives so that membership is tested by number,
    // including "-0" matching 0.
    rates = vars.AddInts("Rates", {-5, 0, 25, 30});
    // Bits lists the bit values 1 and 2; BitsWithZero adds 0 as a member to show how that changes
    // the group check.
    bits = vars.AddInts("Bits", {1, 2});
    bitsWithZero = vars.AddInts("BitsWithZero", {0, 1});
    // Area holds the x range 0..100 and then the y range -50..50 used by coordinates.
    area = vars.AddPairs("Area", {{0, 100}, {-50, 50}});
  }

  // Runs every case against one definition; the message names the value.
  void Expect(const ConfigItemDef& def, std::initializer_list<Case> cases, const char* current = nullptr) {
    // current is passed through unchanged; only the local-port checks here set it, to the item's
    // present value.
    for (const Case& c : cases) {
      EXPECT_EQ(CheckValue(def, c.value, current, vars), c.expected)
          << "type " << def.valueType << " value [" << c.value << "]";
    }
  }

  FakeVariables vars;
  // All ids start at 0 and are filled in by the constructor.
  uint32_t basic = 0, extraBasic = 0, colors = 0, labels = 0, rates = 0, bits = 0, bitsWithZero = 0, area = 0;
  // Used as a list or set id wherever the tests expect the lookup to fail.
  static constexpr int32_t kMissing = 99999;
};

TEST_F(ValueCheckTest, NoneAcceptsAnythingAndUnknownTypesAreReported) {
  // VT_NONE accepts anything, even a byte outside ASCII; 31 and 0xFFFF are type numbers the
  // checker does not know, so they return kUnknownValueType.
  Expect(Def(VT_NONE), {{"", 0}, {"  anything \t", 0}, {"\xff", 0}});
  Expect(Def(31), {{"1", orvex::config::kUnknownValueType}});
  Expect(Def(0xFFFF), {{"", orvex::config::kUnknownValueType}});
}

TEST_F(ValueCheckTest, Boolean) {
  // Only "0" or "1" pass once surrounding spaces are trimmed; a tab is not trimmed, so "\t1" is
  // refused, and a blank value gives -12 rather than the boolean's own code.
  Expect(Def(VT_BOOLEAN), {{"0", 0},
                           {"1", 0},
                           {" 1 ", 0},
                           {"01", -19},
                           {"2", -19},
                           {"true", -19},
                           {"", -12},
                           {"   ", -12},
                           {"\t1", -19}});
  // With allowEmpty, empty and space-only values pass.
  Expect(Def(VT_BOOLEAN, 0, 0, 0, 0, 1), {{"", 0}, {"  ", 0}});
}

TEST_F(ValueCheckTest, SignedInteger) {
  // The range -10..10 is inclusive. Leading zeros and a plus sign are refused, while "-0" reads as
  // 0. "4294967297" is 2^32 + 1, which would wrap to 1 in 32 bits, yet it is refused.
  Expect(Def(VT_INTEGER, -10, 10), {{"-0", 0},
                                    {"0", 0},
                                    {"10", 0},
                                    {"-10", 0},
                                    {" 5 ", 0},
                                    {"010", -18},
                                    {"11", -18},
                                    {"-11", -18},
                                    {"-01", -18},
                                    {"+5", -18},
                                    {"-", -18},
                                    {"5a", -18},
                                    {"5 5", -18},
                                    {"\t5", -18},
                                    {"1.0", -18},
                                    {"", -12},
                                    {"4294967297", -18},
                                    {"-4294967296", -18}});
  // With allowEmpty, empty and all-space values pass.
  Expect(Def(VT_INTEGER, -10, 10, 0, 0, 1), {{"", 0}, {"   ", 0}});
  // Numbers beyond 32 bits are out of any range, never wrapped into it.
  Expect(Def(VT_INTEGER, INT32_MIN, INT32_MAX),
         {{"2147483647", 0}, {"-2147483648", 0}, {"2147483648", -18}, {"99999999999999999999999", -18}});
}

TEST_F(ValueCheckTest, StringLengthAndCharacterSets) {
  // Length must be 2..5 and every character must come from BasicString. Too short or too long
  // gives -20 and a foreign character -21; the trailing blank in "ab " counts as a character and
  // fails the set.
  const ConfigItemDef withSet = Def(VT_STRING, 2, 5, static_cast<int32_t>(basic));
  Expect(withSet,
         {{"ab", 0}, {"abcde", 0}, {"a", -20}, {"abcdef", -20}, {"a-b", -21}, {"ab ", -21}, {"", -20}});
  // Blanks are characters of these types: not trimmed.
  Expect(Def(VT_STRING, 2, 5, static_cast<int32_t>(basic), static_cast<int32_t>(extraBasic)),
         {{" ab ", 0}, {"a-b", 0}, {"a\"b", -21}});
  // With a minimum of 0, the empty string passes the length rule.
  Expect(Def(VT_STRING, 0, 5, static_cast<int32_t>(basic)), {{"", 0}});
  // allowEmpty lets the empty string through even though the minimum is 2.
  Expect(Def(VT_STRING, 2, 5, static_cast<int32_t>(basic), 0, 1), {{"", 0}});
  // The set may sit in params[3] alone, with params[2] left at 0.
  Expect(Def(VT_STRING, 0, 5, 0, static_cast<int32_t>(basic)), {{"abc", 0}, {"a.c", -21}});
  // With no set at all, any byte passes: tab, control and high bytes alike.
  Expect(Def(VT_STRING, 1, 10), {{"\t \x01\xff", 0}});
  // A set id without a list gives -23, whether it sits in the first set slot or the second.
  Expect(Def(VT_STRING, 1, 10, kMissing), {{"abc", -23}});
  Expect(Def(VT_STRING, 1, 10, static_cast<int32_t>(basic), kMissing), {{"abc", -23}});
  // VT_PASSWORD follows the same length and set rules as VT_STRING.
  Expect(Def(VT_PASSWORD, 2, 5, static_cast<int32_t>(basic)), {{"ab", 0}, {"a", -20}, {"a!", -21}});
  Expect(Def(VT_PASSWORD, 1, 10, kMissing), {{"abc", -23}});
  // VT_LOCAL_PASSWORD reports a bad character and a missing set both as -39, but keeps -20 for the
  // length.
  Expect(Def(VT_LOCAL_PASSWORD, 2, 5, static_cast<int32_t>(basic)),
         {{"ab", 0}, {"a", -20}, {"abcdef", -20}, {"a!", -39}});
  Expect(Def(VT_LOCAL_PASSWORD, 1, 10, kMissing), {{"abc", -39}});
}

// A value is measured in full, so the 104-byte one fails against a limit of 103 and passes against
// 200.
TEST_F(ValueCheckTest, LongValuesAreMeasuredNotCut) {
  const std::string v103(103, 'a'), v104(104, 'a');
  Expect(Def(VT_STRING, 0, 103, static_cast<int32_t>(basic)), {{v103.c_str(), 0}, {v104.c_str(), -20}});
  Expect(Def(VT_STRING, 0, 200, static_cast<int32_t>(basic)), {{v104.c_str(), 0}});
  Expect(Def(VT_UTF8, 0, 103, static_cast<int32_t>(basic)), {{v103.c_str(), 0}, {v104.c_str(), -20}});
  // 60 + 1 + 43 = 104 characters, one over the limit of 103 used next and exactly at the 104 after
  // it.
  const std::string host = std::string(60, 'h') + "." + std::string(43, 'k');  // 104 characters
  Expect(Def(VT_HOSTURL, 0, 103), {{host.c_str(), -35}});
  Expect(Def(VT_HOSTURL, 0, 104), {{host.c_str(), 0}});
  // A 104-byte value is refused as an IPv4 address.
  Expect(Def(VT_IP), {{v104.c_str(), -22}});
  // 104 ones go far beyond 32 bits and are refused for the range 0..10.
  Expect(Def(VT_INTEGER, 0, 10), {{std::string(104, '1').c_str(), -18}});
}

TEST_F(ValueCheckTest, UnicastAddress) {
  Expect(Def(VT_IP), {{"192.168.1.1", 0},
                      {" 10.0.0.1 ", 0},
                      {"224.0.0.5", 0},
                      {"224.0.0.255", 0},
                      {"0.0.0.0", -22},
                      {"255.255.255.255", -22},
                      {"239.1.1.1", -22},
                      {"224.0.1.0", -22},
                      {"1.2.3", -22},
                      {"1.2.3.256", -22},
                      {"host", -22},
                      {"", -22}});
  Expect(Def(VT_IP, 0, 0, 0, 0, 1), {{"", 0}, {"0.0.0.0", -22}});
}

TEST_F(ValueCheckTest, MulticastAddress) {
  Expect(Def(VT_MULTICAST_IP), {{"224.0.1.0", 0},
                                {"239.255.255.255", 0},
                                {" 232.1.2.3 ", 0},
                                {"224.0.0.255", -31},
                                {"240.0.0.0", -31},
                                {"192.168.1.1", -31},
                                {"x", -31}});
  // allowEmpty does not help this type: empty still gives -31.
  Expect(Def(VT_MULTICAST_IP, 0, 0, 0, 0, 1), {{"", -31}});
}

TEST_F(ValueCheckTest, Netmask) {
  Expect(Def(VT_NETMASK_IP), {{"255.255.255.0", 0},
                              {"0.0.0.0", 0},
                              {"255.255.255.255", 0},
                              {"128.0.0.0", 0},
                              {"255.255.255.254", 0},
                              {"255.0.255.0", -22},
                              {"0.0.0.1", -22},
                              {"255.255.255.1", -22},
                              {"mask", -22},
                              {"", -22}});
  Expect(Def(VT_NETMASK_IP, 0, 0, 0, 0, 1), {{"", 0}});
}

TEST_F(ValueCheckTest, AssignedStringsAndIntegers) {
  // An assigned string must match a list member exactly after trimming; a different case, a prefix
  // or a longer word all give -23.
  Expect(Def(VT_ASSIGN_STRING, static_cast<int32_t>(colors)),
         {{"red", 0}, {" green ", 0}, {"Red", -23}, {"re", -23}, {"redd", -23}, {"", -23}});
  Expect(Def(VT_ASSIGN_STRING, static_cast<int32_t>(colors), 0, 0, 0, 1), {{"", 0}});
  // A list id with no list also gives -23, the same code as a non-member.
  Expect(Def(VT_ASSIGN_STRING, kMissing), {{"red", -23}});

  // Values are compared to Rates as numbers, so "-0" matches 0; "025" and 2^32 + 25, which would
  // wrap to 25, are refused with -24.
  Expect(Def(VT_ASSIGN_INTEGER, static_cast<int32_t>(rates)), {{"25", 0},
                                                               {"-5", 0},
                                                               {"0", 0},
                                                               {"-0", 0},
                                                               {" 30 ", 0},
                                                               {"26", -24},
                                                               {"025", -24},
                                                               {"x", -24},
                                                               {"", -24},
                                                               {"4294967321", -24} /* 2^32 + 25 */});
  // With allowEmpty and a list present, empty passes.
  Expect(Def(VT_ASSIGN_INTEGER, static_cast<int32_t>(rates), 0, 0, 0, 1), {{"", 0}});
  // The list is fetched before the value is looked at.
  Expect(Def(VT_ASSIGN_INTEGER, kMissing, 0, 0, 0, 1), {{"", -23}, {"25", -23}});
}

TEST_F(ValueCheckTest, TwentyFourHourTime) {
  // The form is exactly two digits, a colon and two digits, with hour 0..23 and minute 0..59; only
  // surrounding blanks are allowed.
  Expect(Def(VT_TIME_HM_24), {{"07:05", 0},
                              {"00:00", 0},
                              {"23:59", 0},
                              {" 07:05 ", 0},
                              {"7:05", -25},
                              {"07:5", -25},
                              {"24:00", -25},
                              {"12:60", -25},
                              {"0705", -25},
                              {"07:05x", -25},
                              {"07-05", -25}});
  // allowEmpty does not apply to this type: empty gives -25.
  Expect(Def(VT_TIME_HM_24, 0, 0, 0, 0, 1), {{"", -25}});
}

TEST_F(ValueCheckTest, TimeOfDay) {
  // Fields need not have two digits ("12:5:7" passes) but each is range-checked; 2^32 in the
  // seconds field is refused rather than wrapped to 0.
  const std::initializer_list<Case> common = {
      {"0:0:0", 0},      {"23:59:59", 0},   {"12:5:7", 0},     {" 12:00:00 ", 0},
      {"24:00:00", -25}, {"12:60:00", -25}, {"12:00:60", -25}, {"-1:00:00", -25},
      {"12:00", -25},    {"12-00-00", -25}, {"x", -25},        {"12:00:4294967296", -25}};
  // VT_TIME and VT_REAL_TIME share this syntax; they differ only on empty with allowEmpty, where
  // VT_REAL_TIME still refuses.
  Expect(Def(VT_TIME), common);
  Expect(Def(VT_REAL_TIME), common);
  Expect(Def(VT_TIME), {{"", -25}});
  Expect(Def(VT_TIME, 0, 0, 0, 0, 1), {{"", 0}});
  Expect(Def(VT_REAL_TIME, 0, 0, 0, 0, 1), {{"", -25}});
}

TEST_F(ValueCheckTest, CalendarDate) {
  // The cases put the year bounds at 1998 and 2064. Feb 29 passes in 2000, 2020 and 2064 but fails
  // in 2019. Months run 1..12, days up to the month's length (April 31 fails), and only '/'
  // separates the fields.
  const std::initializer_list<Case> common = {
      {"2000/2/29", 0},    {"2064/2/29", 0},    {"2020/2/29", 0},  {"2019/2/29", -29}, {"2100/2/29", -29},
      {"1998/1/1", 0},     {"1997/12/31", -29}, {"2065/1/1", -29}, {"2020/4/31", -29}, {"2020/4/30", 0},
      {"2020/12/31", 0},   {"2020/13/1", -29},  {"2020/0/1", -29}, {"2020/1/0", -29},  {"2020/1/32", -29},
      {" 2020/01/05 ", 0}, {"2020-1-1", -29},   {"2020/1", -29},   {"", -29}};
  Expect(Def(VT_REAL_DATE), common);
  Expect(Def(VT_DATE), common);
  // Empty passes with allowEmpty for VT_DATE only; VT_REAL_DATE keeps -29.
  Expect(Def(VT_DATE, 0, 0, 0, 0, 1), {{"", 0}});
  Expect(Def(VT_REAL_DATE, 0, 0, 0, 0, 1), {{"", -29}});
}

// A VT_REAL_DATE check writes a stderr line starting "[ShmFunc|" that names the failing part, or
// says "Date is valid.", and none of these lines is marked "|Error]".
TEST_F(ValueCheckTest, DateMessages) {
  const struct {
    const char* value;
    const char* message;
  } cases[] = {{"1997/1/1", "]Year is invalid.\n"},
               {"2000/13/1", "]Month is invalid.\n"},
               {"2020/4/31", "]Date is invalid.\n"},
               {"2000/2/29", "]Date is valid.\n"}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    CheckValue(Def(VT_REAL_DATE), c.value, nullptr, vars);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(c.message)) << c.value;
    EXPECT_THAT(err, ::testing::StartsWith("[ShmFunc|")) << c.value;
    EXPECT_THAT(err, ::testing::Not(HasSubstr("|Error]"))) << c.value;
  }
}

TEST_F(ValueCheckTest, Hexadecimal) {
  // Hex digits may be either case, with no "0x" and no sign, and the value is compared with
  // 0..255; "100" is 256, one over. Empty gives the length code -20.
  Expect(Def(VT_STRING_HEX, 0, 255), {{"ff", 0},
                                      {"FF", 0},
                                      {"0", 0},
                                      {"00ff", 0},
                                      {" a0 ", 0},
                                      {"100", -30},
                                      {"fg", -30},
                                      {"0x10", -30},
                                      {"-1", -30},
                                      {"", -20}});
  Expect(Def(VT_STRING_HEX, 0, 255, 0, 0, 1), {{"", 0}});
  // Compared as signed 32-bit numbers; wider numbers are refused.
  Expect(Def(VT_STRING_HEX, -1, 0), {{"FFFFFFFF", 0}, {"0", 0}, {"1", -30}, {"1FFFFFFFF", -30}});
}

TEST_F(ValueCheckTest, Fraction) {
  // Digits with an optional point, compared with 0..10 inclusive; an exponent, a plus sign, a
  // comma or a value below the minimum such as "-0.5" gives -36.
  Expect(Def(VT_FLOAT, 0, 10), {{"0.5", 0},
                                {"10", 0},
                                {"0", 0},
                                {" 2.5 ", 0},
                                {"1.2.3", 0},
                                {"5.", 0},
                                {"0.", -36},
                                {".5", -36},
                                {"-", -36},
                                {"10.5", -36},
                                {"1e1", -36},
                                {"+1", -36},
                                {"1,5", -36},
                                {"-0.5", -36},
                                {"", -12}});
  // With a negative minimum, "-5" and "-1.5" pass and "-5.1" falls just below the range.
  Expect(Def(VT_FLOAT, -5, 5), {{"-1.5", 0}, {"-5", 0}, {"-5.1", -36}, {"--1", -36}, {"-0.", 0}});
  Expect(Def(VT_FLOAT, 0, 10, 0, 0, 1), {{"", 0}});
}

TEST_F(ValueCheckTest, EmailAddresses) {
  // params[2] 0 allows a single address and 1 a semicolon-separated list; params[0] and params[1]
  // bound the length of the whole value.
  const ConfigItemDef single = Def(VT_EMAIL_STRING, 1, 64, 0);
  const ConfigItemDef list = Def(VT_EMAIL_STRING, 1, 127, 1);
  // The local part allows letters, digits, dot, underscore and hyphen; the domain may be a dotted
  // hostname or a unicast IPv4 address. The last case is 60 + 6 = 66 characters, over 64, so it
  // gives -20.
  Expect(single, {{"john.doe_1-x@mail.example.com", 0},
                  {" a@b.com ", 0},
                  {"a@1.2.3.4", 0},
                  {"a@b.com;c@d.com", -33},
                  {"@b.com", -33},
                  {"a@", -33},
                  {"ab.com", -33},
                  {"a b@c.com", -33},
                  {"a+b@c.com", -33},
                  {"a@b..com", -33},
                  {"a@b.com.", -33},
                  {"a@-b.com", -33},
                  {"a@b_c.com", -33},
                  {"a@b@c.com", -33},
                  {"a@0.0.0.0", -33},
                  {"a@239.1.1.1", -33},
                  {"", -20},
                  {(std::string(60, 'a') + "@b.com").c_str(), -20}});
  // In a list, empty entries and blanks around entries are skipped, so ";" alone passes, but each
  // non-empty entry must be a full address.
  Expect(list, {{"a@b.com;c@d.com", 0},
                {"a@b.com;;c@d.com", 0},
                {"a@b.com; ", 0},
                {" a@b.com ; c@d.com ", 0},
                {";", 0},
                {"a@b.com;c@", -33},
                {"a@b.com;x", -33}});
  // A minimum of 0 lets the empty string pass without allowEmpty.
  Expect(Def(VT_EMAIL_STRING, 0, 64), {{"", 0}});
  Expect(Def(VT_EMAIL_STRING, 1, 64, 0, 0, 1), {{"", 0}});
  // With a store lacking the built-in sets, even a valid address gives -23.
  FakeVariables empty;
  EXPECT_EQ(CheckValue(single, "a@b.com", nullptr, empty), -23);
}

TEST_F(ValueCheckTest, HostAddress) {
  Expect(Def(VT_HOSTURL, 1, 64), {{"camera.local", 0},
                                  {"ntp-1.example.org", 0},
                                  {"localhost", 0},
                                  {"1.2.3.4", 0},
                                  {" host ", 0},
                                  {"1.2.3", 0},
                                  {"-bad.com", -35},
                                  {"a_b.com", -35},
                                  {"host.", -35},
                                  {".host", -35},
                                  {"a..b", -35},
                                  {"255.255.255.255", -35},
                                  {"224.0.1.1", -35},
                                  {"0.0.0.0", -35},
                                  {"h st", -35},
                                  {"", -35},
                                  {std::string(65, 'h').c_str(), -35}});
  Expect(Def(VT_HOSTURL, 0, 64), {{"", 0}});
  Expect(Def(VT_HOSTURL, 1, 64, 0, 0, 1), {{"", 0}});
}

TEST_F(ValueCheckTest, RemotePorts) {
  // Remote ports are never bound: only syntax (no leading zeros) and the 1..65535 range are
  // checked.
  for (int type : {VT_REMOTE_TCP_PORT, VT_REMOTE_UDP_PORT}) {
    Expect(Def(type, 1, 65535), {{"80", 0},
                                 {"65535", 0},
                                 {" 554 ", 0},
                                 {"080", -26},
                                 {"0", -26},
                                 {"65536", -26},
                                 {"-1", -26},
                                 {"8o", -26},
                                 {"", -26}});
    Expect(Def(type, 1, 65535, 0, 0, 1), {{"", 0}});
  }
}

// A socket holding a local port for the lifetime of the object.
class HeldPort {
 public:
  // Binds port 0 on any address so the system picks a free port, listens when the socket is TCP,
  // then reads the chosen port back and keeps it as text.
  explicit HeldPort(int type) : fd_(socket(AF_INET, type, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    if (type == SOCK_STREAM) {
      EXPECT_EQ(listen(fd_, 1), 0);
    }
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = std::to_string(ntohs(addr.sin_port));
  }
  // Closing the socket frees the port.
  ~HeldPort() { close(fd_); }
  const char* Port() const { return port_.c_str(); }

 private:
  int fd_;
  std::string port_;
};

// A port that nothing holds right now (bound once, then released).
std::string FreePort(int type) {
  const int fd = socket(AF_INET, type, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The zeroed address means any interface and port 0, so the system assigns the port.
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The socket is closed before returning, so the check can bind the port itself.
  close(fd);
  return std::to_string(ntohs(addr.sin_port));
}

TEST_F(ValueCheckTest, LocalPortsAreBoundForAnInstant) {
  for (int kind : {SOCK_STREAM, SOCK_DGRAM}) {
    const int type = kind == SOCK_STREAM ? VT_LOCAL_TCP_PORT : VT_LOCAL_UDP_PORT;
    const ConfigItemDef def = Def(type, 1, 65535);
    const std::string free = FreePort(kind);
    // A current value of "1" differs from the port, so the check binds it; 0 means the bind
    // succeeded.
    EXPECT_EQ(CheckValue(def, free.c_str(), "1", vars), 0) << type;
    // The check released its socket: the port can be checked again.
    EXPECT_EQ(CheckValue(def, free.c_str(), nullptr, vars), 0) << type;

    // Holds a port of the same socket type so that the check's own bind fails.
    HeldPort held(kind);
    ::testing::internal::CaptureStderr();
    // Binding fails with EADDRINUSE; the check returns -26 and logs the port, the errno number and
    // its text.
    EXPECT_EQ(CheckValue(def, held.Port(), "1", vars), -26) << type;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(std::string("|Error] bind() error (port number: ") + held.Port() + ") " +
                               std::to_string(EADDRINUSE) + " " + strerror(EADDRINUSE) + "\n"));
    // The item's own current port is accepted without binding.
    EXPECT_EQ(CheckValue(def, held.Port(), held.Port(), vars), 0) << type;
    // The value is trimmed before being compared with the current port.
    EXPECT_EQ(CheckValue(def, (std::string(" ") + held.Port()).c_str(), held.Port(), vars), 0) << type;
    // Syntax and limits come first.
    Expect(def, {{"0", -26}, {"070", -26}, {"65536", -26}}, "0");
  }
}

TEST_F(ValueCheckTest, ExistingFile) {
  char path[] = "/tmp/orvex_value_check_XXXXXX";
  // mkstemp fills in the XXXXXX of path in place, so path then names a real file.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ::testing::internal::CaptureStderr();
  // A trimmed path to an existing file passes and is logged as "File = <path>"; a missing file
  // gives -43 and an empty value -12.
  Expect(Def(VT_FILE),
         {{path, 0}, {(std::string(" ") + path + " ").c_str(), 0}, {"/nonexistent/file", -43}, {"", -12}});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr(std::string("]File = ") + path + "\n"));
  Expect(Def(VT_FILE, 0, 0, 0, 0, 1), {{"", 0}});
  unlink(path);
  // After unlink the same path fails, so existence is tested on each call.
  Expect(Def(VT_FILE), {{path, -43}});
}

TEST_F(ValueCheckTest, SecretValuesAreMaskedInCheckLines) {
  char path[] = "/tmp/orvex_secret_check_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  HeldPort held(SOCK_STREAM);
  ConfigItemDef file = Def(VT_FILE);
  ConfigItemDef port = Def(VT_LOCAL_TCP_PORT, 1, 65535);
  // Both definitions get the access value 0x23; with it the check lines show *** in place of the
  // value.
  file.access = port.access = 0x23;
  const struct {
    const ConfigItemDef* def;
    const char* value;
    int expected;
    const char* shown;
  } cases[] = {{&file, path, 0, "]File = ***\n"},
               {&file, "/no/such/secret", -43, "]File = ***\n"},
               {&port, held.Port(), -26, "bind() error (port number: ***) "}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    // A current value of "1" makes the port check bind, so the in-use port produces its error
    // line.
    EXPECT_EQ(CheckValue(*c.def, c.value, "1", vars), c.expected) << c.value;
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, HasSubstr(c.shown)) << c.value;
    // The raw value must appear nowhere in the captured text.
    EXPECT_EQ(err.find(c.value), std::string::npos) << err;
  }
  unlink(path);
}

TEST_F(ValueCheckTest, Coordinates) {
  // A value "(x,y)" with no inner blanks or leading zeros; x must lie in Area's first pair,
  // 0..100, and y in the second, -50..50, bounds included.
  const ConfigItemDef def = Def(VT_COORDINATE, static_cast<int32_t>(area));
  Expect(def, {{"(3,-4)", 0},
               {"(0,-50)", 0},
               {"(100,50)", 0},
               {" (3,-4) ", 0},
               {"(101,0)", -42},
               {"(3,-51)", -42},
               {"(3)", -42},
               {"(3,-4,5)", -42},
               {"3,-4", -42},
               {"(3,-4", -42},
               {"(03,1)", -42},
               {"(3,)", -42},
               {"(,3)", -42},
               {"( 3,-4)", -42},
               {"()", -42},
               {"(", -42},
               {"", -12}});
  Expect(Def(VT_COORDINATE, static_cast<int32_t>(area), 0, 0, 0, 1), {{"", 0}});
  // With a missing list every value, even empty with allowEmpty, gives -42.
  Expect(Def(VT_COORDINATE, kMissing, 0, 0, 0, 1), {{"", -42}, {"(1,1)", -42}});

  ::testing::internal::CaptureStderr();
  // A syntax failure logs SHMFUNC_INVALID_COORDINATE as an error line.
  CheckValue(def, "(3)", nullptr, vars);
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("|Error]SHMFUNC_INVALID_COORDINATE\n"));
}

TEST_F(ValueCheckTest, Ipv6Address) {
  // Plain and IPv4-mapped IPv6 forms pass; a bare IPv4 address, a zone suffix, ":::" and empty
  // give -22.
  Expect(Def(VT_IPV6), {{"::1", 0},
                        {"fe80::1", 0},
                        {" 2001:db8::8:800:200c:417a ", 0},
                        {"::ffff:1.2.3.4", 0},
                        {"1.2.3.4", -22},
                        {":::", -22},
                        {"fe80::1%eth0", -22},
                        {"", -22}});
  Expect(Def(VT_IPV6, 0, 0, 0, 0, 1), {{"", 0}});
}

// "3" holds both bits 1 and 2, and "7" holds them plus 4; "1" lacks 2 and "4" lacks both. Leading
// zeros, negatives and 2^32 + 3 give -41, and empty gives -12.
TEST_F(ValueCheckTest, GroupInteger) {
  // Every bit value of the list must be present in the number.
  Expect(Def(VT_GROUP_INTEGER, static_cast<int32_t>(bits)), {{"3", 0},
                                                             {"7", 0},
                                                             {" 3 ", 0},
                                                             {"0", 0},
                                                             {"1", -41},
                                                             {"4", -41},
                                                             {"03", -41},
                                                             {"-3", -41},
                                                             {"4294967299", -41},
                                                             {"", -12}});
  // With 0 among the members, "0" fails and "1" passes.
  Expect(Def(VT_GROUP_INTEGER, static_cast<int32_t>(bitsWithZero)), {{"0", -41}, {"1", 0}});
  Expect(Def(VT_GROUP_INTEGER, static_cast<int32_t>(bits), 0, 0, 0, 1), {{"", 0}});
  // With a missing list, a number and a non-number both give -41.
  Expect(Def(VT_GROUP_INTEGER, kMissing), {{"3", -41}, {"x", -41}});
}

TEST_F(ValueCheckTest, GroupString) {
  // List members joined by '|', with no empty members and no blanks around bars; only blanks
  // around the whole value are trimmed. Empty gives -38.
  Expect(Def(VT_GROUP_STRING, static_cast<int32_t>(colors)), {{"red", 0},
                                                              {"red|green", 0},
                                                              {" conf|red ", 0},
                                                              {"red||green", -38},
                                                              {"red|", -38},
                                                              {"blue", -38},
                                                              {"red | green", -38},
                                                              {"", -38}});
  Expect(Def(VT_GROUP_STRING, static_cast<int32_t>(colors), 0, 0, 0, 1), {{"", 0}});
  // With a missing list, -23 is returned even for empty.
  Expect(Def(VT_GROUP_STRING, kMissing, 0, 0, 0, 1), {{"", -23}, {"red", -23}});
}

TEST_F(ValueCheckTest, UnsignedInteger) {
  // VT_UINTEGER has only a maximum, in params[0]. 4294967396 is 2^32 + 100, refused rather than
  // wrapped to 100; "-1" and leading zeros give -40.
  Expect(Def(VT_UINTEGER, 100), {{"100", 0},
                                 {"0", 0},
                                 {" 7 ", 0},
                                 {"101", -40},
                                 {"0100", -40},
                                 {"-1", -40},
                                 {"4294967296", -40},
                                 {"4294967396", -40},
                                 {"", -12}});
  // The maximum is compared unsigned: -1 means 4294967295.
  Expect(Def(VT_UINTEGER, -1), {{"4294967295", 0}, {"4294967296", -40}});
  Expect(Def(VT_UINTEGER, 100, 0, 0, 0, 1), {{"", 0}});
}

TEST_F(ValueCheckTest, Utf8TextWithSets) {
  // Length counts characters, not bytes: the two-byte character plus "a" is 3 bytes but 2
  // characters, and the two three-byte characters also count as 2. A character beyond UCS-2 and an
  // invalid sequence give -21.
  const ConfigItemDef def = Def(VT_UTF8, 1, 2, static_cast<int32_t>(basic));
  Expect(def, {{"\xC3\xA9"
                "a",
                0},  // two-byte character and one letter: 2 characters
               {"\xE6\x97\xA5\xE6\x9C\xAC", 0},
               {"abc", -20},
               {"a-", -21},
               {" a", -21} /* not trimmed */,
               {"\xC3", -21} /* ends inside a sequence: counted, then refused by the conversion */,
               {"\xF0\x9F\x98\x80", -21} /* outside UCS-2 */,
               {"\xC3\x28", -21},
               {"", -12}});
  // A minimum of 0 lets empty pass; so does allowEmpty with a minimum of 1.
  Expect(Def(VT_UTF8, 0, 2, static_cast<int32_t>(basic)), {{"", 0}});
  Expect(Def(VT_UTF8, 1, 2, static_cast<int32_t>(basic), 0, 1), {{"", 0}});
  // A missing set gives -21 here, not the -23 that VT_STRING returns.
  Expect(Def(VT_UTF8, 1, 5, kMissing), {{"a", -21}});
  // The set may sit in params[3] alone, as with VT_STRING.
  Expect(Def(VT_UTF8, 1, 5, 0, static_cast<int32_t>(basic)), {{"ab", 0}, {"a.", -21}});
}

// Each refused input gives -21 and logs its own reason: control characters by their code, bytes
// 0xFE and 0xFF as an invalid string, and a sequence cut short as an iconv() failure.
TEST_F(ValueCheckTest, Utf8ControlAndInvalidBytes) {
  const ConfigItemDef def =
      Def(VT_UTF8, 0, 10, static_cast<int32_t>(basic), static_cast<int32_t>(extraBasic));
  const struct {
    const char* value;
    const char* message;
  } cases[] = {{"a\tb", "|Error] Forbid unicode control characters: 0x09\n"},
               {"a\x7F", "|Error] Forbid unicode control characters: 0x7F\n"},
               {"\x85", "|Error] Forbid unicode control characters: 0x85\n"},
               {"a\xFE", "|Error] SHMFUNC_INVALID_STRING\n"},
               {"\xFF", "|Error] SHMFUNC_INVALID_STRING\n"},
               {"\xC3", "|Error] iconv() failed: "}};
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(CheckValue(def, c.value, nullptr, vars), -21) << c.value;
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr(c.message)) << c.value;
  }
}

TEST_F(ValueCheckTest, Utf8WithoutSetsAcceptsPrintableBytes) {
  // Without sets any printable text passes, multi-byte letters included, while DEL, newline and a
  // lone continuation byte are refused.
  Expect(Def(VT_UTF8, 0, 20), {{"Hello, world! ~", 0},
                               {"caf\xC3\xA9", 0},
                               {"\x7F", -21},
                               {"\n", -21},
                               {"\xA0", -21} /* a lone continuation byte does not convert */});
}

TEST_F(ValueCheckTest, CallerTextIsNotChanged) {
  // The value has surrounding blanks; the check trims them for its tests but leaves the caller's
  // array unchanged.
  char value[] = "  5  ";
  EXPECT_EQ(CheckValue(Def(VT_INTEGER, 0, 10), value, nullptr, vars), 0);
  EXPECT_STREQ(value, "  5  ");
}

// ---- JSON description of a type -------------------------------------------

struct RangeCase {
  // Labels the case in failure messages.
  const char* what;
  ConfigItemDef def;
  const char* expected;
};

// Sets are written as one string with the double quote escaped, and list types put each comma on
// its own line; missing sets or lists just drop the "arg" part.
TEST_F(ValueCheckTest, TypeRangeJson) {
  const uint32_t userSet = vars.Id("ExtraUsernameString");  // holds a double quote
  const RangeCase cases[] = {
      {"plain", Def(VT_BOOLEAN, 0, 0, 0, 0, 1), "{\n\t\"type\":\"VT_BOOLEAN\",\n\t\"allowempty\": 1\n}\n"},
      {"min-max", Def(VT_INTEGER, -10, 10),
       "{\n\t\"type\":\"VT_INTEGER\",\n\t\"allowempty\": 0,\n\t\"arg\": [-10, 10]\n}\n"},
      {"set text",
       Def(VT_STRING, 1, 31, static_cast<int32_t>(vars.Id("NumberValidString")),
           static_cast<int32_t>(userSet)),
       "{\n\t\"type\":\"VT_STRING\",\n\t\"allowempty\": 0,\n\t\"arg\": [1, 31, \"0123456789\\\"_.@-\"]\n}\n"},
      {"no set", Def(VT_UTF8, 0, 50),
       "{\n\t\"type\":\"VT_UTF8\",\n\t\"allowempty\": 0,\n\t\"arg\": [0, 50]\n}\n"},
      {"missing set", Def(VT_PASSWORD, 4, 8, kMissing),
       "{\n\t\"type\":\"VT_PASSWORD\",\n\t\"allowempty\": 0,\n\t\"arg\": [4, 8]\n}\n"},
      {"strings", Def(VT_ASSIGN_STRING, static_cast<int32_t>(colors), static_cast<int32_t>(labels)),
       "{\n\t\"type\":\"VT_ASSIGN_STRING\",\n\t\"allowempty\": 0\n\t,\n\t\"arg\": "
       "[\n\"red\",\"green\",\"conf\"\t]\n"
       "\t,\n\t\"argstr\": [\n\"Red \"R\"\",\"Green\"\t]\n}\n"},
      {"strings without lists", Def(VT_GROUP_STRING, kMissing, 0, 0, 0, 1),
       "{\n\t\"type\":\"VT_GROUP_STRING\",\n\t\"allowempty\": 1\n}\n"},
      {"integers", Def(VT_ASSIGN_INTEGER, static_cast<int32_t>(rates)),
       "{\n\t\"type\":\"VT_ASSIGN_INTEGER\",\n\t\"allowempty\": 0\n\t,\n\t\"arg\": [\n-5,0,25,30\t]\n}\n"},
      {"coordinate", Def(VT_COORDINATE, static_cast<int32_t>(area)),
       "{\n\t\"type\":\"VT_COORDINATE\",\n\t\"allowempty\": "
       "0,\n\t\"arg\":[\n\t[\n\t0,100\n\t]\n\t,\n\t[\n\t-50,50\n"
       "\t]\n\t]\n}\n"},
  };
  for (const RangeCase& c : cases) {
    // The prefix shows that the function appends to out rather than replacing it.
    std::string out = "prefix|";
    EXPECT_EQ(AppendValueTypeRange(c.def, nullptr, vars, out), 0) << c.what;
    EXPECT_EQ(out, std::string("prefix|") + c.expected) << c.what;
  }
}

// A policy value "8" replaces params[0] (4) as the JSON minimum; a null policy keeps 4.
TEST_F(ValueCheckTest, LocalPasswordRangeUsesPolicyMinimum) {
  const ConfigItemDef def = Def(VT_LOCAL_PASSWORD, 4, 16, static_cast<int32_t>(vars.Id("NumberValidString")));
  std::string withPolicy, withoutPolicy;
  EXPECT_EQ(AppendValueTypeRange(def, "8", vars, withPolicy), 0);
  EXPECT_EQ(
      withPolicy,
      "{\n\t\"type\":\"VT_LOCAL_PASSWORD\",\n\t\"allowempty\": 0,\n\t\"arg\": [8, 16, \"0123456789\"]\n}\n");
  EXPECT_EQ(AppendValueTypeRange(def, nullptr, vars, withoutPolicy), 0);
  EXPECT_THAT(withoutPolicy, HasSubstr("\t\"arg\": [4, 16, \"0123456789\"]\n"));
}

TEST_F(ValueCheckTest, TypesWithoutRangeAppendNothing) {
  // These types, and the unknown numbers 31 and 200, return -1 and leave out untouched.
  for (int type : {int{VT_STRING_HEX}, int{VT_FLOAT}, int{VT_FILE}, int{VT_UINTEGER}, 31, 200}) {
    std::string out = "kept";
    EXPECT_EQ(AppendValueTypeRange(Def(type, 1, 2), nullptr, vars, out), -1) << type;
    EXPECT_EQ(out, "kept") << type;
  }
}

TEST_F(ValueCheckTest, IniElementMaxLength) {
  // The text types return params[1] (77); formatted types return a fixed width: 15 for dotted
  // IPv4, 5 for HH:MM and ports, 10 for dates, 8 for times.
  const struct {
    int type;
    int expected;
  } cases[] = {{VT_STRING, 77},
               {VT_EMAIL_STRING, 77},
               {VT_HOSTURL, 77},
               {VT_UTF8, 77},
               {VT_IP, 15},
               {VT_NETMASK_IP, 15},
               {VT_TIME_HM_24, 5},
               {VT_REMOTE_TCP_PORT, 5},
               {VT_LOCAL_TCP_PORT, 5},
               {VT_LOCAL_UDP_PORT, 5},
               {VT_REMOTE_UDP_PORT, 5},
               {VT_DATE, 10},
               {VT_REAL_DATE, 10},
               {VT_TIME, 8},
               {VT_REAL_TIME, 8}};
  for (const auto& c : cases)
    EXPECT_EQ(IniElementMaxLength(Def(c.type, 1, 77), "sec", "it"), c.expected) << c.type;

  for (int type : {VT_INTEGER, VT_PASSWORD, VT_NONE}) {
    ::testing::internal::CaptureStderr();
    // Other types return 0 and log an error naming section and item joined by '_'.
    EXPECT_EQ(IniElementMaxLength(Def(type, 1, 77), "network", "port"), 0);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("|Error] Unhandled type: " + std::to_string(type) + " for network_port\n\n"));
  }
}

}  // namespace
