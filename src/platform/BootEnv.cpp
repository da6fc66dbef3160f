#define ORVEX_MODULE "BootEnv"
#include "orvex/BootEnv.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/Log.h"
#include "platform/BootEnvStore.h"
#include "port/Flash.h"
#include "runtime/LockFile.h"

// Built-in environment: entries, the terminating empty entry, and padding.
extern "C" const char default_environment[BOOTENV_DEFAULT_SIZE] =
    "ethaddr=02:1a:7c:00:00:00\0"
    "kernelflash=0x00280000\0"
    "dut_model=Orvex\0"
    "dut_host=ZARN Orvex Industrial IP Camera\0"
    "dut_desc=ZARN Orvex Industrial IP Camera\0"
    "hw_ver=0.0\0"
    "fw_ver=0.0\0"
    "mp_ver=0.0\0"
    "ubl_ver=0.0\0"
    "uboot_ver=0.0\0"
    "mtd_idx=4\0"
    "fwboot_ctr=0\0"
    "mp_flag=0x000\0"
    "iva_flag=0x00\0"
    "burntime=40\0"
    "fw_rcvr=1\0"
    "boot_ctr=0\0"
    "ser_num=000000000000\0";

namespace orvex::bootenv {
namespace {

static_assert(kImageSize == BOOTENV_IMAGE_SIZE && kDataOffset == BOOTENV_DATA_OFFSET);

enum class Validity : uint8_t { kUnchecked, kValid, kInvalid };

// Process-wide state of the store.
struct Context {
  uint32_t baudrate = 0;
  uint32_t ipaddr = 0;
  uint8_t mac[6] = {};
  uint8_t* image = nullptr;  // kImageSize bytes (NewImage)
  bool untouched = false;    // image still all zero, as NewImage made it
  Validity validity = Validity::kUnchecked;
  int current = 1;  // 1: first partition, 2: second
};

Context g_ctx;

// What flash held when the in-memory image was last loaded or saved: the copy
// it came from (0: none was valid, the defaults were installed), that copy's
// generation counter and CRC word. A save compares it with the newest copy on
// flash to notice saves of other processes made in between.
struct Base {
  int copy = 0;
  uint8_t flags = 0;
  uint32_t crc = 0;
};
Base g_base;

// The changes this process made to the in-memory image since it was last
// loaded or saved, the last one per name (no value: deleted). A save that
// finds a newer copy on flash applies them to that copy instead of writing
// an image that would undo the other process's save.
struct Change {
  std::string name;
  bool remove = false;
  std::string value;
};
std::vector<Change> g_changes;

// The store's messages are plain texts on standard error, without a prefix.
#define Say(...) ::orvex::LogWrite(stderr, __VA_ARGS__)
bool g_allocated = false;
std::string g_partition[2] = {kFirstPartition, kSecondPartition};

const char* PartitionPath(int copy) { return g_partition[copy == 2 ? 1 : 0].c_str(); }

uint8_t* Data() { return g_ctx.image + kDataOffset; }

// Offset (within the data area) of the empty entry that ends the list.
uint32_t ListEnd() {
  const uint8_t* d = Data();
  uint32_t pos = 0;
  while (pos < kDataSize && d[pos] != 0) {
    while (pos < kDataSize && d[pos] != 0) ++pos;
    ++pos;  // past the entry's NUL
  }
  return pos < kDataSize ? pos : kDataSize;
}

// Offset of the entry "name=..." within the data area, or -1.
long FindEntry(const char* name) {
  const uint8_t* d = Data();
  const size_t nlen = strlen(name);
  uint32_t pos = 0;
  while (pos < kDataSize && d[pos] != 0) {
    const uint32_t start = pos;
    while (pos < kDataSize && d[pos] != 0) ++pos;
    const uint32_t len = pos - start;
    if (len > nlen && memcmp(d + start, name, nlen) == 0 && d[start + nlen] == '=') return start;
    ++pos;
  }
  return -1;
}

const char* Lookup(const char* name) {
  const long at = FindEntry(name);
  if (at < 0) return nullptr;
  return reinterpret_cast<const char*>(Data()) + at + strlen(name) + 1;
}

void ParseDerived() {
  const char* baud = Lookup("baudrate");
  g_ctx.baudrate = baud ? static_cast<uint32_t>(ReadNumber(baud, 10)) : 0;
  ParseMac(Lookup("ethaddr"), g_ctx.mac);
  g_ctx.ipaddr = ParseIp(Lookup("ipaddr"));
}

// Image buffers are mapped zero pages: a page that is never written costs
// neither memory nor a page fault, and most of a copy is its zero tail (an
// environment of a few KiB in a 128 KiB image). Null when out of memory.
uint8_t* NewImage() {
  void* p = mmap(nullptr, kImageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

void FreeImage(uint8_t* image) {
  if (image != nullptr) munmap(image, kImageSize);
}

struct ImageFree {
  void operator()(uint8_t* image) const { FreeImage(image); }
};
using Image = std::unique_ptr<uint8_t[], ImageFree>;

// Bytes of `p[0, n)` up to and including the last one that is not zero:
// zero runs skipped a 4 KiB block at a time, the rest byte by byte.
size_t UsedLength(const uint8_t* p, size_t n) {
  static const uint8_t kZeros[4096] = {};
  while (n >= sizeof kZeros && memcmp(p + n - sizeof kZeros, kZeros, sizeof kZeros) == 0) n -= sizeof kZeros;
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

// The data area's CRC when the image's bytes from `end` on are all zero: the
// CRC register is carried over the zero tail arithmetically.
uint32_t CrcUpTo(const uint8_t* image, size_t end) {
  const size_t used = end > kDataOffset ? end - kDataOffset : 0;
  const uLong head = crc32(0L, image + kDataOffset, static_cast<uInt>(used));
  const size_t zeros = kDataSize - used;
  if (zeros == 0) return static_cast<uint32_t>(head);
  const uLong reg = crc32_combine(~head & 0xFFFFFFFFul, 0, static_cast<z_off_t>(zeros));
  return static_cast<uint32_t>(~reg & 0xFFFFFFFFul);
}

// Reads one partition into `image`, which must be all zero (NewImage), and
// checks it; `end` receives the image's length up to its last byte that is
// not zero. The copy is read in blocks and only the blocks that hold anything
// are copied in, so the image's pages over the zero tail are never written.
// `report` writes the reasons a copy is unusable (a load does; the re-read
// under a save's lock does not).
bool ReadCopy(const char* path, uint8_t* image, size_t& end, bool report = true) {
  end = 0;
  const int fd = orvex::port::FlashOpen(path, O_RDONLY);
  if (fd < 0) {
    if (report) Say("Fail to open %s\n", path);
    return false;
  }
  constexpr size_t kBlock = 16 * 1024;
  static_assert(kImageSize % kBlock == 0);
  uint8_t block[kBlock];
  bool whole = true;
  for (size_t at = 0; at < kImageSize && whole; at += kBlock) {
    whole = orvex::port::FlashRead(fd, block, kBlock, static_cast<off_t>(at)) == static_cast<ssize_t>(kBlock);
    const size_t used = whole ? UsedLength(block, kBlock) : 0;
    if (used == 0) continue;
    memcpy(image + at, block, used);
    end = at + used;
  }
  orvex::port::FlashClose(fd);
  if (!whole) {
    if (report) Say("Read data fail");
    return false;
  }
  return CrcUpTo(image, end) == StoredCrc(image);
}

// Both copies as read from flash, and the one that is current by the rules
// of ChooseCopy (0: neither is valid).
struct Copies {
  Image image[2];
  size_t end[2] = {0, 0};  // see ReadCopy
  bool valid[2] = {false, false};
  int chosen = 0;
  const uint8_t* Chosen() const { return chosen == 0 ? nullptr : image[chosen - 1].get(); }
};

// False when the buffers cannot be allocated.
bool ReadBoth(Copies& c, bool report) {
  for (auto& img : c.image) img.reset(NewImage());
  if (!c.image[0] || !c.image[1]) return false;
  for (int i = 0; i < 2; ++i) {
    c.valid[i] = ReadCopy(PartitionPath(i + 1), c.image[i].get(), c.end[i], report);
    if (!c.valid[i] && report) Say("No Valid Environment Area Found.(%s)\n", PartitionPath(i + 1));
  }
  c.chosen = ChooseCopy(c.valid[0], c.image[0][kFlagsOffset], c.valid[1], c.image[1][kFlagsOffset]);
  return true;
}

// A copy can pass its CRC check and still hold a list that runs to the end of
// the data area without its empty entry (not written by this store or the
// boot loader). Cut it there so that every walk, lookup and move stays inside
// the area, and keep the CRC word true to the bytes held.
void TerminateList() {
  uint8_t* d = Data();
  if (ListEnd() < kDataSize) return;
  d[kDataSize - 2] = 0;
  d[kDataSize - 1] = 0;
  StoreCrc(g_ctx.image);
}

void InstallDefaults() {
  g_ctx.untouched = false;
  memset(Data(), 0, kDataSize);
  memcpy(Data(), default_environment, sizeof default_environment);
  StoreCrc(g_ctx.image);
  g_base = Base{};
  g_changes.clear();
  ParseDerived();
}

// Installs the chosen copy (read and checked just now) as the in-memory image.
void InstallChosen(const Copies& c) {
  const uint8_t* chosen = c.Chosen();
  g_ctx.current = c.chosen;
  // Into a fresh image only the copy's bytes before its zero tail.
  memcpy(g_ctx.image, chosen, g_ctx.untouched ? c.end[c.chosen - 1] : kImageSize);
  g_ctx.untouched = false;
  g_base = Base{c.chosen, chosen[kFlagsOffset], StoredCrc(chosen)};
  g_changes.clear();
  TerminateList();
  g_ctx.validity = Validity::kValid;
  ParseDerived();
}

// The writers' lock: a lock file of the root-only lock folder (no other user
// can open it and hold it for ever), waited for at most this long.
constexpr int kWritersLockTimeoutMs = 10000;
constexpr const char* kWritersLock = "bootenv";

// A descriptor to hand to UnlockPartitions, or -1.
int LockPartitions() {
  const int fd = orvex::TakeLockFile(kWritersLock, kWritersLockTimeoutMs);
  if (fd < 0) Say("Fail to lock the boot environment (%s)\n", strerror(errno));
  return fd;
}

void UnlockPartitions(int fd) { close(fd); }

int SaveLocked();

// Reads both copies and installs the current one; -1 when the defaults had to
// be used.
int Load() {
  Copies c;
  if (!ReadBoth(c, true)) {
    Say("Can't allocate buffers for environment\n");
    Say("*** Using default environment");
    InstallDefaults();
    g_ctx.image[kFlagsOffset] = 255;
    g_ctx.current = 1;
    g_ctx.validity = Validity::kValid;
    BootEnv_Save();
    return -1;
  }
  if (c.chosen == 0) {
    // Writers never touch the newest copy, but a reader can meet two writes
    // in a row, each on the copy it is reading. Look again with the writers
    // held off before the defaults replace what is on flash.
    const int lock = LockPartitions();
    if (lock >= 0 && ReadBoth(c, false) && c.chosen != 0) {
      InstallChosen(c);
      UnlockPartitions(lock);
      return 0;
    }
    Say("*** Using default environment");
    InstallDefaults();
    g_ctx.validity = Validity::kValid;
    if (lock >= 0) {
      SaveLocked();
      UnlockPartitions(lock);
    }
    return -1;
  }
  InstallChosen(c);
  return 0;
}

// First use: allocate and load. -1 when this call had to fall back.
int EnsureStore() {
  if (g_allocated) return 0;
  g_ctx.image = NewImage();
  if (g_ctx.image == nullptr) return -1;
  g_ctx.untouched = true;
  g_allocated = true;
  g_ctx.current = 1;
  g_ctx.validity = Validity::kUnchecked;
  return Load();
}

// Before fw_idx / fwboot_ctr: the stored values win over the in-memory ones.
int Reload() {
  if (!g_allocated) return EnsureStore();
  return Load();
}

bool AcceptableName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p; ++p) {
    if (*p == '=' || static_cast<unsigned char>(*p) < 0x20) return false;
  }
  return true;
}

void RecordChange(const char* name, const char* value) {
  for (auto it = g_changes.begin(); it != g_changes.end(); ++it) {
    if (it->name == name) {
      g_changes.erase(it);
      break;
    }
  }
  g_changes.push_back(Change{name, value == nullptr, value ? value : ""});
}

// Sets (or with a null value deletes) one entry of the in-memory image; 0, 1
// when the entry does not fit (the old entry is removed), -1 for a refused
// name. `record` keeps the change for a save that has to apply it anew;
// `report` writes the overflow message.
int SetEntry(const char* name, const char* value, bool record = true, bool report = true) {
  if (!AcceptableName(name)) {
    Say("## Error: illegal variable name \"%s\"\n", name ? name : "(null)");
    return -1;
  }
  uint8_t* d = Data();
  // A value taken from the image itself (a getter's pointer) would be moved
  // or overwritten by the removal below: work from a copy of it.
  std::unique_ptr<char[]> own;
  const auto at_addr = reinterpret_cast<uintptr_t>(value);
  const auto img_addr = reinterpret_cast<uintptr_t>(g_ctx.image);
  if (value != nullptr && at_addr >= img_addr && at_addr < img_addr + kImageSize) {
    const size_t n = strnlen(value, img_addr + kImageSize - at_addr);
    own.reset(new (std::nothrow) char[n + 1]);
    if (!own) return -1;
    memcpy(own.get(), value, n);
    own[n] = '\0';
    value = own.get();
  }
  uint32_t end = ListEnd();
  const long at = FindEntry(name);
  if (at >= 0) {
    // Move the following entries down over the old one.
    const uint32_t len = static_cast<uint32_t>(strnlen(reinterpret_cast<char*>(d + at), kDataSize - at)) + 1;
    const uint32_t tail = at + len;
    memmove(d + at, d + tail, end + 1 - tail);
    end -= len;
    memset(d + end + 1, 0, kDataSize - end - 1);
  }
  // A deletion and an entry that does not fit leave the parsed MAC and IP
  // address as they were: only a stored value re-parses them.
  if (value == nullptr) {
    StoreCrc(g_ctx.image);
    if (record) RecordChange(name, nullptr);
    return 0;
  }
  const size_t nlen = strlen(name);
  const size_t vlen = strlen(value);
  if (end + nlen + vlen + 3 > kDataSize) {
    if (report) Say("## Error: environment overflow, \"%s\" deleted\n", name);
    StoreCrc(g_ctx.image);
    if (record) RecordChange(name, nullptr);
    return 1;
  }
  uint8_t* out = d + end;
  memcpy(out, name, nlen);
  out += nlen;
  *out++ = '=';
  for (const char* v = value; *v != '\0' && *v != '\r' && *v != '\n'; ++v) *out++ = static_cast<uint8_t>(*v);
  *out++ = 0;
  *out = 0;
  StoreCrc(g_ctx.image);
  if (strcmp(name, "ethaddr") == 0) ParseMac(Lookup("ethaddr"), g_ctx.mac);
  if (strcmp(name, "ipaddr") == 0) g_ctx.ipaddr = ParseIp(Lookup("ipaddr"));
  if (strcmp(name, "baudrate") == 0) g_ctx.baudrate = static_cast<uint32_t>(ReadNumber(Lookup("baudrate"), 10));
  if (record) RecordChange(name, value);
  return 0;
}

// Puts this process's changes on top of the newest copy on flash (`copy`,
// another process saved it after this one loaded). False when a change no
// longer fits (or memory runs out): the in-memory image, its base and the
// parsed values are then put back as they were, so that the change stays
// pending and a later save cannot write the newer copy without it.
bool Rebase(const uint8_t* newest, int copy) {
  std::unique_ptr<uint8_t[]> saved_image(new (std::nothrow) uint8_t[kImageSize]);
  if (!saved_image) {
    Say("Allocate buffer size=%d fail\n", static_cast<int>(kImageSize));
    return false;
  }
  memcpy(saved_image.get(), g_ctx.image, kImageSize);
  const Context saved_ctx = g_ctx;
  const Base saved_base = g_base;

  memcpy(g_ctx.image, newest, kImageSize);
  g_ctx.current = copy;
  g_base = Base{copy, newest[kFlagsOffset], StoredCrc(newest)};
  TerminateList();
  ParseDerived();
  bool fits = true;
  for (const Change& ch : g_changes) {
    if (SetEntry(ch.name.c_str(), ch.remove ? nullptr : ch.value.c_str(), false, false) != 0) {
      Say("## Error: \"%s\" no longer fits the environment %s saved by another process, nothing saved\n",
          ch.name.c_str(), PartitionPath(copy));
      fits = false;
      break;
    }
  }
  if (!fits) {
    memcpy(g_ctx.image, saved_image.get(), kImageSize);
    g_ctx = saved_ctx;  // the same buffer pointer, the old parsed values and copy
    g_base = saved_base;
  }
  return fits;
}

bool AllErased(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (p[i] != 0xFF) return false;
  }
  return true;
}

// Writes the in-memory image over the older copy; the caller holds the
// writers' lock. The copy that is current on flash is never touched, so a
// failure at any step leaves it as it was.
int SaveLocked() {
  Copies c;
  if (!ReadBoth(c, false)) {
    Say("Allocate buffer size=%d fail\n", static_cast<int>(kImageSize));
    return -1;
  }
  int target;
  uint8_t flags;
  if (const uint8_t* newest = c.Chosen(); newest != nullptr) {
    const bool unchanged = g_base.copy == c.chosen && g_base.flags == newest[kFlagsOffset] &&
                           g_base.crc == StoredCrc(newest);
    if (!unchanged && !Rebase(newest, c.chosen)) return -1;
    target = c.chosen == 1 ? 2 : 1;
    flags = static_cast<uint8_t>(newest[kFlagsOffset] + 1);  // newer than both copies
  } else {
    target = g_ctx.current == 1 ? 2 : 1;
    flags = static_cast<uint8_t>(g_ctx.image[kFlagsOffset] + 1);
  }
  const char* path = PartitionPath(target);
  const uint8_t old_flags = g_ctx.image[kFlagsOffset];
  g_ctx.image[kFlagsOffset] = flags;
  auto fail = [&](int fd, const char* what) {
    if (what) Say(what, path);
    if (fd >= 0) orvex::port::FlashClose(fd);
    g_ctx.image[kFlagsOffset] = old_flags;
    return -1;
  };
  const int fd = orvex::port::FlashOpen(path, O_RDWR);
  if (fd < 0) return fail(-1, "Fail to open %s\n");
  uint8_t* check = c.image[target - 1].get();  // free now: the target's old bytes are not needed
  // The erase must have finished before the write: a partition that does not
  // read back erased was not (or not yet) erased.
  if (orvex::port::FlashErase(fd, path) != 0 ||
      orvex::port::FlashRead(fd, check, kImageSize, 0) != static_cast<ssize_t>(kImageSize) ||
      !AllErased(check, kImageSize)) {
    return fail(fd, "Fail to erase %s\n");
  }
  if (orvex::port::FlashWrite(fd, g_ctx.image, kImageSize, 0) != static_cast<ssize_t>(kImageSize) ||
      orvex::port::FlashSync(fd) != 0) {
    return fail(fd, "Fail to write %s\n");
  }
  // Only a copy that reads back whole and valid may become current.
  if (orvex::port::FlashRead(fd, check, kImageSize, 0) != static_cast<ssize_t>(kImageSize) ||
      DataCrc(check) != StoredCrc(check) || memcmp(check, g_ctx.image, kImageSize) != 0) {
    return fail(fd, "Fail to verify %s\n");
  }
  if (orvex::port::FlashClose(fd) != 0) return fail(-1, "Fail to write %s\n");
  g_ctx.current = target;
  g_base = Base{target, flags, StoredCrc(g_ctx.image)};
  g_changes.clear();
  return 0;
}

// --- accessor helpers --------------------------------------------------------

int GetText(const char* name, char** text) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  if (text) *text = const_cast<char*>(Lookup(name));
  return rc;
}

int SetText(const char* name, const char* text) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  const int set = SetEntry(name, text);
  return set != 0 ? set : rc;
}

