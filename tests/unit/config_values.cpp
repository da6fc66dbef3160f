// Setting and checking values through the access interface over segments laid
// out in process memory: catalogue defaults outside their own limits, line
// breaks, values too long for items the call may not change, file items that
// name something other than a small regular file, and calls without segments.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "config/ConfigSegments.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "support/ConfigImage.h"
#include "support/Process.h"

namespace {

using orvex::test::Header;
using orvex::test::Item;

// A port held by a listening socket of this process while the object lives.
class HeldPort {
 public:
  HeldPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd_, 1), 0);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = std::to_string(ntohs(addr.sin_port));
  }
  ~HeldPort() { Release(); }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  const std::string& Port() const { return port_; }

 private:
  int fd_;
  std::string port_;
};

// A temporary directory with a few kinds of file in it.
class Scratch {
 public:
  Scratch() {
    char tmpl[] = "/tmp/orvex_values_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  ~Scratch() {
    for (const auto& f : files_) unlink(f.c_str());
    rmdir(sub_.c_str());
    rmdir(dir_.c_str());
  }
  std::string Regular(const char* name, const std::string& content) {
    const std::string p = Add(name);
    EXPECT_TRUE(orvex::test::WriteFile(p, content));
    return p;
  }
  // A file of `size` bytes without writing them (a hole).
  std::string Sized(const char* name, off_t size) {
    const std::string p = Add(name);
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(ftruncate(fd, size), 0);
    close(fd);
    return p;
  }
  std::string Fifo(const char* name) {
    const std::string p = Add(name);
    EXPECT_EQ(mkfifo(p.c_str(), 0600), 0);
    return p;
  }
  std::string Directory() {
    sub_ = dir_ + "/sub";
    EXPECT_EQ(mkdir(sub_.c_str(), 0700), 0);
    return sub_;
  }

 private:
  std::string Add(const char* name) {
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  std::string dir_, sub_;
  std::vector<std::string> files_;
};

class ConfigValues : public ::testing::Test {
 protected:
  void SetUp() override {
    Build({
        {Header("odd"), Item("limit", VT_INTEGER, "200", 0, 0), Item("short", VT_STRING, "longer than four", 0, 4),
         Item("clock", VT_TIME_HM_24, "7:5"), Item("doc", VT_FILE, "/no/such/default/file"),
         Item("ip", VT_IP, "0.0.0.0")},
        {Header("plain"), Item("note", VT_NONE, ""), Item("name", VT_STRING, "cam", 0, 103),
         Item("secret", VT_PASSWORD, "admin", 0, 32), Item("count", VT_INTEGER, "1", 0, 9),
         Item("ro", VT_STRING, "fixed", 0, 103, CONFIG_FLAG_ITEM, 0x1), Item("file", VT_FILE, "", 0, 0)},
    });
  }
  void Build(const orvex::test::Catalogue& c) {
    image_ = orvex::test::BuildImage(c);
    Adopt();
  }
  void Adopt() {
    orvex::config::AdoptSegments(image_.defaults.data(), image_.defaults.size(),
                                 reinterpret_cast<ConfigRecord*>(image_.current.data()),
                                 image_.current.size() / sizeof(ConfigRecord));
    ShmFunc_resetPendingError();
    ShmFunc_clearChangeMarks();
  }
  ConfigRecord* Rec(const char* section, const char* item) { return SystemConfigLib_GetConfigRecord(section, item); }
  bool NoMarks() {
    const auto* r = reinterpret_cast<const ConfigRecord*>(image_.current.data());
    for (size_t i = 0; r[i].flags != 0; ++i) {
      if ((r[i].flags & CONFIG_STATE_MASK) != 0) return false;
    }
    return true;
  }

