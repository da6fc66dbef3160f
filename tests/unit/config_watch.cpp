// Change serials over a configuration laid out in process memory: the layout
// of the serials block, serial semantics of waits and marks, changes made
// without a serial, and waits woken from another thread.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config/ConfigWatch.h"
#include "orvex/ConfigWatch.h"
#include "support/ConfigImage.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;
namespace watch = orvex::config::watch;

class ConfigWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = orvex::test::BuildImage({
        {Header("net"), Item("ip", VT_IP, "192.168.0.10"), Item("port", VT_INTEGER, "80", 1, 65535)},
        {Header("user"), Item("name", VT_STRING, "admin", 0, 32)},
        {Header("time"), Item("zone", VT_STRING, "UTC", 0, 32), Item("ntp", VT_STRING, "", 0, 32)},
    });
    block_.assign(watch::SegmentSize(3) / sizeof(uint64_t) + 1, 0);
    ASSERT_EQ(watch::Lay(Block(), BlockSize(), Records(), Capacity()), 0);
    watch::Adopt(Block(), BlockSize(), Records(), Capacity());
  }
  void TearDown() override { watch::Adopt(nullptr, 0, nullptr, 0); }

  ConfigRecord* Records() { return reinterpret_cast<ConfigRecord*>(image_.current.data()); }
  size_t Capacity() const { return image_.current.size() / sizeof(ConfigRecord); }
  ConfigWatchHeader* Block() { return reinterpret_cast<ConfigWatchHeader*>(block_.data()); }
  size_t BlockSize() const { return block_.size() * sizeof(uint64_t); }
  ConfigWatchSection* Entry(size_t i) { return reinterpret_cast<ConfigWatchSection*>(Block() + 1) + i; }

  // Writes a current value directly, as a writer that knows no serials does.
  void Write(size_t record, const char* value) {
    memset(Records()[record].value, 0, sizeof Records()[record].value);
    strcpy(Records()[record].value, value);
  }
  uint32_t Serial(const char* section) {
    uint32_t s = 0;
    EXPECT_EQ(ConfigWatch_GetSerial(section, &s), 0);
    return s;
  }

  orvex::test::ConfigImage image_;
  std::vector<uint64_t> block_;  // 8-byte aligned, like a segment
};

TEST_F(ConfigWatchTest, LayoutDescribesTheSectionRing) {
  EXPECT_EQ(watch::SegmentSize(3), 32u + 3 * 16u);
  EXPECT_EQ(Block()->magic, CONFIGWATCH_MAGIC);
  EXPECT_EQ(Block()->version, CONFIGWATCH_VERSION);
  EXPECT_EQ(Block()->headerSize, 32u);
  EXPECT_EQ(Block()->entrySize, 16u);
  EXPECT_EQ(Block()->sectionCount, 3u);
  EXPECT_EQ(Block()->serial, 1u);
  // Header records: net at 0, user at 3, time at 5.
  const uint32_t headers[] = {0, 3, 5};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Entry(i)->headerRecord, headers[i]);
    EXPECT_EQ(Entry(i)->serial, 1u);
    EXPECT_EQ(Entry(i)->digest, watch::SectionDigest(&Records()[headers[i]], i == 1 ? 1 : 2));
  }
  // Laid out again (a second boot of the loader): the serials go on from
  // where they were, the digests follow the values.
  Write(4, "root");
  ASSERT_EQ(ConfigWatch_MarkChanged("user"), 1);
  Write(4, "guest");
  ASSERT_EQ(watch::Lay(Block(), BlockSize(), Records(), Capacity()), 0);
  EXPECT_EQ(Block()->serial, 2u);
  EXPECT_EQ(Entry(1)->serial, 2u);
  EXPECT_EQ(Entry(1)->digest, watch::SectionDigest(&Records()[3], 1));
  // Too small a block is refused.
  EXPECT_EQ(watch::Lay(Block(), watch::SegmentSize(3) - 1, Records(), Capacity()), -1);
}

TEST_F(ConfigWatchTest, DigestTellsValuesApartAndIgnoresMarks) {
  const uint64_t before = watch::SectionDigest(&Records()[5], 2);
  // "UTC" + "" and "UT" + "C" hold the same bytes in another split.
  Write(6, "UT");
  Write(7, "C");
  EXPECT_NE(watch::SectionDigest(&Records()[5], 2), before);
  Write(6, "UTC");
  Write(7, "");
  EXPECT_EQ(watch::SectionDigest(&Records()[5], 2), before);
  // Change marks and pending values are not values.
  Records()[6].flags |= CONFIG_STATE_CHANGED;
  strcpy(Records()[6].pendingValue, "CET");
  EXPECT_EQ(watch::SectionDigest(&Records()[5], 2), before);
}

