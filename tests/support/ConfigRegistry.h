// Publishes a test catalogue as the camera's configuration segments through
// the registry (inside a simulated camera): SHM_SYSTEM_DEFAULT_CONFIG,
// SHM_SYSTEM_CONFIG, the free lock SEM_SYSTEM_CONFIG and the queue
// ControlCenterControlQueue.
#pragma once

#include <cstring>

#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "support/ConfigImage.h"

namespace orvex::test {

// Pointers into this process's mappings of the published segments, plus the lock and queue records
// as the registry filled them in.
struct PublishedConfig {
  ConfigRecord* records = nullptr;  // this process's view of SHM_SYSTEM_CONFIG
  uint8_t* defaults = nullptr;
  size_t defaultsSize = 0;
  ResourceRecord lock{};
  ResourceRecord queue{};
};

inline ResourceRecord NamedResource(uint32_t kind, const char* name, uint32_t size = 0) {
  ResourceRecord r{};
  r.kind = kind;
  strncpy(r.name, name, sizeof r.name - 1);
  r.size = size;
  return r;
}

// False when the registry refuses any of the four resources.
inline bool PublishConfig(const Catalogue& catalogue, PublishedConfig& out) {
  // A static record, so every call registers and creates under the same task. A result of -2 from
  // registration is accepted alongside success.
  static TaskRecord owner{};
  strncpy(owner.name, "ConfigFixture", sizeof owner.name - 1);
  const int reg = ResourceManagerLib_RegisterTask(&owner);
  if (reg < 0 && reg != -2) return false;

  const ConfigImage img = BuildImage(catalogue);
  ResourceRecord def = NamedResource(RESOURCE_SHM, "SHM_SYSTEM_DEFAULT_CONFIG", static_cast<uint32_t>(img.defaults.size()));
  ResourceRecord cur = NamedResource(RESOURCE_SHM, "SHM_SYSTEM_CONFIG", static_cast<uint32_t>(img.current.size()));
  // Unlike the lock and queue, any negative result here fails, including -2.
  if (ResourceManagerLib_Create(&owner, &def, nullptr, nullptr) < 0) return false;
  if (ResourceManagerLib_Create(&owner, &cur, nullptr, nullptr) < 0) return false;
  auto* d = static_cast<uint8_t*>(ResourceManagerLib_LocalAddress(&def));
  auto* c = static_cast<uint8_t*>(ResourceManagerLib_LocalAddress(&cur));
  if (d == nullptr || c == nullptr) return false;
  // Both segments receive the built images, so each current value starts equal to its default.
  memcpy(d, img.defaults.data(), img.defaults.size());
  memcpy(c, img.current.data(), img.current.size());

  out.lock = NamedResource(RESOURCE_SEM, "SEM_SYSTEM_CONFIG", 1);
  // The creation callback passes the semaphore's identifier, 0 and 1 to SetSemVal, which leaves
  // the lock free when it is first created.
  const int l = ResourceManagerLib_Create(
      &owner, &out.lock, [](ResourceRecord* r, void*) { return SetSemVal(static_cast<int>(r->identifier), 0, 1); },
      nullptr);
  if (l < 0 && l != -2) return false;
  out.queue = NamedResource(RESOURCE_MSG, "ControlCenterControlQueue");
  const int q = ResourceManagerLib_Create(&owner, &out.queue, nullptr, nullptr);
  if (q < 0 && q != -2) return false;
  // The pointers are stored only after every step succeeds. On a false return, out.lock and
  // out.queue may already have been written.
  out.records = reinterpret_cast<ConfigRecord*>(c);
  out.defaults = d;
  out.defaultsSize = img.defaults.size();
  return true;
}

}  // namespace orvex::test
