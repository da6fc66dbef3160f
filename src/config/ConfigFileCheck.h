// Telling a whole stored configuration copy from a damaged one.
//
// The save ends each copy with a comment line
//   ;orvex-integrity len=N crc32=XXXXXXXX
// where N is the byte length of the text above the line and XXXXXXXX its
// CRC-32 (zlib) in hexadecimal. The INI grammar skips comment lines, so
// readers that know nothing of it read the copy as before. A copy with the
// line is whole exactly when length and checksum match.
//
// A copy without the line (hand-written, or saved by older firmware) is judged
// by its content: text whose bytes are text, whose last line has its line end
// and whose section headers are closed. Empty files, erased flash (0xFF), a
// UTF-8 byte-order mark (which would hide the first section) are refused in
// either form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvex::config {

// Largest configuration copy read at boot (the whole catalogue changed is
// about 150 KB).
constexpr size_t kStoredConfigMax = 1024 * 1024;

// The integrity line for `text`, with its line end.
std::string IntegrityLine(std::string_view text);

// Empty when `text` is a whole copy; otherwise why it is refused
// ("empty file", "erased flash (0xFF bytes)", ...).
std::string JudgeStoredConfig(std::string_view text);

}  // namespace orvex::config