TEST_F(ConfigWatchTest, SerialsAdvanceOnlyForSectionsWhoseValuesChanged) {
  EXPECT_EQ(Serial(nullptr), 1u);
  // Nothing changed: marking advances nothing.
  EXPECT_EQ(ConfigWatch_MarkChanged("net"), 0);
  EXPECT_EQ(ConfigWatch_MarkChanged(nullptr), 0);
  EXPECT_EQ(Serial(nullptr), 1u);

  Write(2, "8080");
  EXPECT_EQ(ConfigWatch_MarkChanged("net"), 1);
  EXPECT_EQ(Serial(nullptr), 2u);
  EXPECT_EQ(Serial("net"), 2u);
  EXPECT_EQ(Serial("user"), 1u);
  // Marked twice for one change (ControlCenter and the requester): once.
  EXPECT_EQ(ConfigWatch_MarkChanged("net"), 0);
  EXPECT_EQ(Serial(nullptr), 2u);

  // Several sections changed at once share one serial.
  Write(4, "root");
  Write(6, "CET");
  EXPECT_EQ(ConfigWatch_MarkChanged(nullptr), 1);
  EXPECT_EQ(Serial(nullptr), 3u);
  EXPECT_EQ(Serial("user"), 3u);
  EXPECT_EQ(Serial("time"), 3u);
  EXPECT_EQ(Serial("net"), 2u);

  // A value changed and changed back before anyone marked: nothing to see.
  Write(4, "x");
  Write(4, "root");
  EXPECT_EQ(ConfigWatch_MarkChanged("user"), 0);
}

