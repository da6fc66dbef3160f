// Gives C callers register-addressed I2C access on /dev/i2c-N handles. Each read or write is
// checked by ArgsOk and built into i2c_msg records. The register number is sent big-endian ahead
// of any data. Transfer sends the records in one I2C_RDWR call after logging and dumping the
// outgoing bytes. A separate semaphore, created once through the resource manager and cached in
// `g_control_sem`, lets processes bracket a run of transfers with I2CLib_TakeControl and
// I2CLib_ReleaseControl.
#define ORVEX_MODULE "I2CLib"
#include "orvex/I2CLib.h"

#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "runtime/LockRecovery.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "port/I2c.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr int kTimeout = 1;
constexpr int kRetries = 2;

int g_control_sem = -1;

// The bytes sent, 16 a line: hex, eight blanks, printable characters.
void DumpBytes(const unsigned char* p, int n) {
  // Example: n = 20 gives one line of 16 bytes, then one of 4, each line ending in its printable
  // column.
  std::string out;
  char buf[8];
  for (int line = 0; line < n; line += 16) {
    const int count = n - line < 16 ? n - line : 16;
    for (int i = 0; i < count; ++i) {
      snprintf(buf, sizeof buf, "%02X ", p[line + i]);
      out += buf;
    }
    out += "        ";
    for (int i = 0; i < count; ++i) {
      const unsigned char c = p[line + i];
      out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    out += '\n';
  }
  orvex::LogWrite(stderr, "%s", out.c_str());
}

bool ArgsOk(const I2CHandle* h, int regLen, const void* buf, int len, const char* func) {
  // regLen is capped at 4 because a uint32_t register has at most four bytes and Read puts them in
  // a 4-byte array. len is capped at 0xFFFF because i2c_msg.len is 16 bits wide. buf may be null
  // only when len is 0.
  if (h == nullptr || h->fd < 0 || regLen < 0 || regLen > 4 || len < 0 || len > 0xFFFF || (len > 0 && !buf)) {
    ORVEX_LOG_ERR_AT(func, "invalid argument\n");
    return false;
  }
  return true;
}

// Sets the adapter's time-out and retries, shows what is sent, and issues one
// combined transfer.
int Transfer(I2CHandle* h, i2c_msg* msgs, int nmsgs, uint32_t reg, const unsigned char* sent, int sentLen,
             const char* func) {
  orvex::port::I2cIoctl(h->fd, I2C_TIMEOUT, kTimeout);
  orvex::port::I2cIoctl(h->fd, I2C_RETRIES, kRetries);
  ORVEX_LOG_INFO_AT(func, "================start=%d length=%d\n", static_cast<int>(reg), sentLen);
  // Only the outgoing bytes are dumped, so for a read this is just the register bytes and never
  // the data that comes back.
  DumpBytes(sent, sentLen);
  i2c_rdwr_ioctl_data req{};
  req.msgs = msgs;
  req.nmsgs = static_cast<uint32_t>(nmsgs);
  const int ret = orvex::port::I2cIoctl(h->fd, I2C_RDWR, reinterpret_cast<uintptr_t>(&req));
  if (ret < 0) {
    ORVEX_LOG_ERR_AT(func, "ioctl error2 ret=%d %s\n", ret, strerror(errno));
    return -1;
  }
  return 0;
}

void PutRegister(unsigned char* out, uint32_t reg, int regLen) {
  // Most significant byte first, keeping only the low regLen bytes. For example, reg 0x1234 with
  // regLen 2 gives 12 34, and with regLen 1 gives 34.
  for (int i = 0; i < regLen; ++i) out[i] = static_cast<unsigned char>(reg >> (8 * (regLen - 1 - i)));
}

int CreateControlSem(ResourceRecord* resource, void*) { return SetSemVal(static_cast<int>(resource->identifier), 0, 1); }

}  // namespace

