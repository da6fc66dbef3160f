// What the library writes to standard output or standard error while a tool
// calls it, held back in a temporary file so that the tool can tidy it (drop
// trace lines, count announcements, join split messages) before showing it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace orvex::tools {

class HeldOutput {
 public:
  // Holds back `stream` (whose descriptor is `fd`) from now on; when that
  // cannot be done the stream is left as it is and Held() is false.
  HeldOutput(FILE* stream, int fd) : stream_(stream), fd_(fd) {
    fflush(stream_);
    capture_ = tmpfile();
    saved_ = capture_ != nullptr ? dup(fd_) : -1;
    if (saved_ < 0 || dup2(fileno(capture_), fd_) < 0) Close();
  }
  ~HeldOutput() { Release(); }
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  bool Held() const { return capture_ != nullptr; }

  // Puts the stream back and returns what was written to it meanwhile
  // (nothing when it was not held back, or was released already).
  std::string Release() {
    if (capture_ == nullptr) return {};
    fflush(stream_);
    dup2(saved_, fd_);
    std::string text;
    char buf[4096];
    rewind(capture_);
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, capture_)) > 0) text.append(buf, n);
    Close();
    return text;
  }

 private:
  void Close() {
    if (saved_ >= 0) close(saved_);
    if (capture_ != nullptr) fclose(capture_);
    saved_ = -1;
    capture_ = nullptr;
  }
  FILE* stream_;
  int fd_;
  FILE* capture_ = nullptr;
  int saved_ = -1;
};

}  // namespace orvex::tools
