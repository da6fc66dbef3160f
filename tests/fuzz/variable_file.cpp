// Parses arbitrary bytes as a variable definition file and turns every
// section into a variable; each parsed variable must be self-consistent, and
// its JSON and range checks must run on it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/VariableList.h"
#include "orvex/VariableListLib.h"
#include "orvex/inilib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  IniListInfo* list = inilib_getIniListFromMem(text.data(), nullptr);
  if (list == nullptr) return 0;
  for (SectionList* s = list->firstSection; s != nullptr; s = s->next) {
    VariableInfo* v = VariableListLib_ParseVariable(s);
    if (v == nullptr) continue;
    // The product is taken in 64 bits, so a large length times count cannot wrap before the limit
    // check.
    const uint64_t bytes = uint64_t{v->elementLength} * v->elementCount;
    const void* block = orvex::varlist::LocalData(v);
    if (bytes > orvex::varlist::kMaxVariableData || (bytes > 0 && block == nullptr)) abort();
    switch (v->type) {
      case VT_STRING:
        // A string variable is one element whose last byte is NUL.
        if (v->elementCount != 1 || static_cast<const char*>(block)[v->elementLength - 1] != '\0') abort();
        break;
      case VT_ASSIGN_STRING:
        for (uint32_t i = 0; i < v->elementCount; ++i) {
          // Element i ends at i * length + length - 1; for example, length 8 and i 2 give byte 23.
          if (static_cast<const char*>(block)[size_t{v->elementLength} * i + v->elementLength - 1] != '\0')
            abort();
        }
        break;
      case VT_ASSIGN_INTEGER:
        // Integer elements are 4 bytes each.
        if (v->elementLength != 4) abort();
        break;
      case VT_NONE:
        if (v->elementCount != 0) abort();
        break;
      // Any type other than these four aborts the run.
      default:
        abort();
    }
    orvex::config::VariableRef ref{*v, block};
    char* json = nullptr;
    orvex::varlist::AppendJson(*v, block, &json);
    free(json);
    const int32_t probe = 0;
    // The probe matches the type: a 4-byte integer for integer variables and the text "ab" for the
    // others.
    orvex::varlist::CheckAgainst(ref, nullptr,
                                 v->type == VT_ASSIGN_INTEGER ? static_cast<const void*>(&probe) : "ab");
    VariableListLib_FreeVariable(v);
  }
  // The list is freed after every variable parsed from its sections.
  inilib_freeIniList(list);
  return 0;
}
