#define ORVEX_MODULE "OrvexMem"
#include "orvex/OrvexMem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/single_threaded.h>

#include "common/Log.h"

namespace {

// One record per live block, kept in allocation order.
struct OrvexMemRecord {
  char file[32];
  char func[64];
  uint32_t line;
  uint32_t size;
  unsigned char* block;  // start of the framed block, just after this record (not the user area)
  OrvexMemRecord* prev;
  OrvexMemRecord* next;
};

// The user area starts this far into the block, so it keeps malloc's
// alignment; the two bytes just before it are the leading guard.
constexpr size_t kFront = alignof(std::max_align_t) >= 2 ? alignof(std::max_align_t) : 2;
// The tracking record shares one allocation with its block, ahead of it:
// [record, padded to malloc's alignment][block: kFront bytes ending in the
// leading guard][user area][trailing guard]. One malloc and one free per
// block instead of two of each.
constexpr size_t kRecordSpace =
    (sizeof(OrvexMemRecord) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
constexpr unsigned char kGuardA = 0x77;
constexpr unsigned char kGuardB = 0x88;

// Live records by user address: open addressing with linear probing, so that
// a free (and the check for an unknown address) costs a few probes instead
// of a walk of every live block. Slots hold record pointers; the table is
// kept at most half full and grows by doubling.
// The table is never released at exit (other static objects' destructors may
// still free blocks), and stays reachable.
class Index {
 public:
  OrvexMemRecord* Find(const void* user) const {
    if (slots_ == nullptr) return nullptr;
    for (size_t i = Home(user);; i = (i + 1) & mask_) {
      OrvexMemRecord* r = slots_[i];
      if (r == nullptr) return nullptr;
      if (r->block + kFront == user) return r;
    }
  }

  // Room for one more record; false when the table cannot grow.
  bool Reserve() {
    if ((count_ + 1) * 2 <= capacity_) return true;
    return Rehash(capacity_ == 0 ? 256 : capacity_ * 2);
  }

  // After Reserve.
  void Insert(OrvexMemRecord* r) {
    size_t i = Home(r->block + kFront);
    while (slots_[i] != nullptr) i = (i + 1) & mask_;
    slots_[i] = r;
    ++count_;
  }

  // Removes a record that is in the table, shifting later members of its
  // probe run back so that no lookup stops early at the freed slot.
  void Erase(const OrvexMemRecord* r) {
    size_t hole = Home(r->block + kFront);
    while (slots_[hole] != r) hole = (hole + 1) & mask_;
    for (size_t i = (hole + 1) & mask_; slots_[i] != nullptr; i = (i + 1) & mask_) {
      const size_t home = Home(slots_[i]->block + kFront);
      // Move slots_[i] into the hole unless its home lies cyclically in (hole, i].
      const bool stays = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
      if (stays) continue;
      slots_[hole] = slots_[i];
      hole = i;
    }
    slots_[hole] = nullptr;
    --count_;
  }

  void Clear() {
    free(slots_);
    slots_ = nullptr;
    capacity_ = count_ = mask_ = 0;
  }

 private:
  size_t Home(const void* user) const {
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(user)) >> 4;
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  bool Rehash(size_t capacity) {
    auto* fresh = static_cast<OrvexMemRecord**>(calloc(capacity, sizeof(OrvexMemRecord*)));
    if (fresh == nullptr) return false;
    OrvexMemRecord** old = slots_;
    const size_t old_capacity = capacity_;
    slots_ = fresh;
    capacity_ = capacity;
    mask_ = capacity - 1;
    count_ = 0;
    for (size_t i = 0; i < old_capacity; ++i) {
      if (old[i] != nullptr) Insert(old[i]);
    }
    free(old);
    return true;
  }

  OrvexMemRecord** slots_ = nullptr;
  size_t capacity_ = 0;
  size_t count_ = 0;
  size_t mask_ = 0;
};

struct Registry {
  std::mutex mutex;
  OrvexMemRecord* head = nullptr;
  OrvexMemRecord* tail = nullptr;
  Index index;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Holds the registry mutex, except while the process has a single thread:
// then no other thread exists that could take it, and none can appear while
// this thread is inside the allocator (the C library clears the flag for
// good when the first thread is created).
class RegistryLock {
 public:
  explicit RegistryLock(Registry& reg) : mutex_(__libc_single_threaded ? nullptr : &reg.mutex) {
    if (mutex_ != nullptr) mutex_->lock();
  }
  ~RegistryLock() {
    if (mutex_ != nullptr) mutex_->unlock();
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  std::mutex* mutex_;
};

unsigned char* UserArea(const OrvexMemRecord* r) { return r->block + kFront; }

bool GuardsIntact(const OrvexMemRecord* r) {
  const unsigned char* user = UserArea(r);
  return user[-2] == kGuardA && user[-1] == kGuardB && user[r->size] == kGuardB && user[r->size + 1] == kGuardA;
}

void CopyCut(char* dst, size_t cap, const char* src) {
  if (src == nullptr) {
    dst[0] = '\0';
    return;
  }
  const size_t n = strnlen(src, cap - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

void Unlink(Registry& reg, OrvexMemRecord* r) {
  if (r->prev != nullptr) {
    r->prev->next = r->next;
  } else {
    reg.head = r->next;
  }
  if (r->next != nullptr) {
    r->next->prev = r->prev;
  } else {
    reg.tail = r->prev;
  }
}

}  // namespace

extern "C" void* OrvexMem_Malloc(uint32_t size, const char* file, const char* func, int line) {
  if (size == 0) return nullptr;
  Registry& reg = TheRegistry();
  RegistryLock lock(reg);
  // On a 32-bit target the frame of a size near 4 GiB does not fit size_t:
  // that is a failed allocation, never a wrapped (tiny) one.
  constexpr size_t kFrame = kRecordSpace + kFront + 2;
  const bool fits = static_cast<uint64_t>(size) + kFrame <= static_cast<uint64_t>(SIZE_MAX);
  auto* raw = fits ? static_cast<unsigned char*>(malloc(kFrame + size)) : nullptr;
  if (raw == nullptr || !reg.index.Reserve()) {
    ORVEX_LOG_ERR("Alloc Error...\n");
    free(raw);
    return nullptr;
  }
  auto* rec = new (raw) OrvexMemRecord{};
  unsigned char* block = raw + kRecordSpace;
  unsigned char* user = block + kFront;
  user[-2] = kGuardA;
  user[-1] = kGuardB;
  user[size] = kGuardB;
  user[size + 1] = kGuardA;

  CopyCut(rec->file, sizeof rec->file, file);
  CopyCut(rec->func, sizeof rec->func, func);
  rec->line = static_cast<uint32_t>(line);
  rec->size = size;
  rec->block = block;
  rec->prev = reg.tail;
  if (reg.tail != nullptr) {
    reg.tail->next = rec;
  } else {
    reg.head = rec;
  }
  reg.tail = rec;
  reg.index.Insert(rec);
  return user;
}

extern "C" int OrvexMem_Free(void* ptr) {
  Registry& reg = TheRegistry();
  RegistryLock lock(reg);
  if (OrvexMemRecord* r = reg.index.Find(ptr); r != nullptr) {
    reg.index.Erase(r);
    Unlink(reg, r);
    free(r);  // the record and its block
    return 0;
  }
  ORVEX_LOG_ERR("Address %p Not Found\n", ptr);
  return -1;
}

extern "C" void OrvexMem_FreeAll(void) {
  Registry& reg = TheRegistry();
  RegistryLock lock(reg);
  OrvexMemRecord* r = reg.head;
  while (r != nullptr) {
    OrvexMemRecord* next = r->next;
    free(r);  // the record and its block
    r = next;
  }
  reg.head = nullptr;
  reg.tail = nullptr;
  reg.index.Clear();
}

extern "C" int OrvexMem_List(int onlyDamaged) {
  Registry& reg = TheRegistry();
  RegistryLock lock(reg);
  int damaged = 0;
  ORVEX_LOG_INFO("=======================================================\n");
  for (const OrvexMemRecord* r = reg.head; r != nullptr; r = r->next) {
    const bool intact = GuardsIntact(r);
    if (!intact) ++damaged;
    if (intact && onlyDamaged != 0) continue;
    orvex::LogWrite(stdout, "[%s|%s|%d]=======Size=%d\n", r->file, r->func, static_cast<int>(r->line),
                    static_cast<int>(r->size));
    orvex::LogWrite(stdout, "\tptr=%p (%p)\n", static_cast<void*>(r->block), static_cast<void*>(UserArea(r)));
    orvex::LogWrite(stdout, intact ? "\t[OK]\n" : "\t[Fail!!!!]\n");
  }
  ORVEX_LOG_INFO("=======================================================\n");
  return damaged;
}
