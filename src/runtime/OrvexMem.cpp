#define ORVEX_MODULE "OrvexMem"
#include "orvex/OrvexMem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "common/Log.h"

namespace {

// One record per live block, kept in allocation order.
struct OrvexMemRecord {
  char file[32];
  char func[64];
  uint32_t line;
  uint32_t size;
  unsigned char* block;  // start of the allocation (not the user area)
  OrvexMemRecord* prev;
  OrvexMemRecord* next;
};

// The user area starts this far into the block, so it keeps malloc's
// alignment; the two bytes just before it are the leading guard.
constexpr size_t kFront = alignof(std::max_align_t) >= 2 ? alignof(std::max_align_t) : 2;
constexpr unsigned char kGuardA = 0x77;
constexpr unsigned char kGuardB = 0x88;

struct Registry {
  std::mutex mutex;
  OrvexMemRecord* head = nullptr;
  OrvexMemRecord* tail = nullptr;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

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
  std::lock_guard<std::mutex> lock(reg.mutex);
  // On a 32-bit target the frame of a size near 4 GiB does not fit size_t:
  // that is a failed allocation, never a wrapped (tiny) one.
  constexpr size_t kFrame = kFront + 2;
  const bool fits = static_cast<uint64_t>(size) + kFrame <= static_cast<uint64_t>(SIZE_MAX);
  auto* block = fits ? static_cast<unsigned char*>(malloc(kFrame + size)) : nullptr;
  auto* rec = static_cast<OrvexMemRecord*>(calloc(1, sizeof(OrvexMemRecord)));
  if (block == nullptr || rec == nullptr) {
    ORVEX_LOG_ERR("Alloc Error...\n");
    free(block);
    free(rec);
    return nullptr;
  }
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
  return user;
}

extern "C" int OrvexMem_Free(void* ptr) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  // Recent blocks are the likeliest to be freed: search from the tail.
  for (OrvexMemRecord* r = reg.tail; r != nullptr; r = r->prev) {
    if (UserArea(r) == ptr) {
      free(r->block);
      Unlink(reg, r);
      free(r);
      return 0;
    }
  }
  ORVEX_LOG_ERR("Address %p Not Found\n", ptr);
  return -1;
}

extern "C" void OrvexMem_FreeAll(void) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
  OrvexMemRecord* r = reg.head;
  while (r != nullptr) {
    OrvexMemRecord* next = r->next;
    free(r->block);
    free(r);
    r = next;
  }
  reg.head = nullptr;
  reg.tail = nullptr;
}

extern "C" int OrvexMem_List(int onlyDamaged) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> lock(reg.mutex);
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