int GetNumber(const char* name, int base, int* value, bool reload = false) {
  const int rc = reload ? Reload() : EnsureStore();
  if (!g_allocated) return -1;
  const char* text = Lookup(name);
  if (value) *value = text ? ReadNumber(text, base) : 0;
  return rc;
}

int SetNumber(const char* name, const char* format, int value, bool reload = false) {
  const int rc = reload ? Reload() : EnsureStore();
  if (!g_allocated) return -1;
  char text[32];
  snprintf(text, sizeof text, format, value);
  const int set = SetEntry(name, text);
  return set != 0 ? set : rc;
}

// "base" for index 0, else the indexed form; empty for a negative index.
bool SlotName(const char* base, const char* indexed, int index, char* out, size_t size) {
  if (index < 0) return false;
  if (index == 0) {
    snprintf(out, size, "%s", base);
  } else {
    snprintf(out, size, indexed, index);
  }
  return true;
}

}  // namespace

// The entries take a few hundred bytes at the start of the 128 KiB area and
// the rest is zero, so the CRC runs over the bytes up to the last non-zero
// one and is then carried over the zero tail arithmetically: appending n zero
// bytes multiplies the (uncomplemented) CRC register by x^(8n) modulo the
// polynomial, which is what crc32_combine(reg, 0, n) computes, in a few
// hundred steps instead of a pass over 128 KiB at every load.
uint32_t DataCrc(const uint8_t* image) {
  return CrcUpTo(image, kDataOffset + UsedLength(image + kDataOffset, kDataSize));
}