extern "C" {

int I2CLib_Open(int bus, I2CHandle* handle) {
  if (handle == nullptr) return -1;
  snprintf(handle->path, sizeof handle->path, "/dev/i2c-%d", bus);
  handle->fd = orvex::port::I2cOpen(handle->path);
  if (handle->fd < 0) {
    orvex::LogWrite(stderr, "open %s fail", handle->path);
    return -1;
  }
  return 0;
}

int I2CLib_Close(I2CHandle* handle) {
  if (handle == nullptr || handle->fd < 0) return -1;
  const int rc = orvex::port::I2cClose(handle->fd);
  handle->fd = -1;
  return rc < 0 ? -1 : 0;
}

int I2CLib_Read(I2CHandle* handle, int devAddr, uint32_t reg, int regLen, unsigned char* buf, int len) {
  if (!ArgsOk(handle, regLen, buf, len, __func__)) return -1;
  unsigned char regBytes[4];
  PutRegister(regBytes, reg, regLen);
  // A write of the register bytes followed by a read into `buf`, both in one combined transfer, so
  // the device sees the register select and the read together.
  i2c_msg msgs[2]{};
  msgs[0].addr = static_cast<uint16_t>(devAddr);
  msgs[0].flags = 0;
  msgs[0].len = static_cast<uint16_t>(regLen);
  msgs[0].buf = regBytes;
  msgs[1].addr = static_cast<uint16_t>(devAddr);
  msgs[1].flags = I2C_M_RD;
  msgs[1].len = static_cast<uint16_t>(len);
  msgs[1].buf = buf;
  return Transfer(handle, msgs, 2, reg, regBytes, regLen, __func__);
}

int I2CLib_Write(I2CHandle* handle, int devAddr, uint32_t reg, int regLen, const unsigned char* data, int len) {
  // Register bytes and data travel in a single message, so their sum is checked separately against
  // the 16-bit message length.
  if (!ArgsOk(handle, regLen, data, len, __func__) || regLen + len > 0xFFFF) return -1;
  auto* out = static_cast<unsigned char*>(malloc(static_cast<size_t>(regLen + len) + 1));
  if (out == nullptr) {
    ORVEX_LOG_ERR("malloc error\n");
    return -1;
  }
  PutRegister(out, reg, regLen);
  if (len > 0) memcpy(out + regLen, data, static_cast<size_t>(len));
  i2c_msg msg{};
  msg.addr = static_cast<uint16_t>(devAddr);
  msg.flags = 0;
  msg.len = static_cast<uint16_t>(regLen + len);
  msg.buf = out;
  const int rc = Transfer(handle, &msg, 1, reg, out, regLen + len, __func__);
  free(out);
  return rc;
}

int I2CLib_GetControlSem(void) {
  if (g_control_sem >= 0) return g_control_sem;
  TaskRecord owner = orvex::MakeTaskRecord("I2CLib");
  ResourceRecord res = orvex::MakeResourceRecord(RESOURCE_SEM, I2C_CONTROL_SEM_NAME, 1);
  const int rc = ResourceManagerLib_Create(&owner, &res, CreateControlSem, nullptr);
  if (rc < 0 && rc != REGISTRY_ALREADY_EXISTS) return rc;  // created by another process: success
  // The identifier is read from `res` both when the record was just created and when it already
  // existed, and it is cached so later calls skip the registry.
  g_control_sem = static_cast<int>(res.identifier);
  return g_control_sem;
}

// Take and Release each resolve the semaphore first, so either one may be the first call a process
// makes.
int I2CLib_TakeControl(void) {
  const int id = I2CLib_GetControlSem();
  if (id < 0) return -1;
  return orvex::TakeLock(id, 0, 0, "I2CLib control");
}

int I2CLib_ReleaseControl(void) {
  const int id = I2CLib_GetControlSem();
  if (id < 0) return -1;
  return orvex::GiveLock(id, 0);
}

}  // extern "C"
