#include "port/Clock.h"

#include <fcntl.h>
#include <linux/rtc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "port/host/SimHw.h"

namespace orvex::port {
namespace {

int64_t HostNowUs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

std::string RtcText(const rtc_time& t) {
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
           t.tm_min, t.tm_sec);
  return buf;
}

bool ParseRtcText(const std::string& text, rtc_time* t) {
  *t = {};
  if (sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &t->tm_year, &t->tm_mon, &t->tm_mday, &t->tm_hour, &t->tm_min,
             &t->tm_sec) != 6)
    return false;
  t->tm_year -= 1900;
  t->tm_mon -= 1;
  return true;
}

}  // namespace

int ClockGet(struct timeval* tv) {
  if (tv == nullptr) {
    errno = EFAULT;
    return -1;
  }
  const int64_t us = HostNowUs() + simhw::ClockOffsetUs();
  // Floor division: the clock may stand before 1970 only in theory, but the
  // microseconds stay in 0..999999 whatever the sign.
  int64_t sec = us / 1000000, rem = us % 1000000;
  if (rem < 0) {
    rem += 1000000;
    sec -= 1;
  }
  tv->tv_sec = static_cast<time_t>(sec);
  tv->tv_usec = static_cast<suseconds_t>(rem);
  return 0;
}

// Refuses what the kernel refuses: negative seconds, microseconds outside a second.
int ClockSet(const struct timeval* tv) {
  if (tv == nullptr) {
    errno = EFAULT;
    return -1;
  }
  if (tv->tv_sec < 0 || tv->tv_usec < 0 || tv->tv_usec >= 1000000) {
    errno = EINVAL;
    return -1;
  }
  const int64_t target = static_cast<int64_t>(tv->tv_sec) * 1000000 + tv->tv_usec;
  simhw::SetClockOffsetUs(target - HostNowUs());
  simhw::Log("clock set " + std::to_string(static_cast<long long>(tv->tv_sec)));
  return 0;
}

// The simulated RTC is served from the board state; a descriptor on
// /dev/null stands for it. Other paths are opened as they are.
int RtcOpen(const char* path, int flags) { return simhw::OpenDevice(path, kRtcPath, simhw::RtcAbsent(), flags); }

int RtcIoctl(int fd, unsigned long request, void* arg) {
  if (!simhw::DeviceCallUsable(fd, arg)) return -1;
  auto* t = static_cast<rtc_time*>(arg);
  switch (request) {
    case RTC_SET_TIME:
      simhw::RtcSet(RtcText(*t));
      simhw::Log("rtc set " + RtcText(*t));
      return 0;
    case RTC_RD_TIME:
      if (!ParseRtcText(simhw::RtcGet(), t)) {
        errno = EINVAL;
        return -1;
      }
      return 0;
    default:
      errno = ENOTTY;
      return -1;
  }
}

int RtcClose(int fd) { return ::close(fd); }

// "hwclock -w" copies the system clock into the RTC; the simulation does the
// same with the simulated clock and runs no program.
int HwClockCommand(const char* command) {
  if (command == nullptr) return -1;
  simhw::Log(std::string("hwclock command ") + command);
  if (strncmp(command, "/sbin/hwclock -w", 16) != 0) return 127 << 8;
  timeval tv{};
  ClockGet(&tv);
  const time_t sec = tv.tv_sec;
  tm utc{};
  gmtime_r(&sec, &utc);
  rtc_time r{};
  r.tm_sec = utc.tm_sec;
  r.tm_min = utc.tm_min;
  r.tm_hour = utc.tm_hour;
  r.tm_mday = utc.tm_mday;
  r.tm_mon = utc.tm_mon;
  r.tm_year = utc.tm_year;
  if (!simhw::RtcAbsent()) simhw::RtcSet(RtcText(r));
  return 0;
}

}  // namespace orvex::port
