// orvexcfg watch [SECTION ...]: prints "section.item=value" for every item
// whose current value changes, as it changes, until a signal ends the tool
// (every section when none is named). It sleeps in ConfigWatch_Wait between
// changes; close changes may show as one (the last value), none is missed.
// Secret values show as "***".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ConfigWatch.h"
#include "orvex/ShmFunc.h"

namespace {

struct Watched {
  std::string section;
  std::string item;
  const ConfigRecord* record;
  std::string value;  // as last shown (or as at the start)
  bool secret;
};

// The items of the section, in record order, with their values now.
void AddItems(const ConfigSectionView& sec, std::vector<Watched>& out) {
  const std::string section = Bounded(sec.header->name, sizeof sec.header->name);
  for (uint32_t i = 0; i < sec.itemCount; ++i) {
    const ConfigRecord* r = &sec.firstItem[i];
    const std::string item = Bounded(r->name, sizeof r->name);
    out.push_back({section, item, r, Bounded(r->value, sizeof r->value), IsSecret(section.c_str(), item.c_str(), r)});
  }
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

int CmdWatch(const std::vector<std::string>& args, const Options&) {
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
  std::vector<ConfigSectionView> all;
  ShmFunc_forEachSection(
      [](const ConfigSectionView* sec, void* list) {
        static_cast<std::vector<ConfigSectionView>*>(list)->push_back(*sec);
        return 1;
      },
      &all);
  std::vector<Watched> items;
  size_t sectionCount = 0;
  auto add = [&](const ConfigSectionView& sec) {
    AddItems(sec, items);
    ++sectionCount;
  };
  if (args.empty()) std::for_each(all.begin(), all.end(), add);
  for (const std::string& s : args) {
    const auto sec = std::find_if(all.begin(), all.end(), [&s](const ConfigSectionView& c) {
      return Bounded(c.header->name, sizeof c.header->name) == s;
    });
    if (sec == all.end()) {
      fprintf(stderr, "orvexcfg: no section %s\n", s.c_str());
      return kExitFailed;
    }
    add(*sec);
  }
  fprintf(stderr, "orvexcfg: watching %zu item(s) of %zu section(s)\n", items.size(), sectionCount);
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
