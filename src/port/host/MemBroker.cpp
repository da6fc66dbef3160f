// Host memory broker. Every block is a POSIX shared-memory object named after
// its fake physical address ("/orvex-mem-XXXXXXXX"); a small table object
// ("/orvex-membroker", guarded by flock) hands out addresses and remembers each
// block's size so that any process can map any range inside a block.
#include "port/MemBroker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>

namespace {

// Fake physical addresses are handed out upward from kPhysBase, and no block may reach past
// kPhysLimit.
constexpr uint32_t kPhysBase = 0x80000000u;
constexpr uint32_t kPhysLimit = 0xF0000000u;
constexpr uint32_t kPage = 4096;
// The table has a fixed size, so once this many blocks exist every further allocation fails.
constexpr int kMaxBlocks = 1024;

// size is the size the caller asked for, not the page-rounded span, so MapPhysAddr only accepts
// ranges inside the requested bytes.
struct Block {
  uint32_t phys;
  uint32_t size;
};
// next_phys is 0 in a freshly created table object, because ftruncate fills it with zeros.
struct Table {
  uint32_t next_phys;
  uint32_t count;
  Block blocks[kMaxBlocks];
};

std::mutex g_mutex;
// Only pointers returned by MemBroker_GetMemory_Reverse in this process are entered here;
// MemBroker_MapPhysAddr results are not.
std::map<void*, uint32_t> g_own;  // block address -> physical address, this process

// Holds an exclusive flock on the table object from construction to destruction, which serializes
// table updates across processes. table() is null when the object could not be opened, sized or
// mapped; the lock is still released in that case.
class TableLock {
 public:
  TableLock() {
    fd_ = shm_open("/orvex-membroker", O_RDWR | O_CREAT | O_CLOEXEC, 0660);
    if (fd_ < 0) return;
    flock(fd_, LOCK_EX);
    if (ftruncate(fd_, sizeof(Table)) == 0) {  // grows a new object; keeps an old one
      void* p = mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
      if (p != MAP_FAILED) table_ = static_cast<Table*>(p);
    }
  }
  ~TableLock() {
    if (table_ != nullptr) munmap(table_, sizeof(Table));
    if (fd_ >= 0) {
      flock(fd_, LOCK_UN);
      close(fd_);
    }
  }
  Table* table() const { return table_; }

 private:
  int fd_ = -1;
  Table* table_ = nullptr;
};

// Phys 0x80010000 gives "/orvex-mem-80010000", so any process can find a block's object from its
// address alone.
void ObjectName(uint32_t phys, char (&name)[32]) { snprintf(name, sizeof name, "/orvex-mem-%08X", phys); }

void* MapBlockRange(uint32_t block_phys, uint32_t offset, uint32_t size) {
  char name[32];
  ObjectName(block_phys, name);
  const int fd = shm_open(name, O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // mmap needs a page-aligned file offset. Offset 0x1234 maps from 0x1000 with lead 0x234, so
  // size+0x234 bytes are mapped and p+0x234 is returned.
  const uint32_t page_off = offset & ~(kPage - 1);
  const uint32_t lead = offset - page_off;
  void* p = mmap(nullptr, size + lead, PROT_READ | PROT_WRITE, MAP_SHARED, fd, page_off);
  close(fd);
  if (p == MAP_FAILED) return nullptr;
  return static_cast<char*>(p) + lead;
}

}  // namespace

// An align below one page is raised to a page, and an align that is not a power of two fails:
// 12288 & 12287 is nonzero.
extern "C" void* MemBroker_GetMemory_Reverse(uint32_t size, uint32_t align) {
  if (size == 0) return nullptr;
  if (align < kPage) align = kPage;
  if ((align & (align - 1)) != 0) return nullptr;
  TableLock lock;
  Table* t = lock.table();
  if (t == nullptr || t->count >= kMaxBlocks) return nullptr;
  if (t->next_phys == 0) t->next_phys = kPhysBase;
  // Worked example: next_phys 0x80001000 with align 0x10000 gives phys 0x80010000; size 5000
  // rounds up to a span of 0x2000, so next_phys becomes 0x80012000.
  const uint64_t phys = (static_cast<uint64_t>(t->next_phys) + align - 1) & ~static_cast<uint64_t>(align - 1);
  const uint64_t span = (static_cast<uint64_t>(size) + kPage - 1) & ~static_cast<uint64_t>(kPage - 1);
  if (phys + span > kPhysLimit) return nullptr;

  char name[32];
  ObjectName(static_cast<uint32_t>(phys), name);
  // O_EXCL makes creation fail, and the call return null, if an object of that name already
  // exists.
  const int fd = shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(span)) != 0) {
    close(fd);
    shm_unlink(name);
    return nullptr;
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) {
    shm_unlink(name);
    return nullptr;
  }
  // The block is entered into the table only after its object exists and is mapped; each failure
  // before this point unlinks the object.
  t->blocks[t->count++] = Block{static_cast<uint32_t>(phys), size};
  t->next_phys = static_cast<uint32_t>(phys + span);
  std::lock_guard<std::mutex> g(g_mutex);
  g_own[p] = static_cast<uint32_t>(phys);
  return p;
}

// Returns 0 for any pointer that is not an exact start recorded in g_own.
extern "C" uint32_t MemBroker_GetPhysAddr(void* virt) {
  std::lock_guard<std::mutex> g(g_mutex);
  const auto it = g_own.find(virt);
  return it == g_own.end() ? 0 : it->second;
}

extern "C" void* MemBroker_MapPhysAddr(uint32_t phys, uint32_t size) {
  if (size == 0) return nullptr;
  TableLock lock;
  const Table* t = lock.table();
  if (t == nullptr) return nullptr;
  for (uint32_t i = 0; i < t->count && i < kMaxBlocks; ++i) {
    const Block& b = t->blocks[i];
    // The whole range must lie in one block: phys at b.phys+16 with size 32 inside a 64-byte block
    // maps offset 16. The 64-bit sums keep phys+size from wrapping.
    if (phys >= b.phys && static_cast<uint64_t>(phys) + size <= static_cast<uint64_t>(b.phys) + b.size)
      return MapBlockRange(b.phys, phys - b.phys, size);
  }
  return nullptr;
}