TEST_F(ConfigWatchTest, WaitsReturnAtOnceForChangesAfterTheSerial) {
  uint32_t seen = Serial("net");
  EXPECT_EQ(ConfigWatch_Wait("net", &seen, 0), CONFIGWATCH_TIMEOUT);
  EXPECT_EQ(seen, 1u);

  Write(1, "10.0.0.1");
  ASSERT_EQ(ConfigWatch_MarkChanged("net"), 1);
  EXPECT_EQ(ConfigWatch_Wait("net", &seen, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(ConfigWatch_Wait("net", &seen, 0), CONFIGWATCH_TIMEOUT);

  // A serial taken camera-wide: another section's older change does not count.
  uint32_t global = Serial(nullptr);
  EXPECT_EQ(ConfigWatch_Wait("user", &global, 0), CONFIGWATCH_TIMEOUT);
  // Serial 0 is older than everything.
  uint32_t zero = 0;
  EXPECT_EQ(ConfigWatch_Wait("user", &zero, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(zero, 1u);
  zero = 0;
  EXPECT_EQ(ConfigWatch_Wait(nullptr, &zero, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(zero, 2u);
}

TEST_F(ConfigWatchTest, AChangeWithoutASerialIsFoundByTheWaiter) {
  uint32_t seen = Serial("time");
  uint32_t any = Serial(nullptr);
  Write(7, "pool.ntp.org");  // nobody marks it
  // A wait compares the digest as it starts.
  EXPECT_EQ(ConfigWatch_Wait("time", &seen, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(Entry(2)->digest, watch::SectionDigest(&Records()[5], 2));
  // The others see the serial that the first waiter advanced.
  EXPECT_EQ(ConfigWatch_Wait(nullptr, &any, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(any, 2u);
  // Found by a wait for any section too.
  Write(4, "operator");
  EXPECT_EQ(ConfigWatch_Wait(nullptr, &any, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(any, 3u);
  EXPECT_EQ(Serial("user"), 3u);
}

TEST_F(ConfigWatchTest, ChangedSectionsListsExactlyThoseAfterTheSerial) {
  struct Seen {
    std::vector<std::string> names;
    std::vector<uint32_t> serials;
  } seen;
  auto collect = [](const char* name, uint32_t serial, void* context) {
    auto* s = static_cast<Seen*>(context);
    s->names.emplace_back(name);
    s->serials.push_back(serial);
  };
  const uint32_t start = Serial(nullptr);
  uint32_t current = 0;
  EXPECT_EQ(ConfigWatch_ChangedSections(start, collect, &seen, &current), 0);
  EXPECT_EQ(current, start);

  Write(6, "CET");
  ConfigWatch_MarkChanged("time");
  Write(1, "10.1.1.1");
  ConfigWatch_MarkChanged("net");
  EXPECT_EQ(ConfigWatch_ChangedSections(start, collect, &seen, &current), 2);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"net", "time"}));  // section order
  EXPECT_EQ(seen.serials, (std::vector<uint32_t>{start + 2, start + 1}));
  EXPECT_EQ(current, start + 2);
  // From the serial of the first change on, only the second.
  seen = {};
  EXPECT_EQ(ConfigWatch_ChangedSections(start + 1, collect, &seen, nullptr), 1);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"net"}));
  EXPECT_EQ(ConfigWatch_ChangedSections(current, nullptr, nullptr, nullptr), 0);
}

TEST_F(ConfigWatchTest, SerialsWrapWithoutGoingBackwards) {
  EXPECT_TRUE(watch::After(1, 0));
  EXPECT_TRUE(watch::After(0, 0xFFFFFFFFu));
  EXPECT_TRUE(watch::After(5, 0xFFFFFFF0u));
  EXPECT_FALSE(watch::After(0xFFFFFFF0u, 5));
  EXPECT_FALSE(watch::After(7, 7));

  Block()->serial = 0xFFFFFFFFu;
  Entry(0)->serial = 0xFFFFFFFFu;
  uint32_t seen = 0xFFFFFFFFu;
  Write(2, "81");
  ASSERT_EQ(ConfigWatch_MarkChanged("net"), 1);
  EXPECT_EQ(Serial(nullptr), 1u);  // 0 is skipped: it stays older than every change
  EXPECT_EQ(ConfigWatch_Wait("net", &seen, 0), CONFIGWATCH_CHANGED);
  EXPECT_EQ(seen, 1u);
}

TEST_F(ConfigWatchTest, BadCallsAndMissingSerials) {
  uint32_t s = 0;
  EXPECT_EQ(ConfigWatch_Wait("net", nullptr, 0), CONFIGWATCH_INVALID);
  EXPECT_EQ(ConfigWatch_GetSerial("net", nullptr), CONFIGWATCH_INVALID);
  EXPECT_EQ(ConfigWatch_Wait("nosuch", &s, 0), CONFIGWATCH_NO_SECTION);
  EXPECT_EQ(ConfigWatch_GetSerial("nosuch", &s), CONFIGWATCH_NO_SECTION);
  EXPECT_EQ(ConfigWatch_MarkChanged("nosuch"), CONFIGWATCH_NO_SECTION);
  // A block laid out for other sections is not used.
  Entry(1)->headerRecord = 4;
  watch::Adopt(Block(), BlockSize(), Records(), Capacity());
  EXPECT_EQ(ConfigWatch_GetSerial(nullptr, &s), CONFIGWATCH_UNAVAILABLE);
  EXPECT_EQ(ConfigWatch_Wait(nullptr, &s, 0), CONFIGWATCH_UNAVAILABLE);
  EXPECT_EQ(ConfigWatch_ChangedSections(0, nullptr, nullptr, nullptr), CONFIGWATCH_UNAVAILABLE);
  Entry(1)->headerRecord = 3;
  Block()->magic = 0;
  watch::Adopt(Block(), BlockSize(), Records(), Capacity());
  EXPECT_EQ(ConfigWatch_MarkChanged(nullptr), CONFIGWATCH_UNAVAILABLE);
}

TEST_F(ConfigWatchTest, TimeOutRunsItsCourse) {
  uint32_t seen = Serial("user");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ConfigWatch_Wait("user", &seen, 120), CONFIGWATCH_TIMEOUT);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(120));
  EXPECT_EQ(seen, 1u);
}

TEST_F(ConfigWatchTest, HandOverMarksTheSectionsByTheirHeaderRecords) {
  Write(4, "root");                           // user (header record 3)
  Write(1, "10.9.9.9");                       // net (header record 0), not handed over
  const uint32_t handedOver[] = {3, 2, 999};  // 2 is an item, 999 beyond: passed over
  EXPECT_EQ(watch::MarkSectionsAt(handedOver), 1);
  EXPECT_EQ(Serial("user"), 2u);
  EXPECT_EQ(Serial("net"), 1u);
  EXPECT_EQ(watch::MarkSectionsAt(handedOver), 0);  // already marked
}

extern "C" void NoteSignal(int) {}

// A signal handler that runs during a wait ends it, so that the caller can
// look at what the handler noted.
TEST_F(ConfigWatchTest, ASignalEndsTheWait) {
  struct sigaction sa {};
  sa.sa_handler = NoteSignal;  // no SA_RESTART
  struct sigaction old {};
  ASSERT_EQ(sigaction(SIGUSR1, &sa, &old), 0);
  uint32_t seen = Serial("net");
  std::atomic<int> result{-100};
  std::atomic<bool> started{false};
  std::thread waiter([&] {
    started = true;
    result = ConfigWatch_Wait("net", &seen, 10000);
  });
  while (!started) std::this_thread::yield();
  // Sent until it meets the waiter asleep (one that arrives between two
  // sleeps only runs its handler).
  while (result.load() == -100) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(waiter.native_handle(), SIGUSR1);
  }
  waiter.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_EQ(result.load(), CONFIGWATCH_INTERRUPTED);
  EXPECT_EQ(seen, 1u);
}

// A waiter in another thread: woken by a marked change, and finding an
// unmarked one by itself (its periodic check).
TEST_F(ConfigWatchTest, SleepingWaitersWake) {
  for (const bool marked : {true, false}) {
    SCOPED_TRACE(marked ? "marked" : "without serial");
    uint32_t seen = Serial("user");
    const uint32_t before = seen;
    std::atomic<int> result{-100};
    std::atomic<bool> started{false};
    std::thread waiter([&] {
      started = true;
      result = ConfigWatch_Wait("user", &seen, 10000);
    });
    while (!started) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Write(4, marked ? "alice" : "bob");
    if (marked) ConfigWatch_MarkChanged("user");
    waiter.join();
    EXPECT_EQ(result.load(), CONFIGWATCH_CHANGED);
    EXPECT_TRUE(watch::After(seen, before));
  }
}

// Writers in threads mark their own sections while waiters for any section
// follow: every waiter ends with the final serial, and for every section it
// was told of the section's final serial.
TEST_F(ConfigWatchTest, ConcurrentMarksAreNeverLost) {
  constexpr int kRounds = 300;
  const size_t itemOf[3] = {1, 4, 6};
  const char* names[3] = {"net", "user", "time"};
  std::atomic<bool> done{false};
  std::vector<std::thread> waiters;
  struct Told {
    std::vector<std::string> names;
    std::vector<uint32_t> latest;  // per section: the latest serial told
  };
  std::vector<Told> told(3, Told{{"net", "user", "time"}, {0, 0, 0}});
  std::vector<uint32_t> last(3, 0);
  const uint32_t start = Serial(nullptr);  // before any writer: a waiter may start late
  for (int w = 0; w < 3; ++w) {
    waiters.emplace_back([&, w] {
      uint32_t seen = start;
      for (;;) {
        const uint32_t before = seen;
        const int r = ConfigWatch_Wait(nullptr, &seen, 200);
        if (r == CONFIGWATCH_CHANGED) {
          ConfigWatch_ChangedSections(
              before,
              [](const char* name, uint32_t serial, void* c) {
                auto* t = static_cast<Told*>(c);
                for (size_t i = 0; i < t->names.size(); ++i)
                  if (t->names[i] == name && watch::After(serial, t->latest[i])) t->latest[i] = serial;
              },
              &told[w], nullptr);
        } else if (done) {
          break;
        }
      }
      last[w] = seen;
    });
  }
  std::vector<std::thread> writers;
  for (int s = 0; s < 3; ++s) {
    writers.emplace_back([&, s] {
      for (int i = 0; i < kRounds; ++i) {
        Write(itemOf[s], (std::string(names[s]) + std::to_string(i)).c_str());
        ConfigWatch_MarkChanged(names[s]);
      }
    });
  }
  for (auto& t : writers) t.join();
  // A waiter's check that caught a value half written may have stored its
  // digest after the writer's: settled here, while the waiters still follow.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ConfigWatch_MarkChanged(nullptr);
  done = true;
  for (auto& t : waiters) t.join();
  const uint32_t final = Serial(nullptr);
  // Every change advanced the serial (a waiter's check may add one for a
  // value caught half written).
  EXPECT_GE(final, 1u + 3 * kRounds);
  for (int w = 0; w < 3; ++w) {
    EXPECT_EQ(last[w], final) << "waiter " << w;
    for (int s = 0; s < 3; ++s)
      EXPECT_EQ(told[w].latest[s], Serial(names[s])) << "waiter " << w << " " << names[s];
  }
}

}  // namespace
