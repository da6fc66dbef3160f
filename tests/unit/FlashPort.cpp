// The host board port's flash partitions behave as the camera's NOR flash
// behind its MTD character device: programming only clears bits, a write
// past the end stores what fits and fails with ENOSPC, an erase gives 0xFF.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "port/Flash.h"

namespace port = orvex::port;

namespace {

class FlashPortTest : public ::testing::Test {
 protected:
  static constexpr size_t kSize = 4096;
  void SetUp() override {
    char tmpl[] = "/tmp/flashport.XXXXXX";
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    path_ = tmpl;
    const std::vector<char> erased(kSize, static_cast<char>(0xFF));
    ASSERT_EQ(::write(fd, erased.data(), kSize), static_cast<ssize_t>(kSize));
    ::close(fd);
    fd_ = port::FlashOpen(path_.c_str(), O_RDWR);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    if (fd_ >= 0) port::FlashClose(fd_);
    ::unlink(path_.c_str());
  }
  std::vector<uint8_t> Read(off_t offset, size_t n) {
    std::vector<uint8_t> out(n);
    EXPECT_EQ(port::FlashRead(fd_, out.data(), n, offset), static_cast<ssize_t>(n));
    return out;
  }
  std::string path_;
  int fd_ = -1;
};

TEST_F(FlashPortTest, WritesOnlyClearBitsUntilTheNextErase) {
  struct Case {
    uint8_t first, second, stored;
  } const cases[] = {
      {0xF0, 0x0F, 0x00},  // two writes without an erase: no bit comes back
      {0xAA, 0xFF, 0xAA},  // writing ones changes nothing
      {0x5A, 0x5A, 0x5A},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.first) << " then " << int(c.second));
    ASSERT_EQ(port::FlashErase(fd_, path_.c_str()), 0);
    ASSERT_EQ(port::FlashWrite(fd_, &c.first, 1, 100), 1);
    ASSERT_EQ(port::FlashWrite(fd_, &c.second, 1, 100), 1);
    EXPECT_EQ(Read(100, 1)[0], c.stored);
    EXPECT_EQ(Read(101, 1)[0], 0xFF);  // the neighbours stay erased
  }
  // After an erase the partition takes any data as written.
  ASSERT_EQ(port::FlashErase(fd_, path_.c_str()), 0);
  const uint8_t b = 0x0F;
  ASSERT_EQ(port::FlashWrite(fd_, &b, 1, 100), 1);
  EXPECT_EQ(Read(100, 1)[0], 0x0F);
}

TEST_F(FlashPortTest, AWritePastTheEndStoresWhatFitsAndFailsWithNoSpace) {
  const std::vector<uint8_t> data(8, 0x11);
  errno = 0;
  EXPECT_EQ(port::FlashWrite(fd_, data.data(), data.size(), kSize - 4), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(Read(kSize - 4, 4), std::vector<uint8_t>(4, 0x11));
  errno = 0;
  EXPECT_EQ(port::FlashWrite(fd_, data.data(), data.size(), kSize), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(::lseek(fd_, 0, SEEK_END), static_cast<off_t>(kSize));  // the partition never grows
}

}  // namespace
