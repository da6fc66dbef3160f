// Register interface of the four-channel analog video decoder: one register
// per setting and channel, written by one I2C_RDWR transfer on a descriptor
// opened for that access only.
#define ORVEX_MODULE "VideoDecoder_i2c"
#include <linux/i2c-dev.h>
#include <linux/i2c.h>

#include <cstdio>

#include "common/Log.h"
#include "orvex/VideoDecoder.h"
#include "port/I2c.h"

extern "C" {
// Each table is indexed by channel 0..3. Every setter calls ValidChannel before it looks up an
// address, so an index outside the four entries never reaches these arrays. C linkage keeps the
// names unmangled.
const uint8_t g_brightnessAddr[4] = {0x01, 0x11, 0x21, 0x31};
const uint8_t g_contrastAddr[4] = {0x02, 0x12, 0x22, 0x32};
const uint8_t g_sharpnessAddr[4] = {0x03, 0x13, 0x23, 0x33};
const uint8_t g_saturationUAddr[4] = {0x04, 0x14, 0x24, 0x34};
const uint8_t g_saturationVAddr[4] = {0x05, 0x15, 0x25, 0x35};
const uint8_t g_hueAddr[4] = {0x06, 0x16, 0x26, 0x36};
const uint8_t g_hDelayLowAddr[4] = {0x0A, 0x1A, 0x2A, 0x3A};
const uint8_t g_vDelayLowAddr[4] = {0x08, 0x18, 0x28, 0x38};
}

namespace {

// The returned pointer refers to a static buffer that each call rewrites with the same bus path.
const char* DevicePath() {
  static char path[32];
  snprintf(path, sizeof path, "/dev/i2c-%d", VIDEODECODER_I2C_BUS);
  return path;
}

// Each transfer opens the bus, issues one I2C_RDWR with all messages, and closes the descriptor
// even when the ioctl fails. An open failure or an ioctl failure both return -1.
int Transfer(i2c_msg* msgs, int count) {
  const int fd = orvex::port::I2cOpen(DevicePath());
  if (fd < 0) return -1;
  i2c_rdwr_ioctl_data req{msgs, static_cast<__u32>(count)};
  const int rc = orvex::port::I2cIoctl(fd, I2C_RDWR, reinterpret_cast<uintptr_t>(&req));
  orvex::port::I2cClose(fd);
  return rc < 0 ? -1 : 0;
}

int WriteRegister(uint8_t reg, uint8_t value) {
  // A register write is a single two-byte message: the register number followed by the value.
  uint8_t buf[2] = {reg, value};
  i2c_msg msg{VIDEODECODER_I2C_ADDRESS, 0, 2, buf};
  if (Transfer(&msg, 1) != 0) {
    printf("%s(%d)I2C (0x%02x): Write ERROR !!! (reg[0x%02x])\n", __func__, __LINE__, VIDEODECODER_I2C_ADDRESS, reg);
    return -1;
  }
  return 0;
}

bool ValidChannel(const char* func, int channel) {
  if (channel >= 0 && channel <= 3) return true;
  ORVEX_LOG_ERR_AT(func, "channel=%d is invalid... return\n", channel);
  return false;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

extern "C" {

// A null value returns -1 without touching the bus. The register number is written and one byte is
// read back as two messages of a single I2C_RDWR call.
int VideoDecoder_Comp_ReadRegister(uint8_t reg, uint8_t* value) {
  if (value == nullptr) return -1;
  uint8_t r = reg;
  i2c_msg msgs[2] = {{VIDEODECODER_I2C_ADDRESS, 0, 1, &r}, {VIDEODECODER_I2C_ADDRESS, I2C_M_RD, 1, value}};
  if (Transfer(msgs, 2) != 0) {
    printf("%s(%d)I2C (0x%02x): Read ERROR !!! (reg[0x%02x])\n", __func__, __LINE__, VIDEODECODER_I2C_ADDRESS, reg);
    return -1;
  }
  return 0;
}

int VideoDecoder_Comp_SetBrightness(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  // Only the low byte counts, taken as signed, and -128 becomes -127. For example, 0x180 gives low
  // byte 0x80, which is -128, so 0x81 (-127) is written.
  int8_t v = static_cast<int8_t>(value & 0xFF);
  if (v == -128) v = -127;
  return WriteRegister(g_brightnessAddr[channel], static_cast<uint8_t>(v));
}

int VideoDecoder_Comp_SetContrast(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  return WriteRegister(g_contrastAddr[channel], static_cast<uint8_t>(value & 0xFF));
}

int VideoDecoder_Comp_SetSharpness(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  // The low byte is masked first and then capped at 15. So 20 writes 15, while 260 writes 4
  // because 260 & 0xFF is 4.
  const int low = value & 0xFF;
  return WriteRegister(g_sharpnessAddr[channel], static_cast<uint8_t>(low > 15 ? 15 : low));
}

int VideoDecoder_Comp_SetSaturation_U(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  const int low = value & 0xFF;
  // The same cap at 200 applies after masking. For example, 456 & 0xFF is 200, so 200 is written.
  return WriteRegister(g_saturationUAddr[channel], static_cast<uint8_t>(low > 200 ? 200 : low));
}

int VideoDecoder_Comp_SetSaturation_V(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  const int low = value & 0xFF;
  return WriteRegister(g_saturationVAddr[channel], static_cast<uint8_t>(low > 200 ? 200 : low));
}

int VideoDecoder_Comp_SetSaturation(int channel, int value) {
  // U is written first. If it fails, V is left unwritten and -1 is returned.
  if (VideoDecoder_Comp_SetSaturation_U(channel, value) != 0) return -1;
  return VideoDecoder_Comp_SetSaturation_V(channel, value);
}

int VideoDecoder_Comp_SetHue(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  // The whole value is clamped to -90..90 before it becomes a two's-complement byte. For example,
  // -200 becomes -90, which is written as 0xA6.
  return WriteRegister(g_hueAddr[channel], static_cast<uint8_t>(static_cast<int8_t>(Clamp(value, -90, 90))));
}

int VideoDecoder_Comp_SetHDelay(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  // Only the low byte is written, so 0x123 writes 0x23.
  return WriteRegister(g_hDelayLowAddr[channel], static_cast<uint8_t>(value & 0xFF));
}

int VideoDecoder_Comp_SetVDelay(int channel, int value) {
  if (!ValidChannel(__func__, channel)) return -1;
  return WriteRegister(g_vDelayLowAddr[channel], static_cast<uint8_t>(value & 0xFF));
}

}  // extern "C"
