// Boot-time arithmetic and the small helpers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "orvex/SocWrapLib.h"

namespace {

// At 100 ticks per second, times are counted in 10 ms ticks and leftover milliseconds are dropped:
// 5+5 ms is 0. 42949672 s 950 ms is 4294967295 ticks; one more tick gives 2^32, which wraps to 0
// and returns 1.
TEST(Uptime, AddCarriesMillisecondsIntoSeconds) {
  ASSERT_EQ(GetTicksPerSec(), 100u);  // the host tick device runs at 100 Hz
  struct Case {
    Uptime a, b, sum;
    int wrapped;
  } cases[] = {
      {{1, 500}, {0, 700}, {2, 200}, 0},
      {{0, 0}, {0, 0}, {0, 0}, 0},
      {{10, 990}, {0, 10}, {11, 0}, 0},
      {{0, 5}, {0, 5}, {0, 0}, 0},  // below one tick: dropped as the camera does
      {{42949672, 950}, {0, 10}, {0, 0}, 1},  // 2^32 ticks wraps to 0
  };
  for (const auto& c : cases) {
    Uptime u = c.a;
    EXPECT_EQ(AddUptime(&u, &c.b), c.wrapped);
    EXPECT_EQ(u.seconds, c.sum.seconds);
    EXPECT_EQ(u.milliseconds, c.sum.milliseconds);
  }
}

TEST(Uptime, FollowsTheTickCounter) {
  Uptime a{}, b{};
  GetUptime(&a);
  usleep(30000);
  GetUptime(&b);
  const uint64_t ma = a.seconds * 1000ull + a.milliseconds, mb = b.seconds * 1000ull + b.milliseconds;
  // After a 30 ms sleep, 20 ms is the minimum allowed, leaving room for tick rounding at both
  // reads.
  EXPECT_GE(mb, ma + 20);
  EXPECT_EQ(a.milliseconds % 10, 0u);
}

// Reseeding replays the same sequence, so two raw random() draws rebuild the result: 31 low bits
// from the first and bit 31 from the second draw's lowest bit.
TEST(Helpers, RandomUsesBit31FromASecondDraw) {
  SeedRandom(12345);
  const uint32_t r = RandomU32();
  SeedRandom(12345);
  const uint32_t low = static_cast<uint32_t>(random()) & 0x7FFFFFFF;
  const uint32_t high = static_cast<uint32_t>(random()) & 1;
  EXPECT_EQ(r, low | (high << 31));
}

// Converts in place and returns its argument; digits and '-' stay as they are, and null returns
// null.
TEST(Helpers, StringToLower) {
  char text[] = "AbC-Z09xY";
  EXPECT_EQ(StringToLower(text), text);
  EXPECT_STREQ(text, "abc-z09xy");
  EXPECT_EQ(StringToLower(nullptr), nullptr);
}

}  // namespace
