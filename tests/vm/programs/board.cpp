// Checks of the device board port inside the test VM, each through the real
// kernel driver (see tests/vm/guest/checks.sh). One group per argument:
//   vm_board time        SysTimeLib_SetDateTime: kernel clock and RTC 28 years
//                        behind, the readers give the date back
//   vm_board gpio        board I/O items through /dev/gpioctrl, inputs driven
//                        from the far side of gpio-sim's lines
//   vm_board phy         MII registers of eth0's PHY
//   vm_board i2c         analog video decoder registers at 0x28 on bus 3
//   vm_board i2c-absent  the decoder's accesses with no chip at 0x28
//   vm_board bench N PROGRAM [ARGS...]
//                        runs PROGRAM N times, one after the other, and prints
//                        its wall time from start to exit (minimum, median,
//                        mean), for bench/vm_boot_time.sh
// Prints one line per check ("ok ..." or "FAIL ..."); exit status 1 when any
// check failed.
#include <fcntl.h>
#include <glob.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <linux/rtc.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>
#include <algorithm>

#include "orvex/IOCtrlLib.h"
#include "orvex/MiiToolLib.h"
#include "orvex/SysTimeLib.h"
#include "orvex/VideoDecoder.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  printf("%s %s\n", ok ? "ok" : "FAIL", what.c_str());
  fflush(stdout);
  if (!ok) ++failures;
}

