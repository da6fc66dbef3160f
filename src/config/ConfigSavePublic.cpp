// The C entry points of the save's text and of a save with its own time-out,
// for programs that export or save the configuration (orvexcfg export, save).
#include "orvex/ConfigSave.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "config/ConfigSave.h"

namespace {

// A copy of `s` in a block of malloc, or null.
char* MallocCopy(const std::string& s) {
  char* out = static_cast<char*>(malloc(s.size() + 1));
  if (out != nullptr) memcpy(out, s.c_str(), s.size() + 1);
  return out;
}

}  // namespace

extern "C" int ShmFunc_saveConfigFileEx(int alreadyLocked, int lockTimeoutMs) {
  return orvex::config::SaveConfigFile(alreadyLocked, lockTimeoutMs < 0 ? -1 : lockTimeoutMs);
}

extern "C" int ShmFunc_buildConfigText(unsigned int flags, char** text, size_t* size, char** refused) {
  if (refused != nullptr) *refused = nullptr;
  if (size != nullptr) *size = 0;
  if (text == nullptr) return -1;
  *text = nullptr;
  orvex::config::TextOptions options;
  options.changedOnly = (flags & CONFIGTEXT_EVERY_ITEM) == 0;
  options.maskSecrets = (flags & CONFIGTEXT_MASK_SECRETS) != 0;
  options.checkValues = (flags & CONFIGTEXT_UNCHECKED) == 0;
  std::string body;
  std::string refusedName;
  int rc = orvex::config::BuildConfigText(options, body, refusedName);
  if (rc == 0) {
    *text = MallocCopy(body);
    if (*text == nullptr) return -1;
    if (size != nullptr) *size = body.size();
    return 0;
  }
  if (rc > 0) rc = -1;  // a count of items left out: not asked for here
  if (refused != nullptr && !refusedName.empty()) *refused = MallocCopy(refusedName);
  return rc;
}
