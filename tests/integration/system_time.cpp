// SysTimeLib inside the simulated camera: the zone comes from the "datetime"
// section, the clock is the camera's simulated one (never the host's).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "orvex/SysTimeLib.h"
#include "orvex/SystemConfigLib.h"
#include "support/ConfigRegistry.h"
#include "support/Process.h"

using ::testing::HasSubstr;

namespace {

using orvex::test::Header;
using orvex::test::Item;

class SystemTime : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orvex::test::PublishConfig(
        {{Header("datetime"), Item("timezone", VT_INTEGER, "0", -12, 14), Item("tzstring", VT_STRING, "", 0, 100),
          Item("daylightsave", VT_INTEGER, "0", 0, 1), Item("timemethod", VT_INTEGER, "1", 0, 3),
          Item("ntpserver01", VT_STRING, "pool.ntp.org", 0, 103), Item("updateinterval", VT_INTEGER, "900", 0, 99999)}},
        cfg_));
    static TaskRecord me{};
    strcpy(me.name, "TimeTest");
    ASSERT_EQ(SystemConfigLib_Initial(&me), 0);
  }
  static void SetValue(const char* item, const char* value) {
    ConfigRecord* r = SystemConfigLib_GetConfigRecord("datetime", item);
    ASSERT_NE(r, nullptr) << item;
    snprintf(r->value, sizeof r->value, "%s", value);
  }
  // TZ after one local-time reading in a fresh process.
  static std::string TzOfFreshReader() {
    const auto r = orvex::test::RunChild([] {
      struct tm t {};
      if (SysTimeLib_GetLocalTime(nullptr, &t, 0) != 0) return 1;
      printf("%s", getenv("TZ"));
      return 0;
    });
    return r.out;
  }
  orvex::test::PublishedConfig cfg_;
};

TEST_F(SystemTime, ZoneFromTheConfiguration) {
  const struct {
    const char* zone;
    const char* tzstring;
    const char* daylight;
    const char* tz;
  } cases[] = {
      {"-8", "", "0", "GMT+8"},
      {"5", "", "1", "GMT-5"},
      {"14", "EST5EDT,M3.2.0,M11.1.0", "0", "EST5"},
      {"14", "EST5EDT,M3.2.0,M11.1.0", "1", "EST5EDT,M3.2.0,M11.1.0"},
      {"14", "CST-8:00XYZ", "0", "CST-8:00"},
      {"99", "", "0", "UTC0"},  // no such zone: UTC
  };
  for (const auto& c : cases) {
    SetValue("timezone", c.zone);
    SetValue("tzstring", c.tzstring);
    SetValue("daylightsave", c.daylight);
    EXPECT_EQ(TzOfFreshReader(), c.tz) << c.zone << " " << c.tzstring;
  }
}

TEST_F(SystemTime, LocalTimeIsTodaysRealDateInTheZone) {
  SetValue("timezone", "-8");
  struct tm local {};
  ASSERT_EQ(SysTimeLib_GetLocalTime(nullptr, &local, 0), 0);
  const time_t host = time(nullptr) - 8 * 3600;
  struct tm expect {};
  gmtime_r(&host, &expect);
  EXPECT_EQ(local.tm_year, expect.tm_year);
  EXPECT_EQ(local.tm_yday, expect.tm_yday);
  EXPECT_EQ(local.tm_gmtoff, -8 * 3600);
}

TEST_F(SystemTime, LocalSetInAZoneRoundTrips) {
  SetValue("timezone", "9");
  ASSERT_EQ(SysTimeLib_SetDateTime("2031/10/20", "21:00:00", SYSTIME_TYPE_LOCAL), 0);
  char date[16], tm[16];
  ASSERT_EQ(SysTimeLib_GetDateTimeString(nullptr, date, tm, SYSTIME_TYPE_UTC), 0);
  EXPECT_STREQ(date, "2031/10/20");
  EXPECT_EQ(std::string(tm).substr(0, 5), "12:00");  // nine hours behind
  time_t kernel = 0;
  SysTimeLib_GetTime(&kernel);
  struct tm k {};
  gmtime_r(&kernel, &k);
  EXPECT_EQ(k.tm_year + 1900, 2003);
}

