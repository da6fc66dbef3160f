#define ORVEX_MODULE "SystemConfig"
#include "config/ConfigImport.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/Log.h"
#include "config/ConfigFile.h"
#include "config/ConfigFileCheck.h"
#include "config/ConfigSegments.h"
#include "config/ConfigWatch.h"
#include "config/IniText.h"
#include "config/ShmFuncState.h"
#include "orvex/ShmFunc.h"
#include "orvex/SystemConfigLib.h"
#include "orvex/inilib.h"

namespace {

// An importable item of the file, as the walk below finds it.
struct StoredItem {
  const char* section;
  const char* item;
  ConfigRecord& header;
  ConfigRecord& record;
  const ConfigItemDef* def;  // null when the walk could not pair it (looked up by name then)
  const char* value;
};

// Calls fn(const StoredItem&) for every importable item the file holds (not
// status, not fixed), in the catalogue's order; fn returns false to stop.
// False when the segments are not attached. The builder lays out both
// segments from the same sections in the same order, so the default
// segment's sections are walked alongside: an item's definition is the one
// at its place when the names agree there, and is otherwise left to the
// name lookup of the set.
template <typename Fn>
bool ForEachStoredItem(IniListInfo* ini, Fn&& fn) {
  orvex::config::DefaultSection defaults;
  bool pairing = orvex::config::FirstDefaultSection(defaults);
  return orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    char section[sizeof sec.header->name + 1] = {};
    memcpy(section, sec.header->name, sizeof sec.header->name);
    const bool paired = pairing && defaults.count == sec.itemCount + 1 &&
                        orvex::config::NameFieldIs(defaults.defs[0].name, sizeof defaults.defs[0].name, section);
    SectionList* const fileSection = inilib_getSection(ini, section);  // once, not once per item
    for (size_t i = 0; fileSection != nullptr && i < sec.itemCount; ++i) {
      ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & (CONFIG_FLAG_STATUS | CONFIG_FLAG_FIXED)) != 0) continue;
      char item[sizeof r.name + 1] = {};
      memcpy(item, r.name, sizeof r.name);
      const ItemList* found = inilib_getItem(fileSection, item);
      if (found == nullptr || found->value == nullptr) continue;
      const ConfigItemDef* def = nullptr;
      if (paired && orvex::config::NameFieldIs(defaults.defs[i + 1].name, sizeof defaults.defs[i + 1].name, item))
        def = &defaults.defs[i + 1];
      if (!fn(StoredItem{section, item, *sec.header, r, def, found->value})) return false;
    }
    const uint32_t next = defaults.entry != nullptr ? defaults.entry->nextSectionOffset : 0;
    pairing = pairing && next != 0 && orvex::config::DefaultSectionAt(next, defaults);
    return true;
  });
}

// Sets one stored item through the change path of the access interface.
int SetStoredItem(const StoredItem& s) {
  if (s.def != nullptr)
    return orvex::shmfunc::SetFoundConfigValue(s.section, s.item, *s.def, s.header, s.record, s.value,
                                               SHMFUNC_MODE_PRIVILEGED);
  return ShmFunc_setConfigValue(s.section, s.item, s.value, SHMFUNC_MODE_PRIVILEGED);
}

// Sets every importable item the file holds. 0, or the first negative result.
int ApplyFile(IniListInfo* ini) {
  int result = 0;
  const bool walked = ForEachStoredItem(ini, [&](const StoredItem& s) {
    result = SetStoredItem(s);
    if (result < 0) {
      const ConfigItemDef* def = ShmFunc_getDefaultConfig(s.section, s.item);
      ORVEX_LOG_ERR_AT("ExportSystemConfigFile", "Error....  %d  %s %s %s\n", result, s.section, s.item,
                       orvex::shmfunc::LoggableValue(s.value, def, &s.record));
      return false;
    }
    return true;
  });
  return walked ? result : SHMFUNC_INTERNAL_ERROR;
}

// Copies the pending value of every marked item over its current value.
// Commits the marked values; `sections` receives the header record indexes
// of the sections that held one.
void CommitMarkedValues(std::vector<uint32_t>& sections) {
  const ConfigRecord* first = orvex::config::Segments().records;
  orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    bool any = false;
    for (size_t i = 0; i < sec.itemCount; ++i) {
      ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & CONFIG_STATE_CHANGED) == 0) continue;
      memset(r.value, 0, sizeof r.value);
      memcpy(r.value, r.pendingValue, strnlen(r.pendingValue, sizeof r.pendingValue));
      any = true;
    }
    if (any) sections.push_back(static_cast<uint32_t>(sec.header - first));
    return true;
  });
}