  orvex::test::ConfigImage image_;
};

TEST_F(ConfigValues, DefaultOutsideItsOwnLimitsIsAccepted) {
  const struct {
    const char* item;
    const char* defaultValue;
    const char* sameKindOfValue;  // refused: only the default itself is exempt
    int error;
  } cases[] = {
      {"limit", "200", "201", SHMFUNC_INVALID_INTEGER},
      {"short", "longer than four", "longer than five", SHMFUNC_INVALID_STRING_LENGTH},
      {"clock", "7:5", "7:6", SHMFUNC_INVALID_TIME_FORMAT},
      {"doc", "/no/such/default/file", "/no/such/other/file", SHMFUNC_FILE_NOT_EXIST},
      {"ip", "0.0.0.0", "255.255.255.255", SHMFUNC_INVALID_IP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ShmFunc_resetPendingError();
    EXPECT_EQ(ShmFunc_checkValueValid("odd", c.item, c.defaultValue), 0);
    EXPECT_EQ(ShmFunc_setConfigValue("odd", c.item, c.defaultValue, 0), 0);
    EXPECT_STREQ(Rec("odd", c.item)->pendingValue, c.defaultValue);
    EXPECT_EQ(ShmFunc_checkValueValid("odd", c.item, c.sameKindOfValue), c.error);
    EXPECT_EQ(ShmFunc_setConfigValue("odd", c.item, c.sameKindOfValue, 0), c.error);
    // Blanks around the default make another text, checked as usual.
    ShmFunc_resetPendingError();
    EXPECT_NE(ShmFunc_setConfigValue("odd", c.item, (std::string(" ") + c.defaultValue).c_str(), 0), 0);
  }

  // Restoring defaults works for every one of them, item by item and as a
  // whole section.
  ShmFunc_resetPendingError();
  for (const auto& c : cases) strcpy(Rec("odd", c.item)->value, "");
  EXPECT_EQ(ShmFunc_setConfigValueDefault("odd", "limit", 1), 0);
  EXPECT_EQ(Rec("odd", "limit")->flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED);
  EXPECT_EQ(ShmFunc_setConfigValueDefault("odd", nullptr, 1), 0);
  for (const auto& c : cases) {
    EXPECT_STREQ(Rec("odd", c.item)->pendingValue, c.defaultValue) << c.item;
    EXPECT_EQ(Rec("odd", c.item)->flags, CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED) << c.item;
  }
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);
}

TEST_F(ConfigValues, LocalPortDefaultStillRefusesAPortAnotherSocketHolds) {
  HeldPort held;
  // Limits that the default lies outside of: only the bind decides.
  Build({{Header("svc"), Item("port", VT_LOCAL_TCP_PORT, held.Port().c_str(), 1, 10)}});
  strcpy(Rec("svc", "port")->value, "5");
  EXPECT_EQ(ShmFunc_checkValueValid("svc", "port", held.Port().c_str()), SHMFUNC_INVALID_PORT);
  EXPECT_EQ(ShmFunc_setConfigValue("svc", "port", held.Port().c_str(), 0), SHMFUNC_INVALID_PORT);
  EXPECT_EQ(ShmFunc_setConfigValueDefault("svc", "port", 1), SHMFUNC_INVALID_PORT);

  // The item's own current port is accepted without binding.
  ShmFunc_resetPendingError();
  strcpy(Rec("svc", "port")->value, held.Port().c_str());
  EXPECT_EQ(ShmFunc_setConfigValue("svc", "port", held.Port().c_str(), 0), 0);

  // Once the port is free, the default passes although it is out of limits.
  held.Release();
  strcpy(Rec("svc", "port")->value, "5");
  EXPECT_EQ(ShmFunc_setConfigValue("svc", "port", held.Port().c_str(), 0), 0);
  EXPECT_EQ(ShmFunc_setConfigValue("svc", "port", "11", 0), SHMFUNC_INVALID_PORT);
}

TEST_F(ConfigValues, LineBreaksAreRefusedInEveryValue) {
  const char* items[] = {"note", "name", "secret", "count"};
  const char* values[] = {"a\nb", "a\rb", "\n", "1\n", "x\r\n[evil]\nk=v"};
  for (const char* item : items) {
    for (const char* value : values) {
      SCOPED_TRACE(std::string(item) + " [" + value + "]");
      ShmFunc_resetPendingError();
      ASSERT_EQ(ShmFunc_setConfigValue("plain", "name", "fine", 0), 0);
      EXPECT_EQ(ShmFunc_checkValueValid("plain", item, value), SHMFUNC_INVALID_STRING);
      EXPECT_EQ(ShmFunc_setConfigValue("plain", item, value, SHMFUNC_MODE_PRIVILEGED), SHMFUNC_INVALID_STRING);
      EXPECT_EQ(ShmFunc_checkPendingError(), SHMFUNC_BATCH_ERROR);
      EXPECT_TRUE(NoMarks());  // refused like any other value: the batch goes
      EXPECT_EQ(std::string(Rec("plain", item)->pendingValue).find_first_of("\r\n"), std::string::npos);
    }
  }
}

TEST_F(ConfigValues, OverlongValueForAnItemTheCallMayNotChangeIsIgnored) {
  const std::string overlong(104, 'x');
  EXPECT_EQ(ShmFunc_setConfigValue("plain", "ro", overlong.c_str(), 0), 0);
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);
  EXPECT_STREQ(Rec("plain", "ro")->pendingValue, "");
  EXPECT_EQ(ShmFunc_setConfigValue("plain", "ro", overlong.c_str(), SHMFUNC_MODE_PRIVILEGED), SHMFUNC_INVALID_LENGTH);
  EXPECT_EQ(ShmFunc_checkPendingError(), SHMFUNC_BATCH_ERROR);
  ShmFunc_resetPendingError();
  // Missing items stay errors, the length first.
  EXPECT_EQ(ShmFunc_setConfigValue("plain", "absent", overlong.c_str(), 0), SHMFUNC_INVALID_LENGTH);
  ShmFunc_resetPendingError();
  EXPECT_EQ(ShmFunc_setConfigValue("plain", "absent", "1", 0), SHMFUNC_ITEM_NOT_EXIST);
}

