/*
 * Tests for a tracking allocator. `OrvexMem_Malloc` records each block's file, function, line and
 * size and places guard bytes around the user area. `OrvexMem_List` prints one header per block to
 * standard output, followed by the addresses and an OK or Fail status, and returns the number of
 * damaged blocks. `OrvexMem_Free` and `OrvexMem_FreeAll` unregister blocks. The `List` and
 * `Blocks` helpers capture that output and reduce it to "file|func|line|size" strings in listing
 * order. The fixture empties the registry before and after each test, so no test sees another
 * test's blocks.
 */
#include "orvex/OrvexMem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// The captured standard output and standard error of one listing, together with its damaged-block
// count.
struct Listing {
  std::string out;
  std::string err;
  int damaged;
};

Listing List(int onlyDamaged) {
  // Both streams are captured before the call and read back right after it, so each capture
  // brackets exactly one listing.
  CaptureStdout();
  CaptureStderr();
  const int damaged = OrvexMem_List(onlyDamaged);
  Listing l{GetCapturedStdout(), GetCapturedStderr(), damaged};
  return l;
}

// Block headers of a listing ("file|func|line|size"), in order.
std::vector<std::string> Blocks(const std::string& out) {
  // A header line looks like "[F|second|2]=======Size=16", which `Blocks` turns into
  // "F|second|2|16".
  static const std::string kMark = "]=======Size=";
  std::vector<std::string> v;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t mark = line.find(kMark);
    // This skips the tab-indented address and status lines and anything else that has no bracketed
    // header.
    if (line.empty() || line[0] != '[' || mark == std::string::npos) continue;
    v.push_back(line.substr(1, mark - 1) + "|" + line.substr(mark + kMark.size()));
  }
  return v;
}

class OrvexMemTest : public testing::Test {
 protected:
  // Clearing the registry on both sides keeps a test that fails midway from leaking blocks into
  // the next one.
  void SetUp() override { OrvexMem_FreeAll(); }
  void TearDown() override { OrvexMem_FreeAll(); }
};

TEST_F(OrvexMemTest, ZeroSizeReturnsNullAndRecordsNothing) {
  // A zero-byte request returns null and registers no block.
  EXPECT_EQ(OrvexMem_Malloc(0, "SystemConfig", "AddVariable", 1), nullptr);
  EXPECT_TRUE(Blocks(List(0).out).empty());
}

// On a 32-bit target the guards and header push a size near 4 GiB past the
// address space; that must fail as an allocation, not wrap to a tiny block.
TEST_F(OrvexMemTest, SizeWhoseFrameCannotBeAddressedFails) {
  // Where `size_t` is wider than 32 bits, the guards and header can always be added to a 32-bit
  // size, so there is nothing to test.
  if (sizeof(size_t) > sizeof(uint32_t)) GTEST_SKIP() << "every 32-bit size can be framed here";
  for (const uint32_t size : {UINT32_MAX, UINT32_MAX - 1, UINT32_MAX - 8}) {
    CaptureStderr();
    EXPECT_EQ(OrvexMem_Malloc(size, "SystemConfig", "AddVariable", 1), nullptr) << size;
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("|Error]Alloc Error...\n"), std::string::npos) << err;
  }
  EXPECT_TRUE(Blocks(List(0).out).empty());
}

TEST_F(OrvexMemTest, RecordsOriginInAllocationOrderWithCutNames) {
  // These names are longer than the recorded fields, which keep 31 characters of the file and 63
  // of the function, as the expected list shows.
  const std::string longFile(40, 'f');
  const std::string longFunc(70, 'g');
  void* a = OrvexMem_Malloc(10, "SystemConfig", "AddDefaultConfig", 11);
  void* b = OrvexMem_Malloc(3, longFile.c_str(), longFunc.c_str(), 22);
  // Null names are listed as empty fields.
  void* c = OrvexMem_Malloc(1, nullptr, nullptr, 33);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  for (void* p : {a, b, c}) {
    // Each returned user pointer must be aligned for any fundamental type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u);
  }
  const Listing l = List(0);
  EXPECT_EQ(Blocks(l.out), (std::vector<std::string>{"SystemConfig|AddDefaultConfig|11|10",
                                                     std::string(31, 'f') + "|" + std::string(63, 'g') + "|22|3",
                                                     "||33|1"}));
  EXPECT_EQ(l.damaged, 0);
  // With no damaged block, no Fail marker appears anywhere in the listing.
  EXPECT_EQ(l.out.find("[Fail!!!!]"), std::string::npos);
  // One rule line before and one after the listing, on standard error.
  const std::string rule = "]=======================================================\n";
  EXPECT_TRUE(l.err.rfind("[OrvexMem|OrvexMem_List|", 0) == 0) << l.err;
  const size_t first = l.err.find(rule);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(l.err.find(rule, first + rule.size()), std::string::npos);
}