uint32_t StoredCrc(const uint8_t* image) {
  return static_cast<uint32_t>(image[0]) | static_cast<uint32_t>(image[1]) << 8 |
         static_cast<uint32_t>(image[2]) << 16 | static_cast<uint32_t>(image[3]) << 24;
}

void StoreCrc(uint8_t* image) {
  const uint32_t crc = DataCrc(image);
  for (int i = 0; i < 4; ++i) image[kCrcOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
}

int ChooseCopy(bool valid1, uint8_t f1, bool valid2, uint8_t f2) {
  if (!valid1 && !valid2) return 0;
  if (!valid2) return 1;
  if (!valid1) return 2;
  // The generation counter wraps: 0 is newer than 255.
  if (f1 == 255 && f2 == 0) return 2;
  if (f2 == 255 && f1 == 0) return 1;
  if (f1 > f2) return 1;
  if (f2 > f1) return 2;
  return 1;
}

int ReadNumber(const char* text, int base, const char** end) {
  if (text == nullptr) {
    if (end) *end = text;
    return 0;
  }
  const char* p = text;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  auto digit = [base](char c) -> int {
    int v;
    if (c >= '0' && c <= '9') {
      v = c - '0';
    } else if (c >= 'a' && c <= 'z') {
      v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
      v = c - 'A' + 10;
    } else {
      return -1;
    }
    return v < base ? v : -1;
  };
  if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digit(p[2]) >= 0) p += 2;
  uint32_t value = 0;  // wraps on overflow like the 32-bit camera's reader
  for (int d; (d = digit(*p)) >= 0; ++p) value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
  if (end) *end = p;
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

void ParseMac(const char* text, uint8_t mac[6]) {
  const char* s = text;
  for (int i = 0; i < 6; ++i) {
    if (s == nullptr) {
      mac[i] = 0;
      continue;
    }
    const char* e = s;
    mac[i] = static_cast<uint8_t>(ReadNumber(s, 16, &e));
    s = *e ? e + 1 : e;
  }
}

uint32_t ParseIp(const char* text) {
  uint32_t ip = 0;
  const char* s = text;
  for (int i = 0; i < 4; ++i) {
    uint32_t part = 0;
    if (s != nullptr) {
      const char* e = s;
      part = static_cast<uint32_t>(ReadNumber(s, 10, &e)) & 0xFFu;
      s = *e ? e + 1 : e;
    }
    ip = (ip << 8) | part;
  }
  return ip;
}

void UsePartitions(const char* first, const char* second) {
  g_partition[0] = first ? first : kFirstPartition;
  g_partition[1] = second ? second : kSecondPartition;
  FreeImage(g_ctx.image);
  g_ctx = Context{};
  g_base = Base{};
  g_changes.clear();
  g_allocated = false;
}

int LoadReadOnly() {
  if (g_allocated) return 0;
  Copies c;
  if (!ReadBoth(c, true)) {
    Say("Can't allocate buffers for environment\n");
    return -1;
  }
  if (c.chosen == 0) {
    // Two saves in a row can each have been erasing the copy this read met;
    // with the writers held off the copies are whole.
    const int lock = LockPartitions();
    if (lock >= 0) {
      ReadBoth(c, false);
      UnlockPartitions(lock);
    }
  }
  if (c.chosen == 0) return -1;
  g_ctx.image = NewImage();
  if (g_ctx.image == nullptr) return -1;
  g_ctx.untouched = true;
  g_allocated = true;
  InstallChosen(c);
  return 0;
}

int CurrentCopy() { return g_allocated ? g_ctx.current : 0; }
uint32_t BaudRate() { return g_ctx.baudrate; }
uint32_t IpAddress() { return g_ctx.ipaddr; }

}  // namespace orvex::bootenv

