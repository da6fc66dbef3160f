// simcam: --with ControlCenter,Syslog
// Two processes changing the configuration at the same time through the
// ControlCenter stand-in: every change of each batch arrives.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "orvex/ShmFunc.h"
#include "support/ConfigRegistry.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

constexpr int kBatches = 25;

// One client: each batch sets its own counter and the shared name, hands the
// batch over and checks that ControlCenter applied its own values. Returns
// the number of problems.
int Client(const char* counter, const char* tag) {
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 100;
  int problems = 0;
  for (int i = 1; i <= kBatches; ++i) {
    if (ShmFunc_lockConfigSettingEx(0) != 0) return 101;
    char name[32];
    snprintf(name, sizeof name, "%s%d", tag, i);
    int ret = ShmFunc_setConfigValueInt("counters", counter, i, 0);
    if (ret == 0) ret = ShmFunc_setConfigValue("counters", "last", name, 0);
    if (ret != 0) {
      ShmFunc_resetConfigLock();
      ++problems;
      continue;
    }
    if (ShmFunc_startProcess() != 0) ++problems;
    if (atoi(ShmFunc_getConfigValue("counters", counter, 0, "-1")) != i) ++problems;
  }
  ShmFunc_endConfigShareMemory();
  return problems;
}

TEST(ConcurrentClients, NoChangeIsLost) {
  orvex::test::PublishedConfig cfg;
  ASSERT_TRUE(orvex::test::PublishConfig(
      {{Header("counters"), Item("a", VT_INTEGER, "0", 0, 1000), Item("b", VT_INTEGER, "0", 0, 1000),
        Item("last", VT_STRING, "none", 0, 31)}},
      cfg));
  pid_t a = fork();
  if (a == 0) _exit(Client("a", "A"));
  pid_t b = fork();
  if (b == 0) _exit(Client("b", "B"));
  int sa = 0, sb = 0;
  waitpid(a, &sa, 0);
  waitpid(b, &sb, 0);
  EXPECT_EQ(orvex::test::DecodeStatus(sa), 0);
  EXPECT_EQ(orvex::test::DecodeStatus(sb), 0);
  EXPECT_STREQ(cfg.records[1].value, std::to_string(kBatches).c_str());
  EXPECT_STREQ(cfg.records[2].value, std::to_string(kBatches).c_str());
  const std::string last = cfg.records[3].value;
  EXPECT_TRUE(last == "A" + std::to_string(kBatches) || last == "B" + std::to_string(kBatches)) << last;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(cfg.records[i].flags & 0xFFFF0000u, 0u) << i;
}

}  // namespace
