/*
 * Writes a list of items into one configuration section as a single batch, taking the
 * configuration lock and handing the batch over itself unless the caller already holds it.
 */
#include "config/SectionSetter.h"

#include <cstdio>

namespace orvex::config {

int WriteSection(const char* section, std::span<const ItemWrite> writes, char* itemName,
                 ShmFuncRequestBlock* requester, bool alreadyLocked) {
  char localName[64];
  // Without a caller buffer the item names go to a local scratch array, so the writes below need
  // no null checks.
  char* name = itemName != nullptr ? itemName : localName;
  if (!alreadyLocked && ShmFunc_lockConfigSettingEx(3000) != 0) return -1;
  int rc = 0;
  for (const ItemWrite& w : writes) {
    snprintf(name, 32, "%s", w.item);
    rc = w.isNumber ? ShmFunc_setConfigValueInt(section, w.item, w.number, 0)
                    : ShmFunc_setConfigValue(section, w.item, w.text.c_str(), 0);
    if (rc < 0) break;
  }
  if (!alreadyLocked) {
    const int commit = requester != nullptr ? ShmFunc_startProcessEx(requester) : ShmFunc_startProcess();
    if (commit < 0) {
      if (rc >= 0) snprintf(name, 32, "%s", "Dependency");
      rc = commit;
    }
  }
  return rc < 0 ? rc : 0;
}

}  // namespace orvex::config
