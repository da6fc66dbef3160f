// State of the simulated board: GPIO pins, the PHY's registers and the I2C
// devices, kept as small text files under one directory so that every process
// of a simulated camera, a test or a person (tool `simhw`) sees and changes
// the same board. The directory is $ORVEX_SIMHW_DIR, default "/tmp/simhw":
//   gpio/<group>_<pin>        pin level, decimal (absent: the pin's idle level)
//   gpio/sysled               system LED value, decimal
//   gpio/default_status       default-status value, decimal
//   gpio/absent               when present, the GPIO device cannot be opened
//   phy/<addr>_<reg>          PHY register, "0x%04X"
//   phy/absent                when present, MII requests on "eth0" fail
//   i2c/<bus>_<addr>/         an I2C device (0_6f, 0_2e and 3_28 exist always)
//   i2c/<bus>_<addr>/r<reg>   bytes last written to register <reg> (hex), as
//                             "00 10 01 01"
//   i2c/<bus>_<addr>/width    register number width in bytes (default 1)
//   i2c/<bus>_<addr>/nak      when present, transfers to the device fail
//   i2c/<bus>_absent          when present, adapter <bus> cannot be opened
//   clock/offset_us           the camera's kernel clock minus the host's real
//                             time, in microseconds (absent: -883612800 s, the
//                             camera's 28-year lag)
//   rtc/time                  what was last set in the RTC "/dev/rtc0", its
//                             fields as "YYYY-MM-DD HH:MM:SS"
//   rtc/absent                when present, "/dev/rtc0" cannot be opened
//   flash/<name>_erase_fails  when present, erasing the flash partition whose
//                             file is named <name> ("mtd2", "mtd3") fails
//   flash/<name>_bad_writes   when present, writes to that partition are
//                             stored with one bit flipped
//   log                       one line per write the product made, in order
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace orvex::simhw {

std::string Dir();

int GpioGet(int group, int pin);
void GpioSet(int group, int pin, int value);
int SysLedGet();
void SysLedSet(int value);
int DefaultStatusGet();
void DefaultStatusSet(int value);
bool GpioDeviceAbsent();
void SetGpioDeviceAbsent(bool absent);

uint16_t PhyGet(int phy, int reg);
void PhySet(int phy, int reg, uint16_t value);
bool PhyAbsent();
void SetPhyAbsent(bool absent);

bool I2cBusAbsent(int bus);
void SetI2cBusAbsent(int bus, bool absent);
bool I2cPresent(int bus, int addr);
void I2cAdd(int bus, int addr);
bool I2cNak(int bus, int addr);
void I2cSetNak(int bus, int addr, bool nak);
int I2cRegWidth(int bus, int addr);
void I2cSetRegWidth(int bus, int addr, int width);
std::vector<uint8_t> I2cRegGet(int bus, int addr, uint32_t reg);
void I2cRegSet(int bus, int addr, uint32_t reg, const std::vector<uint8_t>& bytes);

// The simulated kernel clock of the camera.
int64_t ClockOffsetUs();
void SetClockOffsetUs(int64_t offset);
void ResetClock();
// The simulated RTC: its last set time ("" when never set).
std::string RtcGet();
void RtcSet(const std::string& text);
bool RtcAbsent();
void SetRtcAbsent(bool absent);

// Injected faults of the flash partitions, by the partition's path (its
// last path component names it: "/dev/mtd3" is "mtd3").
bool FlashEraseFails(const std::string& path);
void SetFlashEraseFails(const std::string& path, bool fails);
bool FlashBadWrites(const std::string& path);
void SetFlashBadWrites(const std::string& path, bool bad);

// Appends one line (without its newline) to the write log.
void Log(const std::string& line);
std::string ReadLog();
void ClearLog();

std::string HexBytes(const uint8_t* p, size_t n);

// Opens `path` with `flags`: the simulated device at `devicePath` is served
// from the board state, and a descriptor on /dev/null stands for it so that
// open and close behave like the real device's (ENOENT when the board has
// none, `absent`); any other path is opened as it is.
int OpenDevice(const char* path, const char* devicePath, bool absent, int flags);
// False (errno EBADF or EFAULT) when a device call has no descriptor or no
// argument to work on.
bool DeviceCallUsable(int fd, const void* arg);

}  // namespace orvex::simhw