std::string Fmt(const char* fmt, long a, long b = 0) {
  char buf[256];
  snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

int Time() {
  Check(SysTimeLib_SetDateTime("2024/03/15", "12:34:56", 1) == 0, "SetDateTime 2024/03/15 12:34:56 UTC");
  timeval tv{};
  gettimeofday(&tv, nullptr);
  tm k{};
  time_t secs = tv.tv_sec;
  gmtime_r(&secs, &k);
  Check(k.tm_year + 1900 == 1996 && k.tm_mon == 2 && k.tm_mday == 15 && k.tm_hour == 12,
        Fmt("kernel clock 28 years behind: year %ld day %ld", k.tm_year + 1900, k.tm_mday));
  rtc_time r{};
  const int fd = open("/dev/rtc0", O_RDONLY);
  Check(fd >= 0 && ioctl(fd, RTC_RD_TIME, &r) == 0 && r.tm_year + 1900 == 1996 && r.tm_mon == 2 &&
            r.tm_mday == 15 && r.tm_hour == 12,
        Fmt("RTC 28 years behind: year %ld month %ld", r.tm_year + 1900, r.tm_mon + 1));
  if (fd >= 0) close(fd);
  tm u{};
  Check(SysTimeLib_GetUTCTime(nullptr, &u) == 0 && u.tm_year + 1900 == 2024 && u.tm_mon == 2 && u.tm_mday == 15,
        Fmt("GetUTCTime gives the date back: year %ld", u.tm_year + 1900));
  char date[16] = {}, clock[16] = {};
  Check(SysTimeLib_GetDateTimeString(nullptr, date, clock, 1) == 0 && strcmp(date, "2024/03/15") == 0,
        std::string("GetDateTimeString: ") + date + " " + clock);
  Check(SysTimeLib_GetTime(nullptr) - tv.tv_sec >= 883612800 && SysTimeLib_GetTime(nullptr) - tv.tv_sec < 883612800 + 60,
        "GetTime adds 883612800 s");
  // The oldest year the kernel clock cannot take: 1927 - 28 = 1899.
  Check(SysTimeLib_SetDateTime("1927/06/01", "00:00:00", 1) == -1, "1927 refused");
  gettimeofday(&tv, nullptr);
  secs = tv.tv_sec;
  gmtime_r(&secs, &k);
  Check(k.tm_year + 1900 == 1996, "a refused date leaves the clock");
  return failures ? 1 : 0;
}

std::string SimLine(int line) {
  glob_t g{};
  std::string path;
  if (glob("/sys/devices/platform/gpio-sim.*/gpiochip*", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
    path = std::string(g.gl_pathv[0]) + "/sim_gpio" + std::to_string(line);
  globfree(&g);
  return path;
}

// The far side of an input line: a pull-up reads 1, a pull-down 0.
bool Drive(int line, int level) {
  const std::string p = SimLine(line) + "/pull";
  FILE* f = fopen(p.c_str(), "w");
  if (!f) return false;
  const bool ok = fputs(level ? "pull-up" : "pull-down", f) >= 0;
  return fclose(f) == 0 && ok;
}

// What an output line drives.
int Level(int line) {
  const std::string p = SimLine(line) + "/value";
  FILE* f = fopen(p.c_str(), "r");
  if (!f) return -1;
  int v = -1;
  if (fscanf(f, "%d", &v) != 1) v = -1;
  fclose(f);
  return v;
}

int Gpio() {
  struct Input {
    int item, line;
    bool inverted;
    const char* name;
  } const inputs[] = {
      {IOCTRL_ITEM_BUTTON, 0, true, "button"},
      {IOCTRL_ITEM_DI, 1, true, "digital input"},
      {IOCTRL_ITEM_MODEL_SELECT, 2, false, "model select"},
      {IOCTRL_ITEM_INPUT, 3, false, "input 1/7"},
      {IOCTRL_ITEM_DEFAULT_STATUS, 6, false, "default status"},
  };
  for (const auto& in : inputs) {
    for (int level : {1, 0, 1}) {
      int v = -1;
      const bool driven = Drive(in.line, level);
      const int rc = IOCtrlLib_GetValue(in.item, 0, &v);
      const int want = in.inverted ? !level : level;
      Check(driven && rc == 0 && v == want,
            std::string(in.name) + Fmt(": line at %ld reads %ld", level, v));
    }
  }
  struct Output {
    int item, line;
    const char* name;
  } const outputs[] = {{IOCTRL_ITEM_DO, 4, "output 1/6"}, {IOCTRL_ITEM_SYSLED, 5, "system LED"}};
  for (const auto& out : outputs) {
    for (int value : {1, 0}) {
      int v = value;
      const int rc = IOCtrlLib_SetValue(out.item, 0, &v);
      Check(rc == 0 && Level(out.line) == value, std::string(out.name) + Fmt(": set %ld drives %ld", value, Level(out.line)));
    }
  }
  int led = -1, on = 1;
  IOCtrlLib_SetValue(IOCTRL_ITEM_SYSLED, 0, &on);
  Check(IOCtrlLib_GetValue(IOCTRL_ITEM_SYSLED, 0, &led) == 0 && led == 1, "system LED reads back 1");
  int v = 0;
  Check(IOCtrlLib_GetValue(IOCTRL_ITEM_BUTTON, 1, &v) == -1, "button argument 1 is out of range");
  return failures ? 1 : 0;
}

int Phy() {
  uint16_t id1 = 0, id2 = 0;
  Check(MiiToolLib_ReadReg(1, 2, &id1) == 0 && MiiToolLib_ReadReg(1, 3, &id2) == 0 && id1 != 0 && id1 != 0xFFFF,
        Fmt("PHY identifier %04lx %04lx", id1, id2));
  uint16_t adv = 0, back = 0;
  Check(MiiToolLib_ReadReg(1, 4, &adv) == 0, Fmt("advertisement register reads %04lx", adv));
  const uint16_t want = static_cast<uint16_t>(adv ^ 0x0040);  // toggles 10BASE-T half duplex
  Check(MiiToolLib_WriteReg(1, 4, want) == 0 && MiiToolLib_ReadReg(1, 4, &back) == 0 && back == want,
        Fmt("advertisement register written %04lx, reads %04lx", want, back));
  MiiToolLib_WriteReg(1, 4, adv);
  Check(MiiToolLib_ReadReg(1, 40, &back) == -1, "register 40 (beyond the 32 of MII) fails");
  // The LED items use the page register (31) and LED register (17) of the
  // camera's PHY; the emulated card's PHY may not have them: shown, not checked.
  int on = 1;
  uint16_t page = 0, led = 0;
  const int rc = IOCtrlLib_SetValue(IOCTRL_ITEM_PHY_LINK_LED, 0, &on);
  const int prc = MiiToolLib_ReadReg(1, 31, &page);
  const int lrc = MiiToolLib_ReadReg(1, 17, &led);
  printf("info link LED item: result %d; register 31 read %s (%04x), register 17 read %s (%04x)\n", rc,
         prc == 0 ? "ok" : "failed", page, lrc == 0 ? "ok" : "failed", led);
  return failures ? 1 : 0;
}

// An independent reader: SMBus byte reads through i2c-dev.
int SmbusRead(int reg) {
  const int fd = open("/dev/i2c-3", O_RDWR);
  if (fd < 0) return -1;
  i2c_smbus_data data{};
  i2c_smbus_ioctl_data args{I2C_SMBUS_READ, static_cast<uint8_t>(reg), I2C_SMBUS_BYTE_DATA, &data};
  int v = -1;
  if (ioctl(fd, I2C_SLAVE, 0x28) == 0 && ioctl(fd, I2C_SMBUS, &args) == 0) v = data.byte;
  close(fd);
  return v;
}

int I2c() {
  struct Case {
    int (*set)(int, int);
    int channel, value, reg, stored;
    const char* name;
  } const cases[] = {
      {VideoDecoder_Comp_SetHue, 1, 100, 0x16, 0x5A, "hue 100 on channel 1"},
      {VideoDecoder_Comp_SetHue, 0, -100, 0x06, 0xA6, "hue -100 on channel 0"},
      {VideoDecoder_Comp_SetBrightness, 0, -128, 0x01, 0x81, "brightness -128"},
      {VideoDecoder_Comp_SetSharpness, 3, 40, 0x33, 15, "sharpness 40"},
      {VideoDecoder_Comp_SetSaturation_U, 2, 250, 0x24, 200, "saturation U 250"},
      {VideoDecoder_Comp_SetVDelay, 2, 0x1234, 0x28, 0x34, "vertical delay 0x1234"},
  };
  for (const auto& c : cases) {
    const int rc = c.set(c.channel, c.value);
    uint8_t back = 0;
    const int rrc = VideoDecoder_Comp_ReadRegister(static_cast<uint8_t>(c.reg), &back);
    const int chip = SmbusRead(c.reg);
    Check(rc == 0 && rrc == 0 && back == c.stored && chip == c.stored,
          std::string(c.name) + Fmt(": register holds %02lx (read back %02lx)", chip, back));
  }
  Check(VideoDecoder_Comp_SetHue(4, 10) == -1, "channel 4 refused");
  return failures ? 1 : 0;
}

int I2cAbsent() {
  uint8_t v = 0;
  Check(VideoDecoder_Comp_SetHue(0, 10) == -1, "write to an absent decoder fails");
  Check(VideoDecoder_Comp_ReadRegister(0x06, &v) == -1, "read from an absent decoder fails");
  return failures ? 1 : 0;
}

double Now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

int Bench(int runs, char** argv) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const double start = Now();
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execvp(argv[0], argv);
      _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 127) {
      fprintf(stderr, "vm_board: %s did not run\n", argv[0]);
      return 1;
    }
    ms.push_back(Now() - start);
  }
  std::sort(ms.begin(), ms.end());
  double sum = 0;
  for (double m : ms) sum += m;
  printf("bench %s: runs=%d min=%.1f ms median=%.1f ms mean=%.1f ms\n", argv[0], runs, ms.front(),
         ms[ms.size() / 2], sum / ms.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (what == "bench" && argc > 3 && atoi(argv[2]) > 0) return Bench(atoi(argv[2]), argv + 3);
  if (what == "time") return Time();
  if (what == "gpio") return Gpio();
  if (what == "phy") return Phy();
  if (what == "i2c") return I2c();
  if (what == "i2c-absent") return I2cAbsent();
  fprintf(stderr, "usage: vm_board time|gpio|phy|i2c|i2c-absent|bench N PROGRAM [ARGS...]\n");
  return 2;
}
