// Change serials of the configuration: a camera-wide serial and one per
// section in a small shared segment beside the configuration segments, futex
// waits on them, and a digest per section by which changes made without
// advancing a serial are found (see orvex/ConfigWatch.h).
//
// Advancing serials for a set of sections: each section's word is raised to
// the next camera-wide serial before that serial is published with a
// compare-and-swap. A writer that loses the race raises its sections again to
// the following serial. So when the camera-wide serial reads S, every section
// change published at S or before is visible, and a change still under way
// ends with a section serial later than S: a caller that lists the sections
// changed after S never loses one, at worst sees it twice.
//
// The digest of a section is stored after its serial advanced, never before:
// a process that dies between the two leaves a digest that differs from the
// values, and the next check advances the serial once more (harmless), while
// the opposite order could hide a change for good. The sleepers are woken
// last, once the digest is in place.
#define ORVEX_MODULE "ConfigWatch"
#include "config/ConfigWatch.h"

#include <linux/futex.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "common/Log.h"
#include "config/ConfigSegments.h"
#include "orvex/ResourceManagerLib.h"
#include "runtime/RegistryRecords.h"

static_assert(sizeof(ConfigWatchHeader) == 32);
static_assert(offsetof(ConfigWatchHeader, magic) == 0);
static_assert(offsetof(ConfigWatchHeader, version) == 4);
static_assert(offsetof(ConfigWatchHeader, headerSize) == 8);
static_assert(offsetof(ConfigWatchHeader, entrySize) == 12);
static_assert(offsetof(ConfigWatchHeader, sectionCount) == 16);
static_assert(offsetof(ConfigWatchHeader, serial) == 20);
static_assert(offsetof(ConfigWatchHeader, reserved) == 24);
static_assert(sizeof(ConfigWatchSection) == 16);
static_assert(offsetof(ConfigWatchSection, serial) == 0);
static_assert(offsetof(ConfigWatchSection, headerRecord) == 4);
static_assert(offsetof(ConfigWatchSection, digest) == 8);
static_assert(alignof(ConfigWatchSection) == 8, "the digest is read and written whole");

