#include "config/ConfigFileCheck.h"

#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace orvex::config {

namespace {

constexpr std::string_view kIntegrityPrefix = ";orvex-integrity ";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

uint32_t Crc32(std::string_view text) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* p = reinterpret_cast<const Bytef*>(text.data());
  size_t left = text.size();
  while (left > 0) {  // zlib takes uInt lengths
    const uInt n = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
    crc = crc32(crc, p, n);
    p += n;
    left -= n;
  }
  return static_cast<uint32_t>(crc);
}

std::string Format(const char* fmt, auto... args) {
  char buf[160];
  snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}

// Bytes that text never holds: control characters other than TAB, CR and LF,
// DEL, and 0xFF (the erased state of flash, never part of UTF-8).
bool NonText(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F || c == 0xFF; }

// Where the text of a copy ends and its integrity line begins (npos: none).
// The line is the last one and ends with LF.
size_t IntegrityLineStart(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::string_view::npos;
  const size_t prev = text.find_last_of('\n', text.size() - 2);
  const size_t start = prev == std::string_view::npos ? 0 : prev + 1;
  return text.substr(start).starts_with(kIntegrityPrefix) ? start : std::string_view::npos;
}

std::string JudgeIntegrity(std::string_view text, size_t lineStart) {
  const std::string line(text.substr(lineStart, text.size() - lineStart - 1));
  const std::string_view body = text.substr(0, lineStart);
  unsigned long long length = 0;
  unsigned crc = 0;
  int used = 0;
  if (sscanf(line.c_str(), ";orvex-integrity len=%llu crc32=%8x%n", &length, &crc, &used) != 2 ||
      static_cast<size_t>(used) != line.size()) {
    return "integrity line unreadable";
  }
  const uint32_t actual = Crc32(body);
  if (length != body.size() || crc != actual) {
    return Format("integrity line does not match its text (len=%llu crc32=%08x, text has len=%zu crc32=%08x)",
                  length, crc, body.size(), static_cast<unsigned>(actual));
  }
  return {};
}

std::string JudgeContent(std::string_view text) {
  int line = 1;
  bool lineStart = true;
  bool inHeader = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (NonText(c)) return Format("non-text byte 0x%02X in line %d", static_cast<unsigned>(c), line);
    if (lineStart && c == '[') inHeader = true;
    if (c == ']') inHeader = false;
    if (c == '\r' || c == '\n') {
      // The grammar ends a line at its first CR or LF.
      if (inHeader) return Format("section header without ']' in line %d", line);
      if (c == '\n') ++line;
      lineStart = c == '\n';
      continue;
    }
    lineStart = false;
  }
  if (text.back() != '\n') return Format("last line (%d) has no line end: the file was cut short", line);
  return {};
}

}  // namespace

std::string IntegrityLine(std::string_view text) {
  return Format(";orvex-integrity len=%zu crc32=%08x\n", text.size(), static_cast<unsigned>(Crc32(text)));
}

std::string JudgeStoredConfig(std::string_view text) {
  if (text.empty()) return "empty file";
  if (text.find_first_not_of('\xFF') == std::string_view::npos) return "erased flash (0xFF bytes only)";
  if (text.starts_with(kByteOrderMark)) return "UTF-8 byte-order mark at its start";
  const size_t integrity = IntegrityLineStart(text);
  if (integrity != std::string_view::npos) return JudgeIntegrity(text, integrity);
  // An integrity line that is not the last one: something was appended.
  if (text.starts_with(kIntegrityPrefix) || text.find(std::string("\n") + std::string(kIntegrityPrefix)) != std::string_view::npos)
    return "text after its integrity line";
  // The integrity line within another line: the line end before it was
  // damaged (the text's own checksum would be skipped otherwise).
  if (text.find(kIntegrityPrefix) != std::string_view::npos) return "integrity line joined to the line before it";
  return JudgeContent(text);
}

}  // namespace orvex::config