// Daylight saving is decided for the date being set, not for the date the
// clock stands at: a wall time set in local time reads back as it was set.
TEST_F(SystemTime, LocalSetAcrossADaylightSavingChangeReadsBackAsSet) {
  SetValue("timezone", "14");
  SetValue("tzstring", "CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    const char* rule;
    const char* daylight;
    const char* from;  // the local date the clock stands at first
    const char* date;  // the local date set at 12:00:00
    const char* utc;   // what the clock then holds, as UTC
  } cases[] = {
      {"CET-1CEST", "1", "2026/01/10", "2026/07/15", "10:00"},                   // winter -> summer
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1", "2026/01/10", "2026/07/15", "10:00"},  // winter -> summer
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1", "2026/07/15", "2026/01/10", "11:00"},  // summer -> winter
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1", "2026/07/15", "2026/08/01", "10:00"},  // summer -> summer
      {"CET-1CEST,M3.5.0,M10.5.0/3", "1", "2026/01/10", "2026/02/01", "11:00"},  // winter -> winter
      {"CET-1CEST,M3.5.0,M10.5.0/3", "0", "2026/01/10", "2026/07/15", "11:00"},  // no daylight saving
  };
  for (const auto& c : cases) {
    SetValue("tzstring", c.rule);
    SetValue("daylightsave", c.daylight);
    const auto r = orvex::test::RunChild([&] {
      if (SysTimeLib_SetDateTime(c.from, "12:00:00", SYSTIME_TYPE_LOCAL) != 0) return 1;
      if (SysTimeLib_SetDateTime(c.date, "12:00:00", SYSTIME_TYPE_LOCAL) != 0) return 2;
      char date[16], tm[16], udate[16], utm[16];
      // Another second: the reader's one-second cache must not answer.
      const time_t now = SysTimeLib_GetTime(nullptr) - SYSTIME_SHIFT_SECONDS;
      if (SysTimeLib_GetDateTimeString(&now, date, tm, SYSTIME_TYPE_LOCAL) != 0) return 3;
      if (SysTimeLib_GetDateTimeString(&now, udate, utm, SYSTIME_TYPE_UTC) != 0) return 4;
      printf("%s %.5s %s %.5s", date, tm, udate, utm);
      return 0;
    });
    ASSERT_EQ(r.status, 0) << c.rule << " " << c.date << "\n" << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() >= 33 ? r.out.size() - 33 : 0),
              std::string(c.date) + " 12:00 " + c.date + " " + c.utc)
        << c.rule << " daylight " << c.daylight << " from " << c.from;
  }
}

TEST_F(SystemTime, ConfigMirrorReadsItemsAndTheClock) {
  SetValue("timezone", "3");
  SetValue("ntpserver01", "ntp.example.org");
  SysTimeConfig copy{};
  const SysTimeConfig* c = SysTimeLib_GetConfig(&copy, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(copy.section, "datetime");
  EXPECT_EQ(copy.timezone, 3);
  EXPECT_EQ(copy.timemethod, 1);
  EXPECT_EQ(copy.updateinterval, 900);
  EXPECT_STREQ(copy.ntpserver01, "ntp.example.org");
  EXPECT_STREQ(copy.ntpserverdhcp01, "");  // no such item: empty
  char date[16];
  SysTimeLib_GetDateTimeString(nullptr, date, nullptr, SYSTIME_TYPE_LOCAL);
  EXPECT_STREQ(copy.date, date);
  EXPECT_EQ(strlen(copy.time), 8u);
  const SysTimeConfigPtr* p = SysTimeLib_GetConfigPtr();
  EXPECT_NE(p->element[SYSTIME_ELEM_SECTION], nullptr);
  EXPECT_NE(p->element[SYSTIME_ELEM_TIMEZONE], nullptr);
  EXPECT_EQ(p->element[SYSTIME_ELEM_NTPSERVERDHCP01], nullptr);
}

}  // namespace