// The header record indexes of the sections holding any of `records`.
std::vector<uint32_t> SectionsHolding(std::vector<const ConfigRecord*> records) {
  std::vector<uint32_t> sections;
  if (records.empty()) return sections;
  std::sort(records.begin(), records.end());
  const ConfigRecord* first = orvex::config::Segments().records;
  orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    const ConfigRecord* end = sec.firstItem + sec.itemCount;
    const auto at = std::lower_bound(records.begin(), records.end(), static_cast<const ConfigRecord*>(sec.firstItem));
    if (at != records.end() && *at < end) sections.push_back(static_cast<uint32_t>(sec.header - first));
    return true;
  });
  return sections;
}

// A stored copy that was read and parsed.
struct Candidate {
  const char* path = nullptr;
  IniListInfo* ini = nullptr;
};

// Reads, judges and parses one copy; null (with the reason in the log) when
// it is missing, unreadable or plainly damaged.
IniListInfo* LoadCopy(const char* path) {
  std::string text;
  const auto read = orvex::config::ReadStoredFile(path, orvex::config::kStoredConfigMax, text);
  if (read != orvex::config::StoredRead::kOk) {
    if (read != orvex::config::StoredRead::kMissing)
      ORVEX_LOG_ERR("Config File [%s] Not Read: %s\n", path, orvex::config::StoredReadText(read));
    return nullptr;
  }
  const std::string why = orvex::config::JudgeStoredConfig(text);
  if (!why.empty()) {
    ORVEX_LOG_ERR("Config File [%s] Damaged: %s, Not Used\n", path, why.c_str());
    return nullptr;
  }
  return orvex::ini::ParseFileText(text.data(), text.size(), nullptr, "inilib_getIniList", path);
}

// One item of a copy imported item by item.
struct ItemOutcome {
  ConfigRecord* record;
  std::string section;
  std::string item;
  int error;            // 0: accepted
  std::string pending;  // the accepted value when it changes the item
  bool changes;
};

// Checks every item of the copy on its own (as the whole-copy walk would,
// but going on after a refusal). Nothing is committed and no mark is left.
std::vector<ItemOutcome> CheckEachItem(IniListInfo* ini) {
  std::vector<ItemOutcome> out;
  ForEachStoredItem(ini, [&](const StoredItem& s) {
    ShmFunc_resetPendingError();
    int rc = SetStoredItem(s);
    // A refusal clears every mark: note this item's outcome at once.
    ConfigRecord& r = s.record;
    const bool changes = rc >= 0 && (r.flags & CONFIG_STATE_CHANGED) != 0;
    std::string pending = changes ? std::string(r.pendingValue, strnlen(r.pendingValue, sizeof r.pendingValue)) : "";
    if (rc >= 0) rc = ShmFunc_checkPendingError();
    out.push_back({&r, s.section, s.item, rc < 0 ? rc : 0, std::move(pending), changes});
    return true;
  });
  ShmFunc_resetPendingError();
  ShmFunc_clearChangeMarks();
  return out;
}

size_t Refused(const std::vector<ItemOutcome>& items) {
  size_t n = 0;
  for (const auto& o : items) n += o.error != 0 ? 1 : 0;
  return n;
}

// No copy passes whole: the copy with the fewest refused items (the one
// tried first on a tie) is imported item by item; each refused item keeps its
// default. A camera with a stored configuration does not come up on factory
// defaults because of one item that no longer passes its check (a file that
// vanished, a character set narrowed by a site variable list).
// `sections` receives the header record indexes of the sections whose values
// changed.
bool ImportBestItemByItem(const std::vector<Candidate>& candidates, std::vector<uint32_t>& sections) {
  const Candidate* best = nullptr;
  std::vector<ItemOutcome> bestItems;
  for (const Candidate& c : candidates) {
    std::vector<ItemOutcome> items = CheckEachItem(c.ini);
    if (best == nullptr || Refused(items) < Refused(bestItems)) {
      best = &c;
      bestItems = std::move(items);
    }
  }
  if (best == nullptr) return false;
  const size_t refused = Refused(bestItems);
  ORVEX_LOG_ERR("No Config File Passes Whole: Importing %s Item By Item, %zu Item(s) Refused\n", best->path, refused);
  size_t imported = 0;
  std::vector<const ConfigRecord*> changed;
  for (const ItemOutcome& o : bestItems) {
    if (o.error != 0) {
      ORVEX_LOG_ERR("Item %s %s Refused (%d): Keeps Its Default\n", o.section.c_str(), o.item.c_str(), o.error);
      continue;
    }
    if (!o.changes) continue;
    memset(o.record->value, 0, sizeof o.record->value);
    memcpy(o.record->value, o.pending.data(), std::min(o.pending.size(), sizeof o.record->value - 1));
    changed.push_back(o.record);
    ++imported;
  }
  sections = SectionsHolding(std::move(changed));
  ShmFunc_clearChangeMarks();
  ORVEX_LOG_INFO("Config File %s Imported Item By Item: %zu Value(s) Changed, %zu Item(s) Kept Their Defaults..\n",
                 best->path, imported, refused);
  return true;
}

