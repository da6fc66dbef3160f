// OrvexLoader: runs once at boot, without arguments. Run by hand on a camera
// that is already up it would rebuild the configuration from flash and
// discard every change not yet saved, so it refuses unless told to force it.
//   OrvexLoader [--force]      boot (exit status 1; 255 on failure or refusal)
//   OrvexLoader --help | --version
#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "orvex/OrvexLoader.h"
#include "orvex/OrvexVersion.h"

namespace {

constexpr const char* kUsage =
    "usage: OrvexLoader [--force]\n"
    "Builds the camera's configuration database and imports the stored configuration; run once at boot.\n"
    "  --force    boot even when the camera is already booted (changes not yet saved are lost)\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "Exit status: 1 after a boot, 255 when the boot failed or was refused, 0 for --help and --version,\n"
    "2 for an unknown argument.\n";

// The builder's lists and indexes grow the heap to about 700 KiB. Every
// fresh page costs its first touch: a page fault each when the heap grows a
// page at a time, and under virtualisation a further exit to the hypervisor
// on the first write even to a page mapped ahead. So the heap's next
// allocations are moved to the start of an untouched block aligned to the
// huge-page size, and that block is mapped with one huge page in one call:
// one fault and one mapping for the whole build. Where the kernel offers no
// transparent huge pages, or the C library cannot place the blocks as laid
// out (its mapping threshold capped below the block's size on a 32-bit
// build, a sanitizer's allocator), the heap is grown by 1 MiB at its end and
// that part mapped ahead with ordinary pages. Nothing is ever trimmed back:
// the loader lives for milliseconds.
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kMappedAhead = 1u << 20;
constexpr size_t kProbe = 64 * 1024;

#if defined(M_TOP_PAD) && defined(M_TRIM_THRESHOLD) && defined(M_MMAP_THRESHOLD) && defined(MADV_POPULATE_WRITE)
// The first address past the chunk of heap block `p`: the allocator keeps a
// header of two words ahead of each user area, and the usable size reaches
// into the first word of the next chunk's header.
uintptr_t ChunkEnd(void* p) { return reinterpret_cast<uintptr_t>(p) + malloc_usable_size(p) - sizeof(size_t); }

// The two blocks that move the allocations, kept for the loader's life.
void* g_heapMovers[2];

// Moves the heap's next allocations to the start of an untouched block of
// kHugePage bytes aligned to its size; returns the block, or null when the
// blocks were not placed as laid out (the heap is then left as it was).
void* MoveHeapToAlignedBlock() {
  constexpr uintptr_t kHeader = 2 * sizeof(size_t);
  // Pages below the heap's present end may have been touched already.
  const auto touched = reinterpret_cast<uintptr_t>(sbrk(0));
  // A block from the heap's end shows where its free space starts.
  void* probe = malloc(kProbe);
  if (probe == nullptr) return nullptr;
  const uintptr_t from = ChunkEnd(probe);
  const uintptr_t block = ((from > touched ? from : touched) + kHeader + kProbe + kHugePage - 1) & ~(kHugePage - 1);
  // A filler up to just short of the block: the free space then starts with
  // its header below the block and its first user area at the block's start.
  void* filler = malloc(block - kHeader - from - sizeof(size_t));
  const bool placed = filler != nullptr && reinterpret_cast<uintptr_t>(filler) == from + kHeader &&
                      ChunkEnd(filler) == block - kHeader &&
                      reinterpret_cast<uintptr_t>(sbrk(0)) >= block + kHugePage;
  if (!placed) {
    free(filler);
    free(probe);
    return nullptr;
  }
  g_heapMovers[0] = probe;
  g_heapMovers[1] = filler;
  return reinterpret_cast<void*>(block);
}

// Grows the heap by kMappedAhead at its end and maps that part ahead, when a
// block from the heap's end shows that the allocator grew it there. The
// block is larger than the free space at the heap's end, or the allocator
// would take it from there and not grow the heap at all (so on the 32-bit
// build, whose heap starts with more room to spare).
void MapHeapAhead() {
  constexpr size_t kBelowMapping = 512 * 1024;  // the largest threshold a 32-bit C library takes
  mallopt(M_TOP_PAD, kMappedAhead);
  const size_t size = mallinfo2().keepcost + kProbe;
  if (size >= kBelowMapping) return;
  mallopt(M_MMAP_THRESHOLD, kBelowMapping);  // the block comes from the heap
  void* probe = malloc(size);
  if (probe == nullptr) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(probe) + page - 1) & ~(page - 1);
  const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
  if (top > from && top - from <= size + 2 * kMappedAhead)
    madvise(reinterpret_cast<void*>(from), top - from, MADV_POPULATE_WRITE);
  free(probe);
}

// Whether the kernel offers transparent huge pages to a region that asks for
// them: its setting names "always" or "madvise" (not "never"), and it has the
// setting at all.
bool HugePagesOffered() {
  const int fd = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[128];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return false;
  text[n] = '\0';
  return strstr(text, "[always]") != nullptr || strstr(text, "[madvise]") != nullptr;
}

void PrepareHeap() {
  mallopt(M_TRIM_THRESHOLD, 4 * kHugePage);
  // The filler comes from the heap only below the mapping threshold; the
  // heap grows past the aligned block in one step.
  if (HugePagesOffered() && mallopt(M_MMAP_THRESHOLD, 2 * kHugePage) == 1 &&
      mallopt(M_TOP_PAD, 2 * kHugePage) == 1) {
    if (void* block = MoveHeapToAlignedBlock()) {
      if (madvise(block, kHugePage, MADV_HUGEPAGE) == 0) {
        madvise(block, kHugePage, MADV_POPULATE_WRITE);
      } else {
        madvise(block, kMappedAhead, MADV_POPULATE_WRITE);
      }
      return;
    }
  }
  MapHeapAhead();
}
#else
void PrepareHeap() {}
#endif

}  // namespace

int main(int argc, char** argv) {
  bool force = false;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    if (strcmp(argv[i], "--version") == 0) {
      puts("OrvexLoader (orvex) " ORVEX_VERSION_STRING);
      return 0;
    }
    if (strcmp(argv[i], "--force") == 0) {
      force = true;
      continue;
    }
    fprintf(stderr, "OrvexLoader: unknown argument [%s]\n%s", argv[i], kUsage);
    return 2;
  }
  if (!force) {
    const int users = OrvexLoader_CameraBooted();
    if (users > 0) {
      fprintf(stderr,
              "OrvexLoader: the camera is already booted (its configuration is in use by %d process(es)); "
              "booting again would discard the changes not yet saved. Use --force to boot all the same.\n",
              users);
      return 255;
    }
  }
  PrepareHeap();
  return OrvexLoader_Main();
}
