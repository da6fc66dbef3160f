// The setter pattern of a configuration area: optional caller-held lock,
// SEM_SYSTEM_CONFIG taken for 3000 ms, the items written in a fixed order in
// mode 0, the first refusal named in the caller's buffer, the batch handed to
// ControlCenter, and "Dependency" for a hand-over that failed after good writes.
#pragma once

#include <span>
#include <string>

#include "orvex/ShmFunc.h"

namespace orvex::config {

// One item to write: a number (ShmFunc_setConfigValueInt) or a text.
struct ItemWrite {
  const char* item;
  bool isNumber;
  int number;
  std::string text;
};

// Writes `writes` into `section` as one batch. `itemName` (at least 32
// bytes, may be null) receives the item being written, so on failure it names
// the refused item or "Dependency". With `alreadyLocked` the caller holds the
// lock and hands the batch over itself. 0, or the first negative result.
int WriteSection(const char* section, std::span<const ItemWrite> writes, char* itemName,
                 ShmFuncRequestBlock* requester, bool alreadyLocked);

}  // namespace orvex::config
