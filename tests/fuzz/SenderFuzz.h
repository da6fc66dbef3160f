// What the sender fuzz targets share: an input becomes an argument vector for
// one sender, either through the tokenizer (as the send path does) or, to get
// past its 50 arguments, split on newlines. The sender must return 0 or -1
// and must neither end the process nor send a message larger than its
// biggest record.
#pragma once
#include <stdio.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devif/ArgvTokenizer.h"
#include "devif/MessageOut.h"

namespace orvex::fuzz {

inline bool g_insideSender = false;

// A sender that calls exit() inside the call is a failure, not a quiet end.
inline void ExitInsideSender() {
  if (g_insideSender) abort();
}

inline void DropMessage(void*, const char*, const char* host, const char* command, const void* data,
                        uint32_t size) {
  if (host == nullptr || command == nullptr || (size > 0 && data == nullptr) || size > 256) abort();
}

inline void SetUpOnce() {
  static const bool done = [] {
    // The senders print every argument and their usage texts.
    if (freopen("/dev/null", "w", stdout) == nullptr) abort();
    atexit(ExitInsideSender);
    orvex::devif::SetMessageSink(DropMessage, nullptr);
    return true;
  }();
  (void)done;
}

inline int RunSender(int (*sender)(int, char**), const uint8_t* data, size_t size) {
  SetUpOnce();
  if (size == 0) return 0;
  const bool direct = (data[0] & 1) != 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  int ret;
  if (!direct) {
    argv_tokenize(text.c_str());  // stops at an embedded NUL, as a C caller's line would
    g_insideSender = true;
    ret = sender(orvex::devif::TokenCount(), orvex::devif::Tokens());
    g_insideSender = false;
  } else {
    std::vector<std::string> args = {"VadadoVa"};
    size_t start = 0;
    while (start <= text.size() && args.size() < 200) {
      const size_t end = text.find('\n', start);
      args.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    g_insideSender = true;
    ret = sender(static_cast<int>(args.size()), argv.data());
    g_insideSender = false;
  }
  if (ret != 0 && ret != -1) abort();
  return 0;
}

}  // namespace orvex::fuzz
