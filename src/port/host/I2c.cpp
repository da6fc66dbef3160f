/*
 * Simulates I2C adapters on top of the simhw board state. I2cOpen turns "/dev/i2c-N" into a
 * /dev/null descriptor and records its bus in g_bus_of_fd. I2cIoctl finds the bus by descriptor
 * and hands I2C_RDWR to Transfer, which stores or returns register bytes through simhw. I2cClose
 * drops the record. The map is shared between threads under g_mutex, and a descriptor that I2cOpen
 * did not record gets ENOTTY from every request.
 */
#include "port/I2c.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "port/host/SimHw.h"

namespace orvex::port {

namespace {

std::mutex g_mutex;
std::map<int, int> g_bus_of_fd;  // simulated adapters open in this process

// Returns -1 for a descriptor with no record; I2cIoctl turns that into EBADF or ENOTTY.
int BusOf(int fd) {
  std::lock_guard lock(g_mutex);
  const auto it = g_bus_of_fd.find(fd);
  return it == g_bus_of_fd.end() ? -1 : it->second;
}

// The first byte is the most significant: {0x01, 0x2C} with width 2 gives 0x012C.
uint32_t RegisterNumber(const uint8_t* p, int width) {
  uint32_t reg = 0;
  for (int i = 0; i < width; ++i) reg = reg << 8 | p[i];
  return reg;
}

// For bus 0, address 0x6F and register 0x07 this gives "i2c 0 0x6F write 0x07".
std::string RegText(int bus, int addr, uint32_t reg) {
  char buf[48];
  snprintf(buf, sizeof buf, "i2c %d 0x%02X write 0x%02X", bus, addr, reg);
  return buf;
}

// A write of [register][data] or a write of [register] followed by a read.
int Transfer(int bus, const i2c_rdwr_ioctl_data* req) {
  // Only one or two messages are accepted, and the first one must be a write that names the
  // register.
  if (req->msgs == nullptr || req->nmsgs < 1 || req->nmsgs > 2) {
    errno = EINVAL;
    return -1;
  }
  const i2c_msg& first = req->msgs[0];
  if (first.flags & I2C_M_RD) {
    errno = EINVAL;
    return -1;
  }
  const int addr = first.addr;
  // The checks run in a fixed order: an absent device gives ENXIO, then a NAK flag gives
  // EREMOTEIO, and only after that are the buffers checked.
  if (!simhw::I2cPresent(bus, addr)) {
    errno = ENXIO;
    return -1;
  }
  if (simhw::I2cNak(bus, addr)) {
    errno = EREMOTEIO;
    return -1;
  }
  const int width = simhw::I2cRegWidth(bus, addr);
  if (first.len < width || first.buf == nullptr) {
    errno = EINVAL;
    return -1;
  }
  const uint32_t reg = RegisterNumber(first.buf, width);
  // With a single message, the bytes after the register number become the register's contents; a
  // write of the register number alone stores an empty value. The return value is the number of
  // messages handled.
  if (req->nmsgs == 1) {
    std::vector<uint8_t> data(first.buf + width, first.buf + first.len);
    simhw::I2cRegSet(bus, addr, reg, data);
    simhw::Log(RegText(bus, addr, reg) + (data.empty() ? "" : " ") + simhw::HexBytes(data.data(), data.size()));
    return 1;
  }
  const i2c_msg& second = req->msgs[1];
  // The read has to go to the same address as the write that chose the register.
  if (!(second.flags & I2C_M_RD) || second.addr != first.addr || (second.len > 0 && second.buf == nullptr)) {
    errno = EINVAL;
    return -1;
  }
  const std::vector<uint8_t> stored = simhw::I2cRegGet(bus, addr, reg);
  // Bytes past the stored value read as zero: stored "00 10" with a read of 4 gives 00 10 00 00.
  for (uint16_t i = 0; i < second.len; ++i) second.buf[i] = i < stored.size() ? stored[i] : 0;
  return 2;
}

}  // namespace

// "/dev/i2c-N" opens simulated adapter N; any other path is opened as is.
int I2cOpen(const char* path) {
  int bus = -1;
  char tail = 0;
  // sscanf returns 1 only when nothing follows the number. "/dev/i2c-3" matches; "/dev/i2c-3x"
  // returns 2, and a negative number fails bus >= 0, so both are opened as plain paths.
  if (path != nullptr && sscanf(path, "/dev/i2c-%d%c", &bus, &tail) == 1 && bus >= 0) {
    if (simhw::I2cBusAbsent(bus)) {
      errno = ENOENT;
      return -1;
    }
    // If the open fails, nothing is recorded and -1 is returned.
    const int fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      std::lock_guard lock(g_mutex);
      g_bus_of_fd[fd] = bus;
    }
    return fd;
  }
  return ::open(path, O_RDWR | O_CLOEXEC);
}

int I2cIoctl(int fd, unsigned long request, uintptr_t arg) {
  const int bus = BusOf(fd);
  if (bus < 0) {
    // A negative descriptor gives EBADF; any other descriptor that I2cOpen did not record gives
    // ENOTTY.
    errno = fd < 0 ? EBADF : ENOTTY;
    return -1;
  }
  switch (request) {
    // Address and timing settings are accepted but not stored, because each transfer names its
    // address in the message itself.
    case I2C_TIMEOUT:
    case I2C_RETRIES:
    case I2C_SLAVE:
    case I2C_SLAVE_FORCE:
      return 0;
    case I2C_RDWR:
      if (arg == 0) {
        errno = EFAULT;
        return -1;
      }
      return Transfer(bus, reinterpret_cast<const i2c_rdwr_ioctl_data*>(arg));
    default:
      errno = ENOTTY;
      return -1;
  }
}

// The record is removed before the close. Once the number is closed, another thread's open may get
// it back and record a new bus under it, and a later erase would wipe that new record.
int I2cClose(int fd) {
  {
    std::lock_guard lock(g_mutex);
    g_bus_of_fd.erase(fd);
  }
  return ::close(fd);
}

}  // namespace orvex::port
