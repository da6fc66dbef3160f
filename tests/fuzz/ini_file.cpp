// Writes arbitrary bytes to a file, parses it, checks the counts and frees
// the list.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "orvex/inilib.h"

namespace {

// The pid keeps parallel fuzz processes off each other's file; the static builds the path once.
const std::string& InputPath() {
  static const std::string path = "/tmp/orvex_fuzz_ini_" + std::to_string(getpid()) + ".ini";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* fp = fopen(InputPath().c_str(), "wb");
  if (fp == nullptr) return 0;
  fwrite(data, 1, size, fp);
  fclose(fp);
  // A null head lets the library allocate the list.
  IniListInfo* list = inilib_getIniList(InputPath().c_str(), nullptr);
  if (list != nullptr) {
    uint32_t sections = 0;
    for (SectionList* s = list->firstSection; s != nullptr; s = s->next) {
      uint32_t items = 0;
      for (ItemList* it = s->firstItem; it != nullptr; it = it->next) {
        // Each value must end with a NUL exactly at valueLength.
        if (it->value == nullptr || it->value[it->valueLength] != '\0') abort();
        ++items;
      }
      // The walked counts must equal the stored counts, or the run aborts.
      if (items != s->itemCount) abort();
      ++sections;
    }
    if (sections != list->sectionCount) abort();
    inilib_freeIniList(list);
  }
  unlink(InputPath().c_str());
  return 0;
}
