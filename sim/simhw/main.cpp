// Reads and sets the simulated board of the simulated camera: GPIO pins, the
// system LED, the PHY registers, the I2C devices, and the log of the writes
// the camera's programs made. The state lives under $ORVEX_SIMHW_DIR
// (default /tmp/simhw).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/host/SimHw.h"

namespace sh = orvex::simhw;

namespace {

// Prints the usage text to `out` and returns `status`, so a caller can return its result directly:
// help goes to stdout with 0, and any malformed command goes to stderr with 2.
int Usage(FILE* out, int status) {
  fprintf(out,
          "usage: simhw gpio get GROUP PIN | gpio set GROUP PIN VALUE\n"
          "       simhw sysled get | sysled set VALUE\n"
          "       simhw defstatus get | defstatus set VALUE\n"
          "       simhw gpiodev present|absent\n"
          "       simhw phy get REG | phy set REG VALUE          (PHY address 1)\n"
          "       simhw phy present|absent\n"
          "       simhw i2c BUS present|absent\n"
          "       simhw i2c BUS ADDR get REG [LEN] | i2c BUS ADDR set REG [BYTE...]\n"
          "       simhw i2c BUS ADDR add | i2c BUS ADDR nak on|off | i2c BUS ADDR width N\n"
          "       simhw flash PARTITION erase ok|fail | flash PARTITION writes ok|bad\n"
          "       simhw log | log clear\n"
          "       simhw dir\n"
          "Numbers take C notation (0x.. for hexadecimal); I2C bytes are hexadecimal;\n"
          "an I2C read is at most 65535 bytes.\n");
  return status;
}

// The largest LEN that `i2c ... get REG LEN` accepts; 0xFFFF is 65535.
constexpr long kMaxI2cRead = 0xFFFF;

// Uses base 0, so "0x10" gives 16, "010" gives 8 (octal) and "16" gives 16. The text is accepted
// only when it is non-empty and fully used, so "" and "12abc" are both refused.
bool Num(const char* text, long* out) {
  char* end = nullptr;
  *out = strtol(text, &end, 0);
  return end != text && *end == '\0';
}

// Group, pin and value are parsed as long and narrowed to int. Any other word count or verb falls
// through to usage.
int Gpio(int argc, char** argv) {
  long g, p, v;
  if (argc == 3 && !strcmp(argv[0], "get") && Num(argv[1], &g) && Num(argv[2], &p)) {
    printf("%d\n", sh::GpioGet(int(g), int(p)));
    return 0;
  }
  if (argc == 4 && !strcmp(argv[0], "set") && Num(argv[1], &g) && Num(argv[2], &p) && Num(argv[3], &v)) {
    sh::GpioSet(int(g), int(p), int(v));
    return 0;
  }
  return Usage(stderr, 2);
}

// Shared by `sysled` and `defstatus`, which differ only in the get/set pair passed in. Both take
// the grammar `get` | `set VALUE`.
int Word(int argc, char** argv, int (*get)(), void (*set)(int)) {
  long v;
  if (argc == 1 && !strcmp(argv[0], "get")) {
    printf("%d\n", get());
    return 0;
  }
  if (argc == 2 && !strcmp(argv[0], "set") && Num(argv[1], &v)) {
    set(int(v));
    return 0;
  }
  return Usage(stderr, 2);
}

// PHY commands always use address 1. `set` refuses values outside 0..0xFFFF because the register
// takes a uint16_t. A read of 320 prints as 0x0140.
int Phy(int argc, char** argv) {
  long r, v;
  if (argc == 1 && (!strcmp(argv[0], "present") || !strcmp(argv[0], "absent"))) {
    sh::SetPhyAbsent(!strcmp(argv[0], "absent"));
    return 0;
  }
  if (argc == 2 && !strcmp(argv[0], "get") && Num(argv[1], &r)) {
    printf("0x%04X\n", sh::PhyGet(1, int(r)));
    return 0;
  }
  if (argc == 3 && !strcmp(argv[0], "set") && Num(argv[1], &r) && Num(argv[2], &v) && v >= 0 && v <= 0xFFFF) {
    sh::PhySet(1, int(r), uint16_t(v));
    return 0;
  }
  return Usage(stderr, 2);
}

int I2c(int argc, char** argv) {
  long bus, addr, reg, n;
  // `BUS present|absent` has no address, so it is matched before the `BUS ADDR OP` forms are
  // parsed.
  if (argc == 2 && Num(argv[0], &bus) && (!strcmp(argv[1], "present") || !strcmp(argv[1], "absent"))) {
    sh::SetI2cBusAbsent(int(bus), !strcmp(argv[1], "absent"));
    return 0;
  }
  // After this check and the shift below, argv holds only the arguments that follow OP.
  if (argc < 3 || !Num(argv[0], &bus) || !Num(argv[1], &addr)) return Usage(stderr, 2);
  const std::string op = argv[2];
  argc -= 3;
  argv += 3;
  if (op == "add" && argc == 0) {
    sh::I2cAdd(int(bus), int(addr));
    return 0;
  }
  // The device is added before its NAK flag is set. `set` below does the same, but `width` and
  // `get` do not.
  if (op == "nak" && argc == 1 && (!strcmp(argv[0], "on") || !strcmp(argv[0], "off"))) {
    sh::I2cAdd(int(bus), int(addr));
    sh::I2cSetNak(int(bus), int(addr), !strcmp(argv[0], "on"));
    return 0;
  }
  // The register width is limited to 1 through 4.
  if (op == "width" && argc == 1 && Num(argv[0], &n) && n >= 1 && n <= 4) {
    sh::I2cSetRegWidth(int(bus), int(addr), int(n));
    return 0;
  }
  if (op == "get" && (argc == 1 || argc == 2) && Num(argv[0], &reg)) {
    std::vector<uint8_t> bytes = sh::I2cRegGet(int(bus), int(addr), uint32_t(reg));
    // With LEN, the returned bytes are cut or zero-padded to exactly LEN. For example, 2 stored
    // bytes with LEN 4 print as those bytes followed by two zeros.
    if (argc == 2) {
      // One I2C message carries at most 65535 bytes, as in the I2C library.
      if (!Num(argv[1], &n) || n < 0 || n > kMaxI2cRead) return Usage(stderr, 2);
      bytes.resize(size_t(n), 0);
    }
    printf("%s\n", sh::HexBytes(bytes.data(), bytes.size()).c_str());
    return 0;
  }
  if (op == "set" && argc >= 1 && Num(argv[0], &reg)) {
    std::vector<uint8_t> bytes;
    // Each BYTE is read as hexadecimal whether or not it has 0x, so "ff" and "0xff" both give 255,
    // while "100" is refused for exceeding 0xFF. With no BYTE arguments, an empty list is stored.
    for (int i = 1; i < argc; ++i) {
      char* end = nullptr;
      const unsigned long b = strtoul(argv[i], &end, 16);
      if (end == argv[i] || *end || b > 0xFF) return Usage(stderr, 2);
      bytes.push_back(uint8_t(b));
    }
    sh::I2cAdd(int(bus), int(addr));
    sh::I2cRegSet(int(bus), int(addr), uint32_t(reg), bytes);
    return 0;
  }
  return Usage(stderr, 2);
}

// Faults of a flash partition ("/dev/mtd3" or "mtd3"): its erase fails, or
// its writes are stored with a flipped bit.
int Flash(int argc, char** argv) {
  // Expects exactly PARTITION, then `erase` or `writes`, then its setting. PARTITION is passed on
  // as typed.
  if (argc != 3) return Usage(stderr, 2);
  const std::string what = argv[1], how = argv[2];
  if (what == "erase" && (how == "ok" || how == "fail")) {
    sh::SetFlashEraseFails(argv[0], how == "fail");
    return 0;
  }
  if (what == "writes" && (how == "ok" || how == "bad")) {
    sh::SetFlashBadWrites(argv[0], how == "bad");
    return 0;
  }
  return Usage(stderr, 2);
}

}  // namespace

