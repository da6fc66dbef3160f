// Building the records exchanged with the registry: zero-filled, texts cut
// to their fields and always terminated.
#pragma once

#include <cstdint>
#include <cstdio>

#include "orvex/ResourceManagerLib.h"

namespace orvex {

inline ResourceRecord MakeResourceRecord(uint32_t kind, const char* name, uint32_t size = 0) {
  ResourceRecord r{};
  r.kind = kind;
  snprintf(r.name, sizeof r.name, "%s", name);
  r.size = size;
  return r;
}

inline TaskRecord MakeTaskRecord(const char* name, const char* version = "", const char* description = "") {
  TaskRecord t{};
  snprintf(t.name, sizeof t.name, "%s", name);
  snprintf(t.version, sizeof t.version, "%s", version);
  snprintf(t.description, sizeof t.description, "%s", description);
  return t;
}

// Asks the registry for a resource by kind and name without attaching it and
// without a log line when it does not exist (for a look whose "not found" is
// an ordinary answer). 0 with `resource` filled in, the registry's result
// (not 0: it does not exist), or -1 when the registry cannot be reached.
int RegistryLookUpQuietly(ResourceRecord* resource);

}  // namespace orvex