namespace orvex::config::watch {
namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ULL;
constexpr uint64_t kFnvPrime = 0x100000001b3ULL;

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The serial words are shared between processes: no FUTEX_PRIVATE_FLAG.
// The time-out is relative (the kernel measures it with CLOCK_MONOTONIC) and
// passed as the kernel's own timespec of two longs, which is what this
// system call takes on 32-bit ARM too, whatever width the C library gives
// time_t; waits never exceed a second, so 32 bits are plenty.
int FutexWait(uint32_t* word, uint32_t expected, long long timeoutMs) {
  struct {
    long tv_sec;
    long tv_nsec;
  } timeout{static_cast<long>(timeoutMs / 1000), static_cast<long>((timeoutMs % 1000) * 1000000)};
  return static_cast<int>(syscall(SYS_futex, word, FUTEX_WAIT, expected, &timeout, nullptr, 0));
}

void FutexWakeAll(uint32_t* word) { syscall(SYS_futex, word, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0); }

uint32_t Load(const uint32_t* word) { return __atomic_load_n(word, __ATOMIC_ACQUIRE); }

// Raises `word` to `target` unless it is already at or after it.
void RaiseTo(uint32_t* word, uint32_t target) {
  uint32_t now = Load(word);
  while (After(target, now) &&
         !__atomic_compare_exchange_n(word, &now, target, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
  }
}

// One section as this process sees it.
struct SectionView {
  uint32_t headerRecord;
  size_t itemCount;
};

// What this process attached (or adopted).
struct State {
  ConfigWatchHeader* block = nullptr;
  ConfigWatchSection* entries = nullptr;
  const ConfigRecord* records = nullptr;
  size_t capacity = 0;
  std::vector<SectionView> sections;

  explicit operator bool() const { return block != nullptr; }

  const ConfigRecord& Header(size_t ordinal) const { return records[sections[ordinal].headerRecord]; }
  uint64_t Digest(size_t ordinal) const {
    return SectionDigest(&Header(ordinal), sections[ordinal].itemCount);
  }
  // Ordinal of the section named `name`, or -1.
  int Find(const char* name) const {
    for (size_t i = 0; i < sections.size(); ++i) {
      const ConfigRecord& h = Header(i);
      if (NameFieldIs(h.name, sizeof h.name, name))
        return static_cast<int>(i);
    }
    return -1;
  }
};

// The sections along the ring from record 0, as in every walk of the segment.
std::vector<SectionView> WalkSections(const ConfigRecord* records, size_t capacity) {
  std::vector<SectionView> out;
  if (records == nullptr) return out;
  size_t index = 0;
  for (size_t steps = 0; steps < capacity && index < capacity; ++steps) {
    const ConfigRecord& h = records[index];
    if (h.flags == 0 || (h.flags & CONFIG_FLAG_SECTION) == 0) break;
    size_t n = 0;
    for (size_t i = index + 1; i < capacity; ++i) {
      const uint32_t f = records[i].flags;
      if (f == 0 || (f & CONFIG_FLAG_SECTION) != 0) break;
      ++n;
    }
    out.push_back({static_cast<uint32_t>(index), n});
    index = h.nextSection;
    if (index == 0) break;
  }
  return out;
}

std::mutex g_mutex;  // guards the set-up of g_state; waits run outside it
State g_state;
bool g_adopted = false;
long long g_lastMissMs = -1;

// Checks that `block` describes exactly the sections of `records`.
bool Matches(const ConfigWatchHeader* block, size_t size, const std::vector<SectionView>& sections) {
  if (block->magic != CONFIGWATCH_MAGIC || block->version != CONFIGWATCH_VERSION ||
      block->headerSize != sizeof(ConfigWatchHeader) || block->entrySize != sizeof(ConfigWatchSection) ||
      block->sectionCount != sections.size() || SegmentSize(block->sectionCount) > size)
    return false;
  const auto* entries = reinterpret_cast<const ConfigWatchSection*>(block + 1);
  for (size_t i = 0; i < sections.size(); ++i)
    if (entries[i].headerRecord != sections[i].headerRecord) return false;
  return true;
}

bool Use(ConfigWatchHeader* block, size_t size, const ConfigRecord* records, size_t capacity) {
  std::vector<SectionView> sections = WalkSections(records, capacity);
  if (sections.empty() || !Matches(block, size, sections)) return false;
  g_state.block = block;
  g_state.entries = reinterpret_cast<ConfigWatchSection*>(block + 1);
  g_state.records = records;
  g_state.capacity = capacity;
  g_state.sections = std::move(sections);
  return true;
}

// Attaches a segment found by name; null when it cannot be.
void* AttachNamed(const char* name, size_t& size, int flags) {
  ResourceRecord r = orvex::MakeResourceRecord(RESOURCE_SHM, name);
  if (orvex::RegistryLookUpQuietly(&r) != 0) return nullptr;
  shmid_ds ds{};
  if (shmctl(static_cast<int>(r.identifier), IPC_STAT, &ds) != 0) return nullptr;
  void* at = shmat(static_cast<int>(r.identifier), nullptr, flags);
  if (at == reinterpret_cast<void*>(-1)) return nullptr;
  size = ds.shm_segsz;
  return at;
}

// The serials and the current segment, attached on first use. A camera
// without the serials segment is asked again at most once a second; saying
// so is left to the callers (a hand-over goes on without serials quietly).
State* Acquire() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_state) return &g_state;
  if (g_adopted) return nullptr;
  const long long now = MonotonicMs();
  if (g_lastMissMs >= 0 && now - g_lastMissMs < 1000) return nullptr;
  size_t blockSize = 0;
  size_t recordsSize = 0;
  void* block = AttachNamed(CONFIGWATCH_SHM_NAME, blockSize, 0);
  void* records = block != nullptr ? AttachNamed(SHM_SYSTEM_CONFIG_NAME, recordsSize, SHM_RDONLY) : nullptr;
  if (block != nullptr && records != nullptr && blockSize >= sizeof(ConfigWatchHeader) &&
      Use(static_cast<ConfigWatchHeader*>(block), blockSize, static_cast<const ConfigRecord*>(records),
          recordsSize / sizeof(ConfigRecord))) {
    return &g_state;
  }
  if (records != nullptr) shmdt(records);
  if (block != nullptr) shmdt(block);
  g_lastMissMs = now;
  return nullptr;
}

