/*
 * Keeps the simulated board's state as small text files under Dir(), one value per file, so that
 * separate processes share it. Getters read a file and fall back to a default when it is missing
 * or does not parse. Setters replace the whole file through a temporary file and a rename. Flags
 * such as absent or nak are simply whether a file exists; Touch creates it empty or unlinks it.
 * Log appends one line per call to a shared log file, and OpenDevice and DeviceCallUsable give the
 * host device shims a common open and a common argument check.
 */
#include "port/host/SimHw.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace orvex::simhw {
namespace {

// Idle levels of pins that are pulled up on the board: the button and the
// digital input read 1 while not pressed / not active.
int DefaultPin(int group, int pin) {
  if (group == 0 && pin == 29) return 1;
  if (group == 1 && pin == 8) return 1;
  return 0;
}

// The clock and the audio device on bus 0, the analog video decoder on bus 3.
bool BuiltinI2c(int bus, int addr) { return (bus == 0 && (addr == 0x6F || addr == 0x2E)) || (bus == 3 && addr == 0x28); }

// Creates each prefix in turn and ignores mkdir errors, so directories that already exist are
// fine: "/tmp/simhw/i2c/0_6f" makes "/tmp", then "/tmp/simhw", and so on.
void MakeDirs(const std::string& path) {
  std::string part;
  std::stringstream ss(path);
  std::string item;
  if (!path.empty() && path[0] == '/') part = "/";
  while (std::getline(ss, item, '/')) {
    if (item.empty()) continue;
    part += item;
    ::mkdir(part.c_str(), 0777);
    part += '/';
  }
}

// Every relative state path is resolved against Dir() afresh, so a change of the environment
// variable takes effect on the next call.
std::string PathOf(const std::string& rel) { return Dir() + "/" + rel; }

bool Exists(const std::string& rel) {
  struct stat st {};
  return ::stat(PathOf(rel).c_str(), &st) == 0;
}

// Returns false only when the file cannot be opened; an empty file yields "" and true.
bool ReadText(const std::string& rel, std::string* out) {
  std::ifstream in(PathOf(rel));
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

// Replaces a state file at once (write a temporary file, then rename), so a
// reader in another process never sees half a value.
void WriteText(const std::string& rel, const std::string& text) {
  // Creates the parent directories first, so the first write to a new device or pin also creates
  // its folder.
  const std::string path = PathOf(rel);
  MakeDirs(path.substr(0, path.rfind('/')));
  // The process id in the temporary name keeps two processes that write the same value from
  // sharing one temporary file.
  const std::string tmp = path + ".tmp." + std::to_string(getpid());
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << text;
  }
  ::rename(tmp.c_str(), path.c_str());
}

// A flag file is created empty, so its contents never matter, only whether it exists.
void Touch(const std::string& rel, bool present) {
  if (present) {
    WriteText(rel, "");
  } else {
    ::unlink(PathOf(rel).c_str());
  }
}

// Base 0 accepts both "0x1234" as PHY files hold it and decimal pin levels; text that starts with
// no number gives the fallback.
long ReadNumber(const std::string& rel, long fallback) {
  std::string text;
  if (!ReadText(rel, &text)) return fallback;
  char* end = nullptr;
  const long v = strtol(text.c_str(), &end, 0);
  return end == text.c_str() ? fallback : v;
}

// The address is masked to seven bits and written as two lowercase hex digits: bus 0, address 0x6F
// gives "i2c/0_6f".
std::string DeviceDir(int bus, int addr) {
  char buf[32];
  snprintf(buf, sizeof buf, "i2c/%d_%02x", bus, addr & 0x7F);
  return buf;
}

// Register 0x1A gives "r1a", and register 0x123 gives "r123".
std::string RegFile(int bus, int addr, uint32_t reg) {
  char buf[16];
  snprintf(buf, sizeof buf, "/r%02x", reg);
  return DeviceDir(bus, addr) + buf;
}

// Only the last path component is kept: "/dev/mtd3" with "erase_fails" gives
// "flash/mtd3_erase_fails".
std::string FlashFile(const std::string& path, const char* fault) {
  const size_t slash = path.rfind('/');
  return "flash/" + (slash == std::string::npos ? path : path.substr(slash + 1)) + "_" + fault;
}

}  // namespace

// An empty variable counts as unset.
std::string Dir() {
  const char* env = getenv("ORVEX_SIMHW_DIR");
  return env && *env ? env : "/tmp/simhw";
}

// A pin that was never written reads its idle level from DefaultPin.
int GpioGet(int group, int pin) {
  return static_cast<int>(ReadNumber("gpio/" + std::to_string(group) + "_" + std::to_string(pin), DefaultPin(group, pin)));
}
void GpioSet(int group, int pin, int value) {
  WriteText("gpio/" + std::to_string(group) + "_" + std::to_string(pin), std::to_string(value) + "\n");
}
int SysLedGet() { return static_cast<int>(ReadNumber("gpio/sysled", 0)); }
void SysLedSet(int value) { WriteText("gpio/sysled", std::to_string(value) + "\n"); }
int DefaultStatusGet() { return static_cast<int>(ReadNumber("gpio/default_status", 0)); }
void DefaultStatusSet(int value) { WriteText("gpio/default_status", std::to_string(value) + "\n"); }
bool GpioDeviceAbsent() { return Exists("gpio/absent"); }
void SetGpioDeviceAbsent(bool absent) { Touch("gpio/absent", absent); }

