// OrvexLoader: runs once at boot, without arguments. Run by hand on a camera
// that is already up it would rebuild the configuration from flash and
// discard every change not yet saved, so it refuses unless told to force it.
//   OrvexLoader [--force]      boot (exit status 1; 255 on failure or refusal)
//   OrvexLoader --help | --version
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
  return OrvexLoader_Main();
}
