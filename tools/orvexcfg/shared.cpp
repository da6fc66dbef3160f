// orvexcfg: names, secrets, the session with the configuration and the
// output forms shared by the commands.
#include "cli.h"

#include <cstdarg>
#include <cstring>

#include "orvex/ConfigTypes.h"
#include "orvex/ShmFunc.h"

// Shared helpers for the commands: splitting "section.item" names, asking whether an item is
// secret, copying fixed-size fields, reporting errors and notes on standard error, and opening the
// configuration. Session::Open attaches read-only or for changes, and only the change mode sets
// full_, so the destructor ends exactly what it started.
bool ParseName(const std::string& text, bool itemOptional, Name& out) {
  const size_t dot = text.find('.');
  if (dot == std::string::npos) {
    out.section = text;
    out.item.clear();
    // With no dot, "network" parses only when the item is optional, leaving the item empty.
    return itemOptional && !text.empty();
  }
  // The split is at the first dot, so "a.b.c" gives section "a" and item "b.c".
  out.section = text.substr(0, dot);
  out.item = text.substr(dot + 1);
  return !out.section.empty() && !out.item.empty();
}

std::string Joined(const Name& n) { return n.item.empty() ? n.section : n.section + "." + n.item; }

bool IsSecret(const char* section, const char* item, const ConfigRecord* record) {
  return ConfigValueIsSecret(ShmFunc_getDefaultConfig(section, item), record) != 0;
}

// strnlen stops at size, so an unterminated field is not read past its end.
std::string Bounded(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

void ReportError(const std::string& what, int code) {
  const char* text = ShmFunc_getErrorString(code);
  if (text != nullptr && *text != '\0') {
    fprintf(stderr, "orvexcfg: %s: %s (%d)\n", what.c_str(), text, code);
  } else {
    fprintf(stderr, "orvexcfg: %s: error %d\n", what.c_str(), code);
  }
}

void Note(const Options& options, const char* fmt, ...) {
  // A negative verbosity silences notes, and fmt supplies its own newline.
  if (options.verbosity < 0) return;
  va_list ap;
  va_start(ap, fmt);
  fputs("orvexcfg: ", stderr);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
}

bool Session::Open(bool forChanges) {
  if (!forChanges) return ShmFunc_openSegments() == 0 && ShmFunc_getConfigShareMemory() != nullptr;
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) {
    // A failed init is ended here because full_ is still false.
    ShmFunc_endConfigShareMemory();
    return false;
  }
  full_ = true;
  return ShmFunc_getConfigShareMemory() != nullptr;
}

Session::~Session() {
  if (full_) ShmFunc_endConfigShareMemory();
}

std::string ShellQuoted(std::string_view value) {
  std::string out = "'";
  for (const char c : value) {
    if (c == '\'') {
      // The quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
      out += "'\\''";
    } else {
      out += c;
    }
  }
  out += '\'';
  return out;
}
