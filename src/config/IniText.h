// INI text held in memory, parsed with the grammar of a file (lines end at
// LF; the first CR or LF cuts a line; a NUL byte refuses the text), so that a
// caller that has read and judged a file's bytes parses exactly those bytes
// as inilib_getIniList would parse the file.
#pragma once

#include <cstddef>

#include "config/ConfigFile.h"
#include "orvex/inilib.h"

namespace orvex::ini {

// Largest file inilib_getIniList reads.
constexpr size_t kIniFileMax = 64u * 1024 * 1024;

// `list` as for inilib_getIniList; `func` names the operation in messages and
// `name` the text (a path) in the NUL-byte message. Null on failure.
IniListInfo* ParseFileText(const char* data, size_t size, IniListInfo* list, const char* func, const char* name);

// inilib_getIniList with the reason of a failed read in `why` (kOk when the
// file was read and the failure, if any, is the parse's), so that a caller can
// say why a file it expected was not used.
IniListInfo* LoadFile(const char* path, IniListInfo* list, config::StoredRead* why,
                      const char* func = "inilib_getIniList");

}  // namespace orvex::ini
