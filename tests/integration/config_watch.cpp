// simcam: --with ControlCenter,Syslog
// Waiting for configuration changes in the simulated camera: the serials the
// loader makes, the writers that advance them (ControlCenter, the hand-over,
// the import at boot), changes made without them, many watchers against many
// writers, and `orvexcfg watch`.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "media/MediaModules.h"
#include "orvex/ConfigWatch.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShmFunc.h"
#include "orvex/VideoSourceLib.h"
#include "support/BoundInterface.h"
#include "support/Orvexcfg.h"
#include "support/Process.h"

using orvex::test::Cfg;
using orvex::test::Get;
using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";

// cfgtestdb's database: network {ipaddress, mtu, hostname}, account
// {adminpass, token, localpass}, status {uptime}.
class ConfigWatchCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
  }
};

// Writes a current value straight into the segment, as a writer that knows
// nothing of the serials does (a ControlCenter built without them applying).
void WriteBehindTheBack(const char* section, const char* item, const std::string& value) {
  ConfigRecord* r = ShmFunc_getIniElement(section, item);
  ASSERT_NE(r, nullptr) << section << "." << item;
  memset(r->value, 0, sizeof r->value);
  memcpy(r->value, value.data(), value.size());
}

// A child process (fork) running `body`; its pid.
template <typename Body>
pid_t Spawn(Body body) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

int Reap(pid_t pid) {
  int st = 0;
  waitpid(pid, &st, 0);
  return orvex::test::DecodeStatus(st);
}

// Whether `path` exists, waiting up to `seconds`.
bool Appears(const std::string& path, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    usleep(10000);
  }
  return false;
}

TEST_F(ConfigWatchCamera, TheBuilderMakesTheSerialsFoundByName) {
  ASSERT_EQ(ShmFunc_openSegments(), 0);
  uint32_t any = 0, network = 0;
  ASSERT_EQ(ConfigWatch_GetSerial(nullptr, &any), 0);
  ASSERT_EQ(ConfigWatch_GetSerial("network", &network), 0);
  EXPECT_EQ(any, 1u);
  EXPECT_EQ(network, 1u);
  EXPECT_EQ(ConfigWatch_GetSerial("nosuch", &any), CONFIGWATCH_NO_SECTION);
  EXPECT_EQ(ConfigWatch_Wait("network", &network, 0), CONFIGWATCH_TIMEOUT);
}

