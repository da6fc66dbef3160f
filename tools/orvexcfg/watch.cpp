// orvexcfg watch [SECTION ...]: prints "section.item=value" for every item
// whose current value changes, as it changes, until a signal ends the tool
// (every section when none is named). It sleeps in ConfigWatch_Wait between
// changes; close changes may show as one (the last value), none is missed.
// Secret values show as "***".
#include "watch.h"

#include <cstdio>
#include <cstring>

#include "orvex/ConfigTypes.h"
#include "orvex/ConfigWatch.h"
#include "orvex/ShmFunc.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Watched {
  std::string section;
  std::string item;
  const ConfigRecord* record;
  std::string value;  // as last shown (or as at the start)
  bool secret;
};

std::string Bounded(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

// The items of `section`, in record order, with their values now.
bool AddSection(const std::string& section, std::vector<Watched>& out) {
  const ConfigRecord* header = ShmFunc_getIniElement(section.c_str(), nullptr);
  if (header == nullptr || (header->flags & CONFIG_FLAG_SECTION) == 0) return false;
  for (const ConfigRecord* r = header + 1; r->flags != 0 && (r->flags & CONFIG_FLAG_SECTION) == 0; ++r) {
    const std::string item = Bounded(r->name, sizeof r->name);
    const bool secret = ConfigValueIsSecret(ShmFunc_getDefaultConfig(section.c_str(), item.c_str()), r) != 0;
    out.push_back({section, item, r, Bounded(r->value, sizeof r->value), secret});
  }
  return true;
}

// Every section along the ring, in segment order.
std::vector<std::string> AllSections() {
  std::vector<std::string> names;
  const ConfigRecord* first = ShmFunc_getConfigShareMemory();
  if (first == nullptr) return names;
  const ConfigRecord* h = first;
  for (;;) {
    if (h->flags == 0 || (h->flags & CONFIG_FLAG_SECTION) == 0) break;
    names.push_back(Bounded(h->name, sizeof h->name));
    if (h->nextSection == 0 || names.size() > 100000) break;
    h = first + h->nextSection;
  }
  return names;
}

// Prints the items whose values differ from those last shown.
void ShowChanges(std::vector<Watched>& items) {
  for (Watched& w : items) {
    std::string now = Bounded(w.record->value, sizeof w.record->value);
    if (now == w.value) continue;
    w.value = std::move(now);
    printf("%s.%s=%s\n", w.section.c_str(), w.item.c_str(), w.secret ? CONFIG_SECRET_TEXT : w.value.c_str());
  }
  fflush(stdout);
}

}  // namespace

int CmdWatch(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a.empty() || a.find('.') != std::string::npos) {
      fprintf(stderr, "orvexcfg: watch takes section names: %s\n", a.c_str());
      return kExitUsage;
    }
  }
  if (ShmFunc_openSegments() != 0 || ShmFunc_getConfigShareMemory() == nullptr) {
    fprintf(stderr, "orvexcfg: the configuration is not available\n");
    return kExitFailed;
  }
  // One section waits on that section's serial; several (or all) on the
  // camera-wide one.
  const char* waitFor = args.size() == 1 ? args[0].c_str() : nullptr;
  uint32_t seen = 0;
  const int got = ConfigWatch_GetSerial(waitFor, &seen);
  if (got == CONFIGWATCH_NO_SECTION) {
    fprintf(stderr, "orvexcfg: no section %s\n", waitFor);
    return kExitFailed;
  }
  if (got != 0) {
    fprintf(stderr, "orvexcfg: the configuration's change serials are not available (%s)\n",
            CONFIGWATCH_SHM_NAME);
    return kExitFailed;
  }
  // The values are taken after the serial: a change between the two shows
  // at the first wait.
  std::vector<Watched> items;
  const std::vector<std::string> sections = args.empty() ? AllSections() : args;
  for (const std::string& s : sections) {
    if (!AddSection(s, items)) {
      fprintf(stderr, "orvexcfg: no section %s\n", s.c_str());
      return kExitFailed;
    }
  }
  fprintf(stderr, "orvexcfg: watching %zu item(s) of %zu section(s)\n", items.size(), sections.size());
  for (;;) {
    const int r = ConfigWatch_Wait(waitFor, &seen, -1);
    if (r == CONFIGWATCH_INTERRUPTED || r == CONFIGWATCH_TIMEOUT) continue;
    if (r < 0) {
      fprintf(stderr, "orvexcfg: waiting for changes failed (%d)\n", r);
      return kExitFailed;
    }
    ShowChanges(items);
  }
}