// argv is shifted past the program name and the subcommand, so each handler sees only its own
// arguments. Any form not matched here ends in usage with status 2.
int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr, 2);
  const std::string what = argv[1];
  argc -= 2;
  argv += 2;
  if (what == "-h" || what == "--help" || what == "help") return Usage(stdout, 0);
  if (what == "gpio") return Gpio(argc, argv);
  if (what == "sysled") return Word(argc, argv, sh::SysLedGet, sh::SysLedSet);
  if (what == "defstatus") return Word(argc, argv, sh::DefaultStatusGet, sh::DefaultStatusSet);
  if (what == "gpiodev" && argc == 1 && (!strcmp(argv[0], "present") || !strcmp(argv[0], "absent"))) {
    sh::SetGpioDeviceAbsent(!strcmp(argv[0], "absent"));
    return 0;
  }
  if (what == "phy") return Phy(argc, argv);
  if (what == "i2c") return I2c(argc, argv);
  if (what == "flash") return Flash(argc, argv);
  if (what == "log" && argc == 0) {
    fputs(sh::ReadLog().c_str(), stdout);
    return 0;
  }
  if (what == "log" && argc == 1 && !strcmp(argv[0], "clear")) {
    sh::ClearLog();
    return 0;
  }
  if (what == "dir" && argc == 0) {
    printf("%s\n", sh::Dir().c_str());
    return 0;
  }
  return Usage(stderr, 2);
}