using namespace orvex::bootenv;

extern "C" {

int BootEnv_Get(const char* name, char** text) {
  if (name == nullptr) return -1;
  return GetText(name, text);
}

int BootEnv_Set(const char* name, const char* value) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  const int set = SetEntry(name, value);
  return set != 0 ? set : rc;
}

int BootEnv_Save(void) {
  const int rc = EnsureStore();
  if (rc < 0) return -1;  // a first use that fell back has just written the defaults
  const int lock = LockPartitions();
  if (lock < 0) return -1;
  const int saved = SaveLocked();
  UnlockPartitions(lock);
  return saved;
}

int BootEnv_GetCrc(uint32_t* crc) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  if (crc) *crc = StoredCrc(g_ctx.image);
  return rc;
}

int BootEnv_Print(void) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  const uint8_t* d = Data();
  uint32_t pos = 0;
  std::string out;
  while (pos < kDataSize && d[pos] != 0) {
    const uint32_t start = pos;
    while (pos < kDataSize && d[pos] != 0) ++pos;
    out.append(reinterpret_cast<const char*>(d + start), pos - start);
    out += '\n';
    ++pos;
  }
  fflush(stdout);
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  return rc;
}

int BootEnv_HexDump(int count) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  const uint32_t total = count <= 0 ? 0 : (static_cast<uint32_t>(count) > kImageSize ? kImageSize : count);
  std::string out;
  char buf[16];
  for (uint32_t line = 0; line < total; line += 16) {
    const uint32_t n = total - line < 16 ? total - line : 16;
    snprintf(buf, sizeof buf, "%08lx:", static_cast<unsigned long>(line));
    out += buf;
    for (uint32_t i = 0; i < n; ++i) {
      snprintf(buf, sizeof buf, " %02x", g_ctx.image[line + i]);
      out += buf;
    }
    out += "    ";
    for (uint32_t i = 0; i < n; ++i) {
      const uint8_t c = g_ctx.image[line + i];
      out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    out += '\n';
  }
  fflush(stdout);
  fwrite(out.data(), 1, out.size(), stdout);
  fflush(stdout);
  return rc;
}