// Publishes a change of the sections `ordinals` (without waking anyone);
// returns the new serial.
uint32_t Advance(const State& st, std::span<const size_t> ordinals) {
  uint32_t* global = &st.block->serial;
  for (;;) {
    uint32_t seen = Load(global);
    uint32_t next = seen + 1;
    if (next == 0) next = 1;  // 0 stays older than every change
    for (size_t o : ordinals) RaiseTo(&st.entries[o].serial, next);
    if (__atomic_compare_exchange_n(global, &seen, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
      return next;
  }
}

void Wake(const State& st, std::span<const size_t> ordinals) {
  for (size_t o : ordinals) FutexWakeAll(&st.entries[o].serial);
  FutexWakeAll(&st.block->serial);
}

// Advances the serials of those of `ordinals` whose values differ from their
// digests; 1 when any did, else 0. The sleepers are woken once the digests
// are stored: woken earlier, a waiter's own check would find the old digest
// and advance the serial a second time for the same change. A writer that
// dies before the wake leaves the serial advanced, which the sleepers see at
// their next periodic check.
int MarkIfChanged(const State& st, std::span<const size_t> ordinals) {
  std::vector<std::pair<size_t, uint64_t>> changed;
  for (size_t o : ordinals) {
    const uint64_t d = st.Digest(o);
    if (d != __atomic_load_n(&st.entries[o].digest, __ATOMIC_ACQUIRE)) changed.emplace_back(o, d);
  }
  if (changed.empty()) return 0;
  std::vector<size_t> which;
  which.reserve(changed.size());
  for (const auto& c : changed) which.push_back(c.first);
  Advance(st, which);
  for (const auto& [o, d] : changed) __atomic_store_n(&st.entries[o].digest, d, __ATOMIC_RELEASE);
  Wake(st, which);
  return 1;
}

std::vector<size_t> AllOrdinals(const State& st) {
  std::vector<size_t> all(st.sections.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return all;
}

}  // namespace

size_t SegmentSize(uint32_t sections) {
  return sizeof(ConfigWatchHeader) + static_cast<size_t>(sections) * sizeof(ConfigWatchSection);
}

uint32_t CountSections(const ConfigRecord* records, size_t capacity) {
  return static_cast<uint32_t>(WalkSections(records, capacity).size());
}

uint64_t SectionDigest(const ConfigRecord* header, size_t itemCount) {
  uint64_t h = kFnvOffset;
  auto add = [&h](const char* text, size_t size) {
    const size_t n = strnlen(text, size);
    for (size_t i = 0; i < n; ++i) {
      h ^= static_cast<unsigned char>(text[i]);
      h *= kFnvPrime;
    }
    h ^= 0xFFu;  // a separator no text holds, so that "ab"+"c" differs from "a"+"bc"
    h *= kFnvPrime;
  };
  for (size_t i = 0; i <= itemCount; ++i) {
    add(header[i].name, sizeof header[i].name);
    add(header[i].value, sizeof header[i].value);
  }
  return h;
}

int Lay(ConfigWatchHeader* block, size_t size, const ConfigRecord* records, size_t capacity) {
  const std::vector<SectionView> sections = WalkSections(records, capacity);
  const uint32_t count = static_cast<uint32_t>(sections.size());
  if (block == nullptr || size < SegmentSize(count)) return -1;
  auto* entries = reinterpret_cast<ConfigWatchSection*>(block + 1);
  const bool keep = Matches(block, size, sections);
  const uint32_t serial = keep && block->serial != 0 ? block->serial : 1;
  if (!keep) {
    memset(block, 0, SegmentSize(count));
    block->magic = CONFIGWATCH_MAGIC;
    block->version = CONFIGWATCH_VERSION;
    block->headerSize = sizeof(ConfigWatchHeader);
    block->entrySize = sizeof(ConfigWatchSection);
    block->sectionCount = count;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!keep) {
      entries[i].serial = serial;
      entries[i].headerRecord = sections[i].headerRecord;
    }
    __atomic_store_n(&entries[i].digest,
                     SectionDigest(&records[sections[i].headerRecord], sections[i].itemCount),
                     __ATOMIC_RELEASE);
  }
  __atomic_store_n(&block->serial, serial, __ATOMIC_RELEASE);
  return 0;
}

void Adopt(ConfigWatchHeader* block, size_t size, const ConfigRecord* records, size_t capacity) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_state = State{};
  g_lastMissMs = -1;
  // An adopted block that does not fit its records leaves the calls
  // unavailable rather than falling back on the registry.
  g_adopted = block != nullptr;
  if (block != nullptr) Use(block, size, records, capacity);
}

int CreateSerials(TaskRecord* owner, const ConfigRecord* records, size_t capacity) {
  const size_t size = SegmentSize(CountSections(records, capacity));
  ResourceRecord r =
      orvex::MakeResourceRecord(RESOURCE_SHM, CONFIGWATCH_SHM_NAME, static_cast<uint32_t>(size));
  const int ret = ResourceManagerLib_Create(owner, &r, nullptr, nullptr);
  if (ret < 0 && ret != REGISTRY_ALREADY_EXISTS) {
    ORVEX_LOG_ERR("[%s] Create Fail....\n", CONFIGWATCH_SHM_NAME);
    return -1;
  }
  shmid_ds ds{};
  void* at = shmat(static_cast<int>(r.identifier), nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) return -1;
  if (shmctl(static_cast<int>(r.identifier), IPC_STAT, &ds) != 0 || ds.shm_segsz < size ||
      Lay(static_cast<ConfigWatchHeader*>(at), ds.shm_segsz, records, capacity) != 0) {
    ORVEX_LOG_ERR("[%s] Size Too Small For %u Bytes\n", CONFIGWATCH_SHM_NAME, static_cast<unsigned>(size));
    shmdt(at);
    return -1;
  }
  Adopt(static_cast<ConfigWatchHeader*>(at), ds.shm_segsz, records, capacity);
  return 0;
}

