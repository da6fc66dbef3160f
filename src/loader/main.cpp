// OrvexLoader: runs once at boot, without arguments. Run by hand on a camera
// that is already up it would rebuild the configuration from flash and
// discard every change not yet saved, so it refuses unless told to force it.
//   OrvexLoader [--force]      boot (exit status 1; 255 on failure or refusal)
//   OrvexLoader --help | --version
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

// The builder's lists and indexes grow the heap to about 1 MiB, a page at a
// time: a page fault each, the costliest part of building them. The heap is
// grown once to that size, its pages mapped in one call, and kept (no trim)
// for the loader's short life. Where the C library or the kernel lacks the
// means, the heap grows as it would anyway.
void PrepareHeap() {
#if defined(M_TOP_PAD) && defined(M_TRIM_THRESHOLD) && defined(MADV_POPULATE_WRITE)
  constexpr size_t kHeap = 1u << 20;
  mallopt(M_TRIM_THRESHOLD, 2 * kHeap);
  mallopt(M_TOP_PAD, kHeap);
  // Below the mmap threshold: taken from the heap, which grows by it and the pad.
  void* probe = malloc(64 * 1024);
  if (probe == nullptr) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t from = (reinterpret_cast<uintptr_t>(probe) + page - 1) & ~(page - 1);
  const auto top = reinterpret_cast<uintptr_t>(sbrk(0));
  // Only when the block came from the heap's end (not so under a sanitizer's
  // allocator, for one).
  if (top > from && top - from <= 2 * kHeap)
    madvise(reinterpret_cast<void*>(from), top - from, MADV_POPULATE_WRITE);
  free(probe);
#endif
}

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