int BootEnv_GetMacAddress(unsigned char** bytes) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  if (bytes) *bytes = g_ctx.mac;
  return rc;
}

int BootEnv_SetMacAddress(const char* text) { return SetText("ethaddr", text); }

int BootEnv_GetMpFlag(int* value) { return GetNumber("mp_flag", 16, value); }
int BootEnv_SetMpFlag(int value) { return SetNumber("mp_flag", "0x%03x", value); }
int BootEnv_GetIvaFlag(int* value) { return GetNumber("iva_flag", 16, value); }
int BootEnv_SetIvaFlag(int value) { return SetNumber("iva_flag", "0x%02x", value); }
int BootEnv_GetBurnTime(int* value) { return GetNumber("burntime", 10, value); }
int BootEnv_SetBurnTime(int value) { return SetNumber("burntime", "%d", value); }
int BootEnv_GetBootCounter(int* value) { return GetNumber("boot_ctr", 10, value); }
int BootEnv_SetBootCounter(int value) { return SetNumber("boot_ctr", "%d", value); }
int BootEnv_GetSerialNumber(char** text) { return GetText("ser_num", text); }
int BootEnv_SetSerialNumber(const char* text) { return SetText("ser_num", text); }
int BootEnv_GetHwVersion(char** text) { return GetText("hw_ver", text); }
int BootEnv_SetHwVersion(const char* text) { return SetText("hw_ver", text); }