// A process asleep in a wait is woken by every kind of writer and reads the
// new value: ControlCenter marking, the requester's hand-over marking for a
// ControlCenter that does not, and nobody marking (a hand-over that does not
// wait for the answer to a ControlCenter that does not): then the sleeper's
// own check finds it.
TEST_F(ConfigWatchCamera, EveryWriterWakesTheWaiter) {
  struct Case {
    const char* name;
    const char* control;
    bool noWait;
  };
  const Case cases[] = {
      {"ControlCenter marks", "", false},
      {"the hand-over marks", "no-serials\n", false},
      {"nobody marks", "no-serials\n", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFile(kControl, c.control));
    const std::string value = "host-" + std::to_string(++n);
    const std::string ready = "/tmp/waiter-ready-" + std::to_string(n);
    const pid_t waiter = Spawn([&] {
      if (ShmFunc_openSegments() != 0) return 10;
      uint32_t seen = 0;
      if (ConfigWatch_GetSerial("network", &seen) != 0) return 11;
      WriteFile(ready, "");
      for (;;) {
        const int r = ConfigWatch_Wait("network", &seen, 20000);
        if (r != CONFIGWATCH_CHANGED) return 12;
        if (value == ShmFunc_getConfigValue("network", "hostname", 0, "")) return 0;
      }
    });
    ASSERT_TRUE(Appears(ready, 10));
    if (!c.noWait) {
      const auto r = Cfg({"set", "network.hostname=" + value});
      ASSERT_EQ(r.status, 0) << r.err;
    } else {
      const auto r = RunChild([&] {
        if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 20;
        if (ShmFunc_lockConfigSettingEx(5000) != 0) return 21;
        if (ShmFunc_setConfigValue("network", "hostname", value.c_str(), 0) != 0) return 22;
        return ShmFunc_startProcess_NoWait() == 0 ? 0 : 23;
      });
      ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(Reap(waiter), 0);
  }
}

TEST_F(ConfigWatchCamera, RestoringDefaultsWakesTheWaiter) {
  ASSERT_EQ(Cfg({"set", "network.mtu=1400"}).status, 0);
  ASSERT_EQ(ShmFunc_openSegments(), 0);
  uint32_t seen = 0;
  ASSERT_EQ(ConfigWatch_GetSerial("network", &seen), 0);
  const auto r = Cfg({"default", "network.mtu"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ConfigWatch_Wait("network", &seen, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(Get("network.mtu"), "1500");
}

// While nothing changes a waiter sleeps: it wakes only for its periodic
// check (about once a second), seen as its voluntary context switches.
TEST_F(ConfigWatchCamera, AnIdleWaiterSleeps) {
  const pid_t waiter = Spawn([] {
    if (ShmFunc_openSegments() != 0) return 10;
    uint32_t seen = 0;
    if (ConfigWatch_GetSerial(nullptr, &seen) != 0) return 11;
    return ConfigWatch_Wait(nullptr, &seen, 60000) == CONFIGWATCH_TIMEOUT ? 0 : 12;
  });
  auto switches = [waiter] {
    std::ifstream in("/proc/" + std::to_string(waiter) + "/status");
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return -1L;
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const long before = switches();
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const long after = switches();
  kill(waiter, SIGKILL);
  Reap(waiter);
  ASSERT_GE(before, 0);
  EXPECT_LE(after - before, 6) << "a sleeping waiter should wake about once a second";
}

// ---- 8 watchers, 4 writers, 1,000 changes ------------------------------------

struct Owned {
  const char* section;
  const char* item;
};

// What a watcher follows: its wait (null: any section) and its items.
struct WatcherPlan {
  const char* waitFor;
  std::vector<Owned> items;
};

std::string StateLine(const Owned& o, const std::string& value) {
  return std::string(o.section) + "." + o.item + "=" + value + "\n";
}

// A watcher process: after every wake it reads its items and publishes what
// it saw in its state file (written whole, then renamed).
int RunWatcher(const WatcherPlan& plan, const std::string& stateFile, const std::string& readyFile) {
  if (ShmFunc_openSegments() != 0) return 10;
  uint32_t seen = 0;
  if (ConfigWatch_GetSerial(plan.waitFor, &seen) != 0) return 11;
  WriteFile(readyFile, "");
  for (;;) {
    const int r = ConfigWatch_Wait(plan.waitFor, &seen, -1);
    if (r == CONFIGWATCH_INTERRUPTED) continue;
    if (r != CONFIGWATCH_CHANGED) return 12;
    std::string state;
    for (const Owned& o : plan.items)
      state += StateLine(o, ShmFunc_getConfigValue(o.section, o.item, 0, "?"));
    const std::string tmp = stateFile + ".new";
    if (!WriteFile(tmp, state) || rename(tmp.c_str(), stateFile.c_str()) != 0) return 13;
  }
}

TEST_F(ConfigWatchCamera, EightWatchersSeeTheFinalStateOfAThousandChanges) {
  const Owned hostname{"network", "hostname"}, mtu{"network", "mtu"}, ip{"network", "ipaddress"};
  const Owned token{"account", "token"}, uptime{"status", "uptime"};
  const std::vector<Owned> all = {hostname, mtu, ip, token, uptime};
  const std::vector<WatcherPlan> plans = {
      {nullptr, all},
      {nullptr, all},
      {nullptr, all},
      {nullptr, {token, uptime}},
      {"network", {hostname, mtu, ip}},
      {"network", {ip}},
      {"account", {token}},
      {"status", {uptime}},
  };
  std::vector<pid_t> watchers;
  for (size_t w = 0; w < plans.size(); ++w) {
    const std::string state = "/tmp/watcher-" + std::to_string(w);
    watchers.push_back(Spawn([&, w, state] { return RunWatcher(plans[w], state, state + ".ready"); }));
  }
  for (size_t w = 0; w < plans.size(); ++w)
    ASSERT_TRUE(Appears("/tmp/watcher-" + std::to_string(w) + ".ready", 10));

  // 1,000 changes: 80 in waiting batches of two items (ControlCenter
  // marks), 270 in batches handed over without waiting, and 650 behind the
  // serials' back: 325 written straight into the segment, 325 applied under
  // the configuration lock the way a ControlCenter without serials applies.
  auto batches = [](int count, int items, bool wait, auto valueOf) {
    return [=] {
      if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 20;
      for (int i = 0; i < count; ++i) {
        if (ShmFunc_lockConfigSettingEx(0) != 0) return 21;
        for (int k = 0; k < items; ++k) {
          const auto [section, item, value] = valueOf(i, k);
          if (ShmFunc_setConfigValue(section, item, value.c_str(), 0) != 0) return 22;
        }
        if ((wait ? ShmFunc_startProcess() : ShmFunc_startProcess_NoWait()) != 0) return 23;
      }
      ShmFunc_endConfigShareMemory();
      return 0;
    };
  };
  using Change = std::tuple<const char*, const char*, std::string>;
  std::vector<pid_t> writers;
  writers.push_back(Spawn(batches(40, 2, true, [](int i, int k) {
    return k == 0 ? Change{"network", "hostname", "cam-" + std::to_string(i)}
                  : Change{"network", "mtu", std::to_string(1000 + i)};
  })));
  writers.push_back(Spawn(batches(270, 1, false, [](int i, int) {
    return Change{"account", "token", "token-" + std::to_string(i)};
  })));
  writers.push_back(Spawn([] {
    if (ShmFunc_openSegments() != 0) return 30;
    for (int i = 1; i <= 325; ++i) {
      WriteBehindTheBack("status", "uptime", std::to_string(i));
      usleep(5000);
    }
    return 0;
  }));
  writers.push_back(Spawn([] {
    if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 40;
    for (int i = 0; i < 325; ++i) {
      if (ShmFunc_lockConfigSettingEx(0) != 0) return 41;
      WriteBehindTheBack("network", "ipaddress",
                         "10.0." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1));
      ShmFunc_unlockConfigSetting();
      usleep(5000);
    }
    ShmFunc_endConfigShareMemory();
    return 0;
  }));
  for (pid_t p : writers) EXPECT_EQ(Reap(p), 0);

  // The final values, as every writer left them.
  ASSERT_EQ(ShmFunc_openSegments(), 0);
  std::map<std::string, std::string> final;
  for (const Owned& o : all)
    final[std::string(o.section) + "." + o.item] = ShmFunc_getConfigValue(o.section, o.item, 0, "?");
  EXPECT_EQ(final["network.hostname"], "cam-39");
  EXPECT_EQ(final["network.mtu"], "1039");
  EXPECT_EQ(final["account.token"], "token-269");
  EXPECT_EQ(final["status.uptime"], "325");
  EXPECT_EQ(final["network.ipaddress"], "10.0.1.125");

  // Every watcher comes to see them (changes without a serial within its
  // periodic check); what a watcher last saw is never older.
  std::vector<std::string> expected(plans.size()), seen(plans.size());
  for (size_t w = 0; w < plans.size(); ++w)
    for (const Owned& o : plans[w].items)
      expected[w] += StateLine(o, final[std::string(o.section) + "." + o.item]);
  for (int tries = 0; tries < 3000; ++tries) {
    bool allSeen = true;
    for (size_t w = 0; w < plans.size(); ++w) {
      seen[w] = ReadFile("/tmp/watcher-" + std::to_string(w));
      allSeen = allSeen && seen[w] == expected[w];
    }
    if (allSeen) break;
    usleep(10000);
  }
  for (size_t w = 0; w < plans.size(); ++w) EXPECT_EQ(seen[w], expected[w]) << "watcher " << w;
  for (pid_t p : watchers) {
    kill(p, SIGKILL);
    EXPECT_EQ(Reap(p), 128 + SIGKILL) << "a watcher ended by itself";
  }
}

// ---- orvexcfg watch -----------------------------------------------------------

// `orvexcfg watch ARGS` running in the background, its output in files.
class WatchTool {
 public:
  explicit WatchTool(const std::vector<std::string>& args) {
    unlink(kOut);  // nothing of an earlier run may be taken for this one's
    unlink(kErr);
    fflush(stdout);
    fflush(stderr);
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(kOut, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(kErr, O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<char*> argv = {const_cast<char*>("orvexcfg"), const_cast<char*>("watch")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  ~WatchTool() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Reap(pid_);
    }
  }
  bool Ready() {
    for (int i = 0; i < 1000; ++i) {
      if (ReadFile(kErr).find("watching") != std::string::npos) return true;
      usleep(10000);
    }
    return false;
  }
  // Standard output once it holds `lines` lines (up to about ten seconds).
  std::string Output(size_t lines) {
    std::string s;
    for (int i = 0; i < 1000; ++i) {
      s = ReadFile(kOut);
      if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= lines) break;
      usleep(10000);
    }
    return s;
  }
  int Interrupt() {
    kill(pid_, SIGINT);
    const int status = Reap(pid_);
    pid_ = -1;
    return status;
  }
  static std::string Err() { return ReadFile(kErr); }

 private:
  static constexpr const char* kOut = "/tmp/watch.out";
  static constexpr const char* kErr = "/tmp/watch.err";
  pid_t pid_ = -1;
};

TEST_F(ConfigWatchCamera, OrvexcfgWatchPrintsEachChangedItemWithSecretsMasked) {
  WatchTool tool({"network", "account"});
  ASSERT_TRUE(tool.Ready()) << WatchTool::Err();
  ASSERT_EQ(Cfg({"set", "network.hostname=cam-7", "account.adminpass=N3wSecret"}).status, 0);
  std::string out = tool.Output(2);
  ASSERT_EQ(ShmFunc_openSegments(), 0);
  WriteBehindTheBack("network", "mtu", "1400");  // without a serial: found within a second
  WriteBehindTheBack("status", "uptime", "77");  // not watched
  out = tool.Output(3);
  EXPECT_EQ(tool.Interrupt(), 128 + SIGINT);
  EXPECT_EQ(out, "network.hostname=cam-7\naccount.adminpass=***\nnetwork.mtu=1400\n");
  EXPECT_EQ(out.find("N3wSecret"), std::string::npos);
}

TEST_F(ConfigWatchCamera, OrvexcfgWatchOfOneSectionAndOfAll) {
  {
    WatchTool tool({"status"});
    ASSERT_TRUE(tool.Ready()) << WatchTool::Err();
    ASSERT_EQ(Cfg({"set", "network.hostname=elsewhere"}).status, 0);
    ASSERT_EQ(ShmFunc_openSegments(), 0);
    WriteBehindTheBack("status", "uptime", "5");
    const std::string out = tool.Output(1);
    EXPECT_EQ(tool.Interrupt(), 128 + SIGINT);
    EXPECT_EQ(out, "status.uptime=5\n");
  }
  WatchTool every({});
  ASSERT_TRUE(every.Ready()) << WatchTool::Err();
  EXPECT_NE(WatchTool::Err().find("watching 7 item(s) of 3 section(s)"), std::string::npos)
      << WatchTool::Err();
  ASSERT_EQ(Cfg({"set", "network.ipaddress=10.1.2.3", "account.token=abc"}).status, 0);
  const std::string out = every.Output(2);
  EXPECT_EQ(every.Interrupt(), 128 + SIGINT);
  EXPECT_EQ(out, "network.ipaddress=10.1.2.3\naccount.token=***\n");
}

TEST_F(ConfigWatchCamera, OrvexcfgWatchRefusesWhatIsNoSection) {
  const auto missing = Cfg({"watch", "nosuch"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("no section nosuch"), std::string::npos) << missing.err;
  const auto item = Cfg({"watch", "network.mtu"});
  EXPECT_EQ(item.status, 2) << item.err;
}

}  // namespace

// The import at boot: sections whose stored values differ from the defaults
// advance; the loader's own serials start at 1. The same whether the copy
// passes whole or is imported item by item (an item refused).
void ExpectImportAdvancesNetworkAlone(const char* stored) {
  ASSERT_TRUE(WriteFile("/mnt/orvex_config/sys_configv2.ini", stored));
  const auto r = RunProgram({"cfgtestdb", "--import"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(ShmFunc_openSegments(), 0);
  EXPECT_STREQ(ShmFunc_getConfigValue("network", "hostname", 0, ""), "imported");
  uint32_t network = 0, account = 0, any = 0;
  ASSERT_EQ(ConfigWatch_GetSerial("network", &network), 0);
  ASSERT_EQ(ConfigWatch_GetSerial("account", &account), 0);
  ASSERT_EQ(ConfigWatch_GetSerial(nullptr, &any), 0);
  EXPECT_EQ(network, 2u);
  EXPECT_EQ(account, 1u);
  EXPECT_EQ(any, 2u);
}

TEST(ConfigWatchBoot, TheImportAdvancesTheSectionsItChanged) {
  ExpectImportAdvancesNetworkAlone("[network]\nhostname=imported\n");
}

TEST(ConfigWatchBoot, TheImportItemByItemAdvancesTheSectionsItChanged) {
  ExpectImportAdvancesNetworkAlone("[network]\nhostname=imported\nmtu=notanumber\n");
}

// A media accessor's cache knows from the serials whether its sections
// changed since it was filled (the camera's own catalogue).
class MediaCache : public orvex::test::BootedAndBound {};

TEST_F(MediaCache, IsStaleExactlyWhenItsSectionsChanged) {
  BootAndBind();
  orvex::media::Accessor& sources = orvex::media::VideoSourceAccessor();
  EXPECT_TRUE(sources.CacheStale());  // never filled
  ASSERT_TRUE(sources.Update("test", false));
  EXPECT_FALSE(sources.CacheStale());
  WriteBehindTheBack("videosourcecfg01", "name", "elsewhere");  // another module's section
  EXPECT_FALSE(sources.CacheStale());
  WriteBehindTheBack("videosource01", "framerate", "12");  // without a serial: found all the same
  EXPECT_TRUE(sources.CacheStale());
  ASSERT_TRUE(sources.Update("test", false));
  EXPECT_FALSE(sources.CacheStale());
  EXPECT_EQ(static_cast<const VideoSourceRecord*>(sources.Cached(1))->framerate, 12);
}
