// The judge of stored configuration copies on arbitrary bytes: it never
// crashes; text of whole lines sealed with its integrity line, as the save
// writes it, is whole (unless it begins with a byte-order mark), and any one
// changed byte of the sealed text is refused.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/ConfigFileCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  (void)orvex::config::JudgeStoredConfig(text);

  if (size > 0 && text.back() != '\n') return 0;  // the save writes whole lines
  std::string sealed = text + orvex::config::IntegrityLine(text);
  const bool bom = text.rfind("\xEF\xBB\xBF", 0) == 0;
  if (orvex::config::JudgeStoredConfig(sealed).empty() == bom) abort();
  if (size > 0) {
    const size_t at = data[0] % size;
    sealed[at] = static_cast<char>(sealed[at] ^ 0x20);
    if (orvex::config::JudgeStoredConfig(sealed).empty()) abort();
  }
  return 0;
}
