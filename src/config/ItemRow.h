// An item of the catalogue as data: the fields of its definition record
// (ConfigItemDef) by name, with named access bits and flags, so that a table
// of items reads like the catalogue's own tables:
//   {.name = "hostname", .type = VT_STRING, .value = "Orvex",
//    .params = {0, 80, "BasicString", "ExtraBasicString"}, .access = kReadWrite, .flags = kItem}
// The catalogue (src/catalogue) and the media modules (src/media) write their
// rows in this form; the catalogue turns them into records.
#pragma once

#include <cstdint>

#include "orvex/ConfigTypes.h"

namespace orvex::config {

// ---- Access byte -----------------------------------------------------------
inline constexpr uint8_t kNoAccess = 0x0;
// Carried for the camera's other processes (this system does not test it).
inline constexpr uint8_t kAccessOther = CONFIG_ACCESS_OTHER;  // 0x01
// Written by an ordinary set; without it only a privileged set writes.
inline constexpr uint8_t kAccessWrite = CONFIG_ACCESS_WRITE;  // 0x02
// Carried for the camera's other processes.
inline constexpr uint8_t kAccessPeer = 0x04;
// Never written to a log line or a dump.
inline constexpr uint8_t kAccessSecret = CONFIG_ACCESS_SECRET;  // 0x20
// Carried for the camera's other processes.
inline constexpr uint8_t kAccessPeerHigh = 0x40;
// A change needs no configuration-change log entry.
inline constexpr uint8_t kAccessNoLog = CONFIG_ACCESS_NOLOG;  // 0x80
inline constexpr uint8_t kReadOnly = kAccessOther;                  // 0x1
inline constexpr uint8_t kReadWrite = kAccessOther | kAccessWrite;  // 0x3

// ---- Definition flags ------------------------------------------------------
inline constexpr uint16_t kItem = CONFIG_FLAG_ITEM;      // 0x02: reset by a restore to defaults
inline constexpr uint16_t kStatus = CONFIG_FLAG_STATUS;  // 0x04: not read from the stored file, change not logged
inline constexpr uint16_t kFixed = CONFIG_FLAG_FIXED;    // 0x10: not read from the stored file

// Class word of every item unless its row gives another one.
inline constexpr uint32_t kItemClass = 0x00030003;
// The allow-empty flag ("may be empty").
inline constexpr bool kMayBeEmpty = true;

// One parameter slot of a row: a number (limit or length) or the name of a
// variable (value list, label list, character class) whose id is looked up
// when the row becomes a record.
struct Param {
  int32_t number = 0;
  const char* variable = nullptr;
  constexpr Param() = default;
  constexpr Param(int32_t n) : number(n) {}
  constexpr Param(const char* name) : variable(name) {}
};

// One item (or, with flags 0x1, a section header).
struct ItemRow {
  const char* name = nullptr;
  uint16_t type = VT_NONE;
  const char* value = "";
  Param params[4] = {};
  uint8_t access = kNoAccess;
  uint16_t flags = 0;
  uint32_t classWord = kItemClass;
  bool allowEmpty = false;
};

}  // namespace orvex::config