TEST_F(ConfigValues, NothingIsSetWithoutSegments) {
  orvex::config::AdoptSegments(nullptr, 0, nullptr, 0);
  EXPECT_EQ(ShmFunc_setConfigValue("plain", "name", "x", 0), SHMFUNC_INTERNAL_ERROR);
  EXPECT_EQ(ShmFunc_checkPendingError(), 0);  // not a refused value of a batch
}

TEST_F(ConfigValues, FileItemsLookOnlyIntoSmallRegularFiles) {
  Scratch s;
  const std::string small = s.Regular("small", "content");
  const std::string other = s.Regular("other", "different");
  const std::string fifo = s.Fifo("fifo");
  const std::string dir = s.Directory();
  const std::string atCap = s.Sized("cap", SHMFUNC_FILE_SIZE_MAX);
  const std::string overCap = s.Sized("over", SHMFUNC_FILE_SIZE_MAX + 1);
  const struct {
    std::string path;
    int error;
  } cases[] = {
      {small, 0},
      {atCap, 0},
      {overCap, SHMFUNC_INVALID_FILE_SIZE},
      {fifo, SHMFUNC_FILE_NOT_EXIST},
      {dir, SHMFUNC_FILE_NOT_EXIST},
      {"/dev/zero", SHMFUNC_FILE_NOT_EXIST},
      {"/no/such/file", SHMFUNC_FILE_NOT_EXIST},
  };
  // Run where a read that never ends (a device, a FIFO without writer)
  // shows up as a failure instead of a hang.
  const auto r = orvex::test::RunChild([&] {
    alarm(20);
    Adopt();
    int failures = 0;
    for (const auto& c : cases) {
      ShmFunc_resetPendingError();
      const int got = ShmFunc_checkValueValid("plain", "file", c.path.c_str());
      if (got != c.error) {
        fprintf(stderr, "check %s: %d, wanted %d\n", c.path.c_str(), got, c.error);
        ++failures;
      }
    }
    // The change test reads the current file as well: whatever the current
    // value names, only regular files are hashed.
    ConfigRecord* file = Rec("plain", "file");
    for (const std::string& current : {fifo, std::string("/dev/zero"), dir, overCap}) {
      ShmFunc_resetPendingError();
      ShmFunc_clearChangeMarks();
      strcpy(file->value, current.c_str());
      if (ShmFunc_setConfigValue("plain", "file", small.c_str(), 0) != 0 ||
          file->flags != (CONFIG_FLAG_ITEM | CONFIG_STATE_CHANGED)) {
        fprintf(stderr, "change from %s not seen\n", current.c_str());
        ++failures;
      }
    }
    // Regular files still compare by content.
    strcpy(file->value, small.c_str());
    ShmFunc_clearChangeMarks();
    if (ShmFunc_setConfigValue("plain", "file", other.c_str(), 0) != 0 || (file->flags & CONFIG_STATE_CHANGED) == 0)
      ++failures;
    return failures;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ConfigValues, FileContentIsReadOnlyFromSmallRegularFiles) {
  Scratch s;
  const std::string small = s.Regular("small", std::string(300, 'c'));
  const std::string fifo = s.Fifo("fifo");
  const std::string dir = s.Directory();
  const std::string overCap = s.Sized("over", SHMFUNC_FILE_SIZE_MAX + 1);
  const struct {
    std::string path;
    int result;
  } cases[] = {
      {small, SHMFUNC_ITEM_NOT_EXIST},  // read through the default path: -10 with the content
      {dir, SHMFUNC_FILE_NOT_EXIST},
      {fifo, SHMFUNC_FILE_NOT_EXIST},
      {"/dev/zero", SHMFUNC_FILE_NOT_EXIST},
      {overCap, SHMFUNC_INVALID_FILE_SIZE},
      {"/proc/self/mem", SHMFUNC_INTERNAL_ERROR},  // regular, but every read fails
  };
  const auto r = orvex::test::RunChild([&] {
    alarm(20);
    Adopt();
    int failures = 0;
    for (const auto& c : cases) {
      ContentBuffer buf{};
      const int got = ShmFunc_getConfigFileContent("plain", "absent", &buf, c.path.c_str());
      const bool content = c.result == SHMFUNC_ITEM_NOT_EXIST ? buf.length == 300 : buf.data == nullptr;
      if (got != c.result || !content) {
        fprintf(stderr, "read %s: %d (length %u), wanted %d\n", c.path.c_str(), got, buf.length, c.result);
        ++failures;
      }
      OrvexMisc_FreeBuffer(&buf);
    }
    return failures;
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
