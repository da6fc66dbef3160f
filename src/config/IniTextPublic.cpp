// INI text already read into memory, parsed with the grammar of a file: the
// C entry point of the parse the import uses on the bytes it has judged.
#include "orvex/inilib.h"

#include "config/IniText.h"

extern "C" IniListInfo* inilib_parseFileText(const char* data, size_t size, IniListInfo* list, const char* name) {
  if (data == nullptr && size > 0) return nullptr;
  return orvex::ini::ParseFileText(data != nullptr ? data : "", size, list, "inilib_getIniList", name);
}