// Reads at most 256 bytes of the marker, which must be a regular file: a FIFO
// planted there must not stop the boot.
bool ReadMarker(char (&text)[257]) {
  orvex::config::StoredRead why;
  const int fd = orvex::config::OpenStoredFile(CONFIG_BACKUP_MARKER, SIZE_MAX, why);
  if (fd < 0) {
    if (why != orvex::config::StoredRead::kMissing)
      ORVEX_LOG_ERR("Marker [%s] Not Read: %s\n", CONFIG_BACKUP_MARKER, orvex::config::StoredReadText(why));
    return false;
  }
  ssize_t n;
  do {
    n = read(fd, text, 256);
  } while (n < 0 && errno == EINTR);
  close(fd);
  if (n < 0) ORVEX_LOG_ERR("Marker [%s] Not Read: %s\n", CONFIG_BACKUP_MARKER, "read error");
  return n > 0;
}

}  // namespace

bool CheckBackupFirst() {
  char text[257] = {};
  if (!ReadMarker(text)) return false;
  constexpr size_t kMainLength = sizeof CONFIG_MAIN_FILE - 1;  // 34
  return strncmp(text, CONFIG_MAIN_FILE, kMainLength) != 0;
}

namespace {

// Makes the lookups use `view` until the end of the scope, then the
// segments they used before.
class SegmentView {
 public:
  explicit SegmentView(const orvex::config::AttachedSegments& view) : before_(orvex::config::Segments()) {
    orvex::config::AdoptSegments(view.defaultBase, view.defaultSize, view.records, view.recordCapacity);
  }
  ~SegmentView() {
    orvex::config::AdoptSegments(before_.defaultBase, before_.defaultSize, before_.records, before_.recordCapacity);
  }
  SegmentView(const SegmentView&) = delete;
  SegmentView& operator=(const SegmentView&) = delete;

 private:
  const orvex::config::AttachedSegments before_;
};

}  // namespace

int ExportSystemConfigFile() { return ExportSystemConfigFile(orvex::config::AttachedSegments{}); }

int ExportSystemConfigFile(const orvex::config::AttachedSegments& view) {
  // Without the segments no value can be set: nothing may be reported as
  // imported.
  if (ShmFunc_openSegments() != 0 || ShmFunc_getConfigShareMemory() == nullptr) {
    ORVEX_LOG_ERR("Config Segments Not Available....Config File Not Imported\n");
    return -1;
  }
  std::optional<SegmentView> using_view;
  if (view.records != nullptr && view.defaultBase != nullptr) using_view.emplace(view);
  const char* order[2] = {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE};
  if (CheckBackupFirst()) {
    order[0] = CONFIG_BACKUP_FILE;
    order[1] = CONFIG_MAIN_FILE;
  }

  std::vector<Candidate> parsed;  // copies that were read whole, in order
  const char* accepted = nullptr;
  for (const char* path : order) {
    IniListInfo* ini = LoadCopy(path);
    if (ini == nullptr) {
      ORVEX_LOG_ERR("~~~~~~Flash issue~~~~~~ : Config File [%s] is NULL!\n", path);
      continue;
    }
    ORVEX_LOG_INFO("Load %s Success..\n", path);
    parsed.push_back({path, ini});
    ShmFunc_resetPendingError();
    int result = ApplyFile(ini);
    ORVEX_LOG_INFO("Ret=%d\n", result);
    if (result < 0) {
      ShmFunc_clearChangeMarks();
      ORVEX_LOG_ERR("%s Check Fail..1\n", path);
      continue;
    }
    result = ShmFunc_checkPendingError();
    ORVEX_LOG_INFO("Ret=%d\n", result);
    if (result >= 0) {
      accepted = path;
      break;
    }
    ShmFunc_clearChangeMarks();
    ORVEX_LOG_ERR("%s Check Fail..2\n", path);
  }

  std::vector<uint32_t> changedSections;
  if (accepted != nullptr) {
    CommitMarkedValues(changedSections);
    ShmFunc_clearChangeMarks();
    ORVEX_LOG_INFO("Config File %s Check Success..\n", accepted);
  } else if (!ImportBestItemByItem(parsed, changedSections)) {
    ORVEX_LOG_ERR(" No available config file.\n");
  }
  for (Candidate& c : parsed) inilib_freeIniList(c.ini);
  // Imported values are a change like any other: their sections' serials
  // advance and their waiters wake. Only the sections the import wrote are
  // digested again (the loader has just digested every section).
  if (!changedSections.empty()) orvex::config::watch::MarkSectionsAt(changedSections);
  return 0;
}