int MarkSectionsAt(std::span<const uint32_t> headerRecords) {
  State* st = Acquire();
  if (st == nullptr) return CONFIGWATCH_UNAVAILABLE;
  std::vector<size_t> ordinals;
  for (uint32_t h : headerRecords) {
    for (size_t i = 0; i < st->sections.size(); ++i) {
      if (st->sections[i].headerRecord == h) {
        ordinals.push_back(i);
        break;
      }
    }
  }
  return MarkIfChanged(*st, ordinals);
}

}  // namespace orvex::config::watch

using namespace orvex::config::watch;

extern "C" int ConfigWatch_GetSerial(const char* section, uint32_t* serial) {
  if (serial == nullptr) return CONFIGWATCH_INVALID;
  State* st = Acquire();
  if (st == nullptr) return CONFIGWATCH_UNAVAILABLE;
  if (section == nullptr) {
    *serial = Load(&st->block->serial);
    return 0;
  }
  const int o = st->Find(section);
  if (o < 0) return CONFIGWATCH_NO_SECTION;
  *serial = Load(&st->entries[o].serial);
  return 0;
}

extern "C" int ConfigWatch_Wait(const char* section, uint32_t* serial, int timeoutMs) {
  if (serial == nullptr) return CONFIGWATCH_INVALID;
  State* st = Acquire();
  if (st == nullptr) return CONFIGWATCH_UNAVAILABLE;
  std::vector<size_t> checked;
  uint32_t* word = &st->block->serial;
  if (section != nullptr) {
    const int o = st->Find(section);
    if (o < 0) return CONFIGWATCH_NO_SECTION;
    checked.push_back(static_cast<size_t>(o));
    word = &st->entries[o].serial;
  } else {
    checked = AllOrdinals(*st);
  }
  const long long start = MonotonicMs();
  long long lastCheck = 0;
  bool everChecked = false;
  for (;;) {
    const uint32_t now = Load(word);
    if (After(now, *serial)) {
      *serial = now;
      return CONFIGWATCH_CHANGED;
    }
    long long t = MonotonicMs();
    // On entry and then once per period: changes made without a serial.
    if (!everChecked || t - lastCheck >= CONFIGWATCH_SELF_CHECK_MS) {
      everChecked = true;
      lastCheck = t;
      if (MarkIfChanged(*st, checked) > 0) continue;
    }
    const long long left = timeoutMs < 0 ? LLONG_MAX : start + timeoutMs - t;
    if (left <= 0) return CONFIGWATCH_TIMEOUT;
    long long sleep = lastCheck + CONFIGWATCH_SELF_CHECK_MS - t;
    if (sleep > left) sleep = left;
    if (sleep < 1) sleep = 1;
    if (FutexWait(word, now, sleep) != 0 && errno == EINTR) return CONFIGWATCH_INTERRUPTED;
  }
}

extern "C" int ConfigWatch_ChangedSections(uint32_t since, ConfigWatchSectionFn fn, void* context,
                                           uint32_t* current) {
  State* st = Acquire();
  if (st == nullptr) return CONFIGWATCH_UNAVAILABLE;
  // Read first: whatever is published up to it is visible below.
  const uint32_t global = Load(&st->block->serial);
  int count = 0;
  for (size_t i = 0; i < st->sections.size(); ++i) {
    const uint32_t s = Load(&st->entries[i].serial);
    if (!After(s, since)) continue;
    ++count;
    if (fn != nullptr) {
      const ConfigRecord& h = st->Header(i);
      char name[sizeof h.name + 1] = {};
      memcpy(name, h.name, strnlen(h.name, sizeof h.name));
      fn(name, s, context);
    }
  }
  if (current != nullptr) *current = global;
  return count;
}

extern "C" int ConfigWatch_MarkChanged(const char* section) {
  State* st = Acquire();
  if (st == nullptr) return CONFIGWATCH_UNAVAILABLE;
  if (section == nullptr) return MarkIfChanged(*st, AllOrdinals(*st));
  const int o = st->Find(section);
  if (o < 0) return CONFIGWATCH_NO_SECTION;
  const size_t one = static_cast<size_t>(o);
  return MarkIfChanged(*st, std::span<const size_t>(&one, 1));
}