TEST_F(OrvexMemTest, ListShowsBlockAndUserAddresses) {
  void* p = OrvexMem_Malloc(8, "F", "G", 1);
  char want[64];
  // The expected text is the user pointer in parentheses, followed by the block's OK status line.
  snprintf(want, sizeof want, " (%p)\n\t[OK]\n", p);
  const Listing l = List(0);
  EXPECT_NE(l.out.find("\tptr=0x"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find(want), std::string::npos) << l.out;
}

// Each case damages one guard byte of the middle block of three.
struct GuardCase {
  const char* name;
  // Offsets 16 and 17 are the first bytes after the 16-byte user area, and -1 and -2 the last
  // bytes before it.
  std::ptrdiff_t offset;  // from the user area; size is 16
};

class OrvexMemGuardTest : public OrvexMemTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(OrvexMemGuardTest, DamagedBlockIsReported) {
  void* a = OrvexMem_Malloc(16, "F", "first", 1);
  auto* b = static_cast<unsigned char*>(OrvexMem_Malloc(16, "F", "second", 2));
  void* c = OrvexMem_Malloc(16, "F", "third", 3);
  ASSERT_TRUE(a && b && c);
  // XOR with a nonzero value changes the byte whatever it held.
  b[GetParam().offset] ^= 0x5a;

  const Listing all = List(0);
  // Only the middle block is counted, which shows that the damage was detected in that block alone
  // and not spread to its neighbours.
  EXPECT_EQ(all.damaged, 1);
  EXPECT_EQ(Blocks(all.out).size(), 3u);
  EXPECT_NE(all.out.find("[F|second|2]=======Size=16\n\tptr="), std::string::npos);
  const size_t secondAt = all.out.find("|second|");
  EXPECT_NE(all.out.find("\t[Fail!!!!]\n", secondAt), std::string::npos);
  // The first OK appears before the second block's header, so it belongs to the first block.
  EXPECT_LT(all.out.find("\t[OK]\n"), secondAt);  // first block intact

  // `List(1)` lists only the damaged blocks.
  const Listing damaged = List(1);
  EXPECT_EQ(Blocks(damaged.out), (std::vector<std::string>{"F|second|2|16"}));
  EXPECT_NE(damaged.out.find("\t[Fail!!!!]\n"), std::string::npos);
  EXPECT_EQ(damaged.out.find("[OK]"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Guards, OrvexMemGuardTest,
                         testing::Values(GuardCase{"OnePastEnd", 16}, GuardCase{"TwoPastEnd", 17},
                                         GuardCase{"OneBefore", -1}, GuardCase{"TwoBefore", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Filling all five user bytes, and no more, must leave the guards intact.
TEST_F(OrvexMemTest, WritingTheWholeUserAreaKeepsGuards) {
  auto* p = static_cast<unsigned char*>(OrvexMem_Malloc(5, "F", "G", 1));
  for (int i = 0; i < 5; ++i) p[i] = 0x77;
  EXPECT_EQ(List(1).damaged, 0);
  EXPECT_TRUE(Blocks(List(1).out).empty());
}

TEST_F(OrvexMemTest, FreeUnlinksHeadMiddleAndTail) {
  void* p[4];
  for (int i = 0; i < 4; ++i) p[i] = OrvexMem_Malloc(4, "F", "G", i);
  // The blocks are freed first from the middle, then at the head, then at the tail, so each
  // unlinking path is exercised.
  EXPECT_EQ(OrvexMem_Free(p[1]), 0);  // middle
  EXPECT_EQ(Blocks(List(0).out), (std::vector<std::string>{"F|G|0|4", "F|G|2|4", "F|G|3|4"}));
  EXPECT_EQ(OrvexMem_Free(p[0]), 0);  // head
  EXPECT_EQ(OrvexMem_Free(p[3]), 0);  // tail
  EXPECT_EQ(Blocks(List(0).out), (std::vector<std::string>{"F|G|2|4"}));
  // The list must still append correctly after head and tail moved.
  OrvexMem_Malloc(4, "F", "G", 9);
  EXPECT_EQ(Blocks(List(0).out), (std::vector<std::string>{"F|G|2|4", "F|G|9|4"}));
  EXPECT_EQ(OrvexMem_Free(p[2]), 0);  // last-but-one, then the only one
  EXPECT_EQ(Blocks(List(0).out), (std::vector<std::string>{"F|G|9|4"}));
}

// Thousands of live blocks (the lookup table grows several times), freed in
// an order unlike their allocation (every third first, then from the end):
// every live block is found, an address inside a block or of a freed one is
// reported and changes nothing, and the listing keeps allocation order.
TEST_F(OrvexMemTest, ManyBlocksFreedOutOfOrderAreEachFoundOnce) {
  constexpr int kCount = 3000;
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < kCount; ++i) {
    // Sizes cycle from 8 to 12 bytes; the line number is the index, so listing entries can be
    // matched back to their blocks.
    blocks.push_back(static_cast<unsigned char*>(OrvexMem_Malloc(8 + i % 5, "F", "many", i)));
    ASSERT_NE(blocks.back(), nullptr);
  }
  // Indices 0, 3, ..., 2997 are freed, which is (3000 + 2) / 3 = 1000 blocks and leaves 2000 live.
  for (int i = 0; i < kCount; i += 3) ASSERT_EQ(OrvexMem_Free(blocks[i]), 0) << i;
  CaptureStderr();
  EXPECT_EQ(OrvexMem_Free(blocks[0]), -1);      // freed already
  // One byte into a live block is not a block address, so it is rejected like the freed one.
  EXPECT_EQ(OrvexMem_Free(blocks[1] + 1), -1);  // inside a live block
  EXPECT_NE(GetCapturedStderr().find("Not Found"), std::string::npos);
  const std::vector<std::string> listed = Blocks(List(0).out);
  ASSERT_EQ(listed.size(), static_cast<size_t>(kCount - (kCount + 2) / 3));
  // The first survivor is index 1, with size 8 + 1 % 5 = 9, and the last is index 2999, with size
  // 8 + 4 = 12.
  EXPECT_EQ(listed.front(), "F|many|1|9");
  EXPECT_EQ(listed.back(), "F|many|2999|12");
  // The rest are freed from the highest index down, the reverse of the allocation order.
  for (int i = kCount - 1; i >= 0; --i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(OrvexMem_Free(blocks[i]), 0) << i;
  }
  EXPECT_TRUE(Blocks(List(0).out).empty());
}

TEST_F(OrvexMemTest, SecondFreeOfSameAddressReportsNotFound) {
  void* p = OrvexMem_Malloc(4, "F", "G", 1);
  void* keep = OrvexMem_Malloc(4, "F", "keep", 2);
  CaptureStderr();
  EXPECT_EQ(OrvexMem_Free(p), 0);
  // A successful free prints nothing.
  EXPECT_EQ(GetCapturedStderr(), "");
  CaptureStderr();
  EXPECT_EQ(OrvexMem_Free(p), -1);
  const std::string err = GetCapturedStderr();
  char tail[64];
  // The message includes the address in `%p` form after the function's tag.
  snprintf(tail, sizeof tail, "|Error]Address %p Not Found\n", p);
  EXPECT_TRUE(err.rfind("[OrvexMem|OrvexMem_Free|", 0) == 0) << err;
  EXPECT_NE(err.find(tail), std::string::npos) << err;
  // Nothing else changed.
  EXPECT_EQ(Blocks(List(0).out), (std::vector<std::string>{"F|keep|2|4"}));
  EXPECT_EQ(OrvexMem_Free(keep), 0);
}

TEST_F(OrvexMemTest, FreeAllEmptiesTheRegistry) {
  for (int i = 0; i < 5; ++i) OrvexMem_Malloc(100, "F", "G", i);
  // After `FreeAll`, the registry must accept and list new blocks as usual.
  OrvexMem_FreeAll();
  EXPECT_TRUE(Blocks(List(0).out).empty());
  void* p = OrvexMem_Malloc(4, "F", "G", 1);
  EXPECT_EQ(Blocks(List(0).out).size(), 1u);
  EXPECT_EQ(OrvexMem_Free(p), 0);
}

TEST_F(OrvexMemTest, ConvenienceMacroRecordsCaller) {
  // The macro records the calling file by its name without directories, together with the given
  // function text.
  void* p = ORVEX_MALLOC(6, "Caller");
  const std::vector<std::string> b = Blocks(List(0).out);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].rfind("OrvexMem.cpp|Caller|", 0), 0u) << b[0];
  EXPECT_EQ(ORVEX_FREE(p), 0);
}

// Four threads each allocate 2000 blocks and free their oldest block every third round, then free
// the rest. The registry must be empty once all threads have joined.
TEST_F(OrvexMemTest, ConcurrentAllocAndFreeKeepRegistryConsistent) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      std::vector<void*> mine;
      for (int i = 0; i < kRounds; ++i) {
        // Sizes cycle from 1 to 64 bytes.
        mine.push_back(OrvexMem_Malloc(static_cast<uint32_t>(1 + i % 64), "T", "worker", t));
        if (i % 3 == 2) {
          OrvexMem_Free(mine.front());
          mine.erase(mine.begin());
        }
      }
      for (void* p : mine) OrvexMem_Free(p);
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_TRUE(Blocks(List(0).out).empty());
}

}  // namespace
