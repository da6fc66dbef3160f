// Parses arbitrary text from memory, checks the list's invariants, walks it
// with the lookups and frees it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "orvex/inilib.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

// `textValues`: every value came from text, so it holds no NUL byte.
void CheckList(IniListInfo* list, bool textValues) {
  uint32_t sections = 0;
  SectionList* last = nullptr;
  for (SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    ++sections;
    last = s;
    Check(strnlen(s->name, sizeof s->name) < sizeof s->name);
    Check(inilib_getSection(list, s->name) != nullptr);
    uint32_t items = 0;
    ItemList* lastItem = nullptr;
    for (ItemList* it = s->firstItem; it != nullptr; it = it->next) {
      ++items;
      lastItem = it;
      Check(strnlen(it->name, sizeof it->name) < sizeof it->name);
      Check(it->value != nullptr && it->value[it->valueLength] == '\0');
      Check(!textValues || strlen(it->value) == it->valueLength);
      Check(inilib_getItem(s, it->name) != nullptr);
    }
    Check(items == s->itemCount && lastItem == s->lastItem);
    if (s->firstItem != nullptr) {
      const char prefix[2] = {s->firstItem->name[0], '\0'};
      for (ItemList* it = inilib_findItemPrefix(list, s->name, prefix); it != nullptr;
           it = inilib_nextItemPrefix(it, prefix)) {
        Check(prefix[0] == '\0' || it->name[0] == prefix[0]);
      }
    }
  }
  Check(sections == list->sectionCount && last == list->lastSection);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  // Alternate between a library-allocated and a caller-owned head.
  IniListInfo own{};
  IniListInfo* given = (size > 0 && (data[0] & 1)) ? &own : nullptr;
  IniListInfo* list = inilib_getIniListFromMem(text.data(), given);
  if (list != nullptr) {
    CheckList(list, true);
    if (given == nullptr) {
      // Building on a parsed list keeps it consistent too.
      inilib_addItemData(&list, "fuzz", "k", data, static_cast<uint32_t>(size));
      CheckList(list, false);
    }
    inilib_freeIniList(list);
  } else if (given != nullptr) {
    Check(own.sectionCount == 0 && own.firstSection == nullptr);
  }
  return 0;
}