// Values are cut to 16 bits, the width of a PHY register.
uint16_t PhyGet(int phy, int reg) {
  return static_cast<uint16_t>(ReadNumber("phy/" + std::to_string(phy) + "_" + std::to_string(reg), 0));
}
void PhySet(int phy, int reg, uint16_t value) {
  char buf[16];
  snprintf(buf, sizeof buf, "0x%04X\n", value);
  WriteText("phy/" + std::to_string(phy) + "_" + std::to_string(reg), buf);
}

bool PhyAbsent() { return Exists("phy/absent"); }
void SetPhyAbsent(bool absent) { Touch("phy/absent", absent); }

bool I2cBusAbsent(int bus) { return Exists("i2c/" + std::to_string(bus) + "_absent"); }
void SetI2cBusAbsent(int bus, bool absent) { Touch("i2c/" + std::to_string(bus) + "_absent", absent); }
bool I2cPresent(int bus, int addr) { return BuiltinI2c(bus, addr) || Exists(DeviceDir(bus, addr)); }
void I2cAdd(int bus, int addr) { MakeDirs(PathOf(DeviceDir(bus, addr))); }
bool I2cNak(int bus, int addr) { return Exists(DeviceDir(bus, addr) + "/nak"); }
void I2cSetNak(int bus, int addr, bool nak) { Touch(DeviceDir(bus, addr) + "/nak", nak); }
// A width outside 1..4, or a missing file, gives 1.
int I2cRegWidth(int bus, int addr) {
  const long w = ReadNumber(DeviceDir(bus, addr) + "/width", 1);
  return w >= 1 && w <= 4 ? static_cast<int>(w) : 1;
}

void I2cSetRegWidth(int bus, int addr, int width) {
  WriteText(DeviceDir(bus, addr) + "/width", std::to_string(width) + "\n");
}

// Each whitespace-separated token is parsed as hex, the form HexBytes writes; a register that was
// never written reads as empty.
std::vector<uint8_t> I2cRegGet(int bus, int addr, uint32_t reg) {
  std::vector<uint8_t> out;
  std::string text;
  if (!ReadText(RegFile(bus, addr, reg), &text)) return out;
  std::stringstream ss(text);
  std::string tok;
  while (ss >> tok) out.push_back(static_cast<uint8_t>(strtoul(tok.c_str(), nullptr, 16)));
  return out;
}

void I2cRegSet(int bus, int addr, uint32_t reg, const std::vector<uint8_t>& bytes) {
  WriteText(RegFile(bus, addr, reg), HexBytes(bytes.data(), bytes.size()) + "\n");
}

namespace {
// The offset used when clock/offset_us is missing or does not start with a number.
constexpr int64_t kCameraLagUs = -883612800LL * 1000000;
}

int64_t ClockOffsetUs() {
  std::string text;
  if (!ReadText("clock/offset_us", &text)) return kCameraLagUs;
  char* end = nullptr;
  // Parsed in base 10 into a long long, unlike ReadNumber.
  const long long v = strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? kCameraLagUs : static_cast<int64_t>(v);
}
void SetClockOffsetUs(int64_t offset) { WriteText("clock/offset_us", std::to_string(offset) + "\n"); }
void ResetClock() { ::unlink(PathOf("clock/offset_us").c_str()); }

// A missing file leaves text empty, so an RTC that was never set reads "". Trailing newlines are
// stripped so that the text matches what RtcSet was given.
std::string RtcGet() {
  std::string text;
  ReadText("rtc/time", &text);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
void RtcSet(const std::string& text) { WriteText("rtc/time", text + "\n"); }
// An empty path, which is what PathOf in Flash.cpp gives when readlink fails, never matches, so it
// is not looked up as "flash/_erase_fails".
bool FlashEraseFails(const std::string& path) { return !path.empty() && Exists(FlashFile(path, "erase_fails")); }
void SetFlashEraseFails(const std::string& path, bool fails) { Touch(FlashFile(path, "erase_fails"), fails); }
bool FlashBadWrites(const std::string& path) { return !path.empty() && Exists(FlashFile(path, "bad_writes")); }
void SetFlashBadWrites(const std::string& path, bool bad) { Touch(FlashFile(path, "bad_writes"), bad); }

bool RtcAbsent() { return Exists("rtc/absent"); }
void SetRtcAbsent(bool absent) { Touch("rtc/absent", absent); }

// The directory is created first, so logging works before any state file exists. O_APPEND puts
// each line at the current end of the file, even when several processes write.
void Log(const std::string& line) {
  const std::string path = PathOf("log");
  MakeDirs(Dir());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());  // one append: lines of processes do not mix
  ::close(fd);
}

std::string ReadLog() {
  std::string text;
  ReadText("log", &text);
  return text;
}

void ClearLog() { ::unlink(PathOf("log").c_str()); }

// Uppercase pairs separated by single spaces: {0x00, 0x10} gives "00 10", and n of 0 gives "".
std::string HexBytes(const uint8_t* p, size_t n) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < n; ++i) {
    snprintf(buf, sizeof buf, "%02X", p[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

// The path comparison is exact, so "/dev/rtc0/" or a relative path is not taken for the simulated
// device.
int OpenDevice(const char* path, const char* devicePath, bool absent, int flags) {
  if (path != nullptr && strcmp(path, devicePath) == 0) {
    if (absent) {
      errno = ENOENT;
      return -1;
    }
    return ::open("/dev/null", flags | O_CLOEXEC);
  }
  return ::open(path, flags | O_CLOEXEC);
}

// Both device ioctl shims call this first, so a bad descriptor is reported before a missing
// argument.
bool DeviceCallUsable(int fd, const void* arg) {
  if (fd < 0) {
    errno = EBADF;
    return false;
  }
  if (arg == nullptr) {
    errno = EFAULT;
    return false;
  }
  return true;
}

}  // namespace orvex::simhw
