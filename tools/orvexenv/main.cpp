// Reads and changes the boot environment on flash, in the manner of the boot
// loader's own environment tools.
//   orvexenv print [NAME...]      every variable, or the named ones as NAME=VALUE
//   orvexenv set NAME [VALUE...]  set NAME (words joined by one blank) and save;
//                                 without a value the variable is deleted
// Exit status: 0 success, 1 failure, 2 usage error.
#include <cstdio>
#include <cstring>
#include <string>

#include "orvex/BootEnv.h"
#include "platform/BootEnvStore.h"

namespace {

int Usage(FILE* out, int status) {
  fprintf(out,
          "usage: orvexenv print [NAME...]\n"
          "       orvexenv set NAME [VALUE...]\n"
          "  print  show every variable, or the named ones\n"
          "  set    set NAME to VALUE and save it to flash; no VALUE deletes NAME\n");
  return status;
}

// For a change: the first access loads the store; when neither flash copy
// was valid the defaults have just been written, and the change is made on
// them.
void OpenStoreForChange() {
  uint32_t crc = 0;
  if (BootEnv_GetCrc(&crc) < 0) fprintf(stderr, "orvexenv: no valid environment on flash, using the defaults\n");
}

// Reading never writes flash: with no readable valid copy (which may be a
// passing read fault) there is nothing to show, and the copies stay as they are.
int Print(int argc, char** argv) {
  if (orvex::bootenv::LoadReadOnly() != 0) {
    fprintf(stderr, "orvexenv: no valid environment on flash\n");
    return 1;
  }
  if (argc == 0) return BootEnv_Print() < 0 ? 1 : 0;
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    char* value = nullptr;
    if (BootEnv_Get(argv[i], &value) < 0) return 1;
    if (value == nullptr) {
      fprintf(stderr, "## Error: \"%s\" not defined\n", argv[i]);
      status = 1;
      continue;
    }
    printf("%s=%s\n", argv[i], value);
  }
  return status;
}

int Set(int argc, char** argv) {
  if (argc < 1 || argv[0][0] == '\0' || strchr(argv[0], '=') != nullptr) return Usage(stderr, 2);
  OpenStoreForChange();
  std::string value;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) value += ' ';
    value += argv[i];
  }
  if (BootEnv_Set(argv[0], argc > 1 ? value.c_str() : nullptr) != 0) return 1;
  if (BootEnv_Save() != 0) {
    fprintf(stderr, "orvexenv: saving the environment failed\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr, 2);
  const std::string cmd = argv[1];
  if (cmd == "-h" || cmd == "--help" || cmd == "help") return Usage(stdout, 0);
  if (cmd == "print") return Print(argc - 2, argv + 2);
  if (cmd == "set") return Set(argc - 2, argv + 2);
  fprintf(stderr, "orvexenv: unknown command '%s'\n", cmd.c_str());
  return Usage(stderr, 2);
}
