// Feeds arbitrary lines to the command-line tokenizer, and arbitrary character
// sequences to its character-level entry points: never more than 50 arguments,
// never a token over 63 characters, the vector always ends with a null.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devif/ArgvTokenizer.h"

namespace {

void CheckTokens() {
  const int count = orvex::devif::TokenCount();
  char** argv = orvex::devif::Tokens();
  if (count < 0 || count > 50 || argv == nullptr || argv[count] != nullptr) abort();
  for (int i = 0; i < count; ++i)
    if (argv[i] == nullptr || strlen(argv[i]) > 63) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  argv_tokenize(line.c_str());
  CheckTokens();
  // Character by character: a NUL byte finishes the current token.
  argv_init();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      argv_token_finish();
    else
      argv_token_addch(static_cast<char>(data[i]));
  }
  argv_token_finish();
  CheckTokens();
  return 0;
}
