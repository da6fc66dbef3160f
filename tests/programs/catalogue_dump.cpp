// Dumps what the loader built, for comparing one build's catalogue and
// segments with another's. Run inside the simulated camera after a boot.
//   catalogue_dump text       the default catalogue as text on standard output:
//                             one line per section header and per item (type,
//                             default, limits, access, flags, class word,
//                             allow-empty), then the published variables
//   catalogue_dump raw DIR    the bytes of every System V shared-memory
//                             segment of the camera, one file per segment in
//                             the kernel's order (DIR/shm-NN.bin), for a byte
//                             comparison
// Limits that hold a variable id are shown with the variable's name, so that
// the text reads like the catalogue's tables. Secret defaults read "***".
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "config/ConfigSegments.h"
#include "config/ValueCheck.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"
#include "orvex/VariableListLib.h"

namespace {

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// A limit: its number, and the variable it names when it is a variable id.
std::string Limit(int32_t value) {
  std::string text = std::to_string(value);
  VariableInfo v;
  if (value >= static_cast<int32_t>(VARIABLE_ID_BASE) &&
      VariableListLib_GetVariableByID(static_cast<uint32_t>(value), &v) == 0)
    text += "=" + Field(v.name, sizeof v.name);
  return text;
}

void PrintDefinition(const std::string& section, const ConfigItemDef& d) {
  const bool header = (d.flags & CONFIG_FLAG_SECTION) != 0;
  if (header) {
    printf("[%s] access=0x%02x flags=0x%x class=0x%08" PRIx32 " type=%u\n", section.c_str(), d.access,
           d.flags, d.classWord, d.valueType);
    return;
  }
  const std::string value = ConfigValueIsSecret(&d, nullptr) ? CONFIG_SECRET_TEXT
                                                              : Field(d.defaultValue, sizeof d.defaultValue);
  const char* type = orvex::config::ValueTypeName(d.valueType);
  printf("%s.%s type=%u:%s default=\"%s\" limits=%s,%s,%s,%s access=0x%02x flags=0x%x class=0x%08" PRIx32
         " empty=%u\n",
         section.c_str(), Field(d.name, sizeof d.name).c_str(), d.valueType, type != nullptr ? type : "?", value.c_str(),
         Limit(d.params[0]).c_str(), Limit(d.params[1]).c_str(), Limit(d.params[2]).c_str(),
         Limit(d.params[3]).c_str(), d.access, d.flags, d.classWord, d.allowEmpty);
}

int DumpText() {
  if (ShmFunc_openSegments() != 0) {
    fprintf(stderr, "catalogue_dump: no segments\n");
    return 1;
  }
  orvex::config::DefaultSection sec;
  if (!orvex::config::FirstDefaultSection(sec)) return 1;
  for (int guard = 0; guard < 100000; ++guard) {
    const std::string name = Field(sec.defs[0].name, sizeof sec.defs[0].name);
    for (uint32_t i = 0; i < sec.count; ++i) PrintDefinition(name, sec.defs[i]);
    const uint32_t next = sec.entry->nextSectionOffset;
    if (next == 0 || !orvex::config::DefaultSectionAt(next, sec)) break;
  }
  VariableInfo v;
  for (uint32_t index = 0; VariableListLib_GetVariableByIndex(index, &v) == 0; ++index) {
    printf("variable %s id=%u type=%u length=%u count=%u\n", Field(v.name, sizeof v.name).c_str(), v.id,
           v.type, v.elementLength, v.elementCount);
  }
  return 0;
}

int DumpRaw(const char* dir) {
  shm_info info{};
  const int highest = shmctl(0, SHM_INFO, reinterpret_cast<shmid_ds*>(&info));
  if (highest < 0) return 1;
  int written = 0;
  for (int index = 0; index <= highest; ++index) {
    shmid_ds ds{};
    const int id = shmctl(index, SHM_STAT, &ds);
    if (id < 0) continue;
    void* base = shmat(id, nullptr, SHM_RDONLY);
    if (base == reinterpret_cast<void*>(-1)) return 1;
    char path[512];
    snprintf(path, sizeof path, "%s/shm-%02d.bin", dir, written);
    FILE* f = fopen(path, "wb");
    const bool ok = f != nullptr && fwrite(base, 1, ds.shm_segsz, f) == ds.shm_segsz;
    if (f != nullptr) fclose(f);
    shmdt(base);
    if (!ok) return 1;
    printf("%s %zu\n", path, static_cast<size_t>(ds.shm_segsz));
    ++written;
  }
  return written > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "text") == 0) return DumpText();
  if (argc == 3 && strcmp(argv[1], "raw") == 0) return DumpRaw(argv[2]);
  fprintf(stderr, "usage: catalogue_dump text | raw DIR\n");
  return 2;
}