int BootEnv_GetFwVersion(int index, char** text) {
  char name[32];
  if (!SlotName("fw_ver", "fw%d_ver", index, name, sizeof name)) return -1;
  return GetText(name, text);
}
int BootEnv_SetFwVersion(int index, const char* text) {
  char name[32];
  if (!SlotName("fw_ver", "fw%d_ver", index, name, sizeof name)) return -1;
  return SetText(name, text);
}
int BootEnv_GetFwBuildTime(int index, char** text) {
  char name[40];
  if (!SlotName("fw_buildtime", "fw%d_buildtime", index, name, sizeof name)) return -1;
  return GetText(name, text);
}
int BootEnv_SetFwBuildTime(int index, const char* text) {
  char name[40];
  if (!SlotName("fw_buildtime", "fw%d_buildtime", index, name, sizeof name)) return -1;
  return SetText(name, text);
}

int BootEnv_GetMpVersion(char** text) { return GetText("mp_ver", text); }
int BootEnv_SetMpVersion(const char* text) { return SetText("mp_ver", text); }
int BootEnv_GetMpBuildTime(char** text) { return GetText("mp_buildtime", text); }
int BootEnv_SetMpBuildTime(const char* text) { return SetText("mp_buildtime", text); }
int BootEnv_GetUblVersion(char** text) { return GetText("ubl_ver", text); }
int BootEnv_SetUblVersion(const char* text) { return SetText("ubl_ver", text); }
int BootEnv_GetUbootVersion(char** text) { return GetText("uboot_ver", text); }
int BootEnv_SetUbootVersion(const char* text) { return SetText("uboot_ver", text); }
int BootEnv_GetUbootBuildTime(char** text) { return GetText("uboot_buildtime", text); }
int BootEnv_SetUbootBuildTime(const char* text) { return SetText("uboot_buildtime", text); }
int BootEnv_GetFwIndex(int* value) { return GetNumber("fw_idx", 10, value, true); }
int BootEnv_SetFwIndex(int value) { return SetNumber("fw_idx", "%d", value, true); }
int BootEnv_GetMtdIndex(int* value) { return GetNumber("mtd_idx", 10, value); }
int BootEnv_SetMtdIndex(int value) { return SetNumber("mtd_idx", "%d", value); }
int BootEnv_GetKernelFlash(int* value) { return GetNumber("kernelflash", 16, value); }
int BootEnv_SetKernelFlash(int value) { return SetNumber("kernelflash", "0x%08X", value); }
int BootEnv_GetFwBootCounter(int* value) { return GetNumber("fwboot_ctr", 10, value, true); }
int BootEnv_SetFwBootCounter(int value) { return SetNumber("fwboot_ctr", "%d", value, true); }
int BootEnv_GetFwRecovery(int* value) { return GetNumber("fw_rcvr", 10, value); }
int BootEnv_SetFwRecovery(int value) { return SetNumber("fw_rcvr", "%d", value); }
int BootEnv_GetDutModel(char** text) { return GetText("dut_model", text); }
int BootEnv_SetDutModel(const char* text) { return SetText("dut_model", text); }
int BootEnv_GetDutHost(char** text) { return GetText("dut_host", text); }
int BootEnv_SetDutHost(const char* text) { return SetText("dut_host", text); }
int BootEnv_GetDutDesc(char** text) { return GetText("dut_desc", text); }
int BootEnv_SetDutDesc(const char* text) { return SetText("dut_desc", text); }

int BootEnv_GetIsColdStart(int* value) {
  const int rc = EnsureStore();
  if (!g_allocated) return -1;
  const char* text = Lookup("iscoldstart");
  const int v = text ? ReadNumber(text, 10) : -1;
  if (value) *value = v;
  return text ? rc : -1;
}

}  // extern "C"
