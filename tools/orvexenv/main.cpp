// Reads and changes the boot environment on flash, in the manner of the boot
// loader's own environment tools.
//   orvexenv print [NAME...]      every variable, or the named ones as NAME=VALUE
//   orvexenv set NAME [VALUE...]  set NAME (words joined by one blank) and save;
//                                 without a value the variable is deleted
// Exit status: 0 success, 1 failure, 2 usage error.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "../ToolTrace.h"
#include "orvex/BootEnv.h"
#include "platform/BootEnvStore.h"

namespace {

int Usage(FILE* out, int status) {
  fprintf(out,
          "usage: orvexenv print [NAME...]\n"
          "       orvexenv set NAME [VALUE...]\n"
          "  print  show every variable, or the named ones\n"
          "  set    set NAME to VALUE and save it to flash; no VALUE deletes NAME\n"
          "  -v / -q before the command: also show the library's trace / errors only\n");
  return status;
}

// The store's messages pass through here on their way to standard error:
// the lines "*** Using default environment" and "Read data fail" get the
// newline the store leaves off, and a warning about an invalid copy (the store repeats it
// on every load) is shown only when it matters: when the command failed or
// no copy was valid. With one valid copy the environment is whole, and the
// next save rewrites the damaged copy (saves go to the older copy), so a
// warning on every run would only be noise, as the boot loader's own tools
// keep quiet about it too.
class StoreMessages {
 public:
  StoreMessages() {
    fflush(stderr);
    capture_ = tmpfile();
    saved_ = capture_ != nullptr ? dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || dup2(fileno(capture_), STDERR_FILENO) < 0) Close();
  }
  ~StoreMessages() { Finish(1); }
  // Puts standard error back and shows the tidied messages; `status` is the
  // command's exit status. Returns `status`.
  int Finish(int status) {
    if (capture_ == nullptr) return status;
    fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    std::string text;
    char buf[4096];
    rewind(capture_);
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, capture_)) > 0) text.append(buf, n);
    Close();
    fputs(Tidied(text, status != 0).c_str(), stderr);
    return status;
  }
  StoreMessages(const StoreMessages&) = delete;
  StoreMessages& operator=(const StoreMessages&) = delete;

  static std::string Tidied(const std::string& text, bool failed) {
    static const std::string kFallback = "*** Using default environment";
    static const std::string kInvalid = "No Valid Environment Area Found.";
    std::string out;
    std::set<std::string> shown;
    const bool keepInvalid = failed || text.find(kFallback) != std::string::npos;
    size_t pos = 0;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      end = end == std::string::npos ? text.size() : end + 1;
      std::string line = text.substr(pos, end - pos);
      pos = end;
      // Lines the store ends without a newline run into whatever follows
      // them: split them off.
      for (bool split = true; split;) {
        split = false;
        for (const std::string& unended : {kFallback, std::string("Read data fail")}) {
          const size_t at = line.find(unended);
          if (at == std::string::npos) continue;
          const size_t after = at + unended.size();
          if (after < line.size() && line[after] == '\n') continue;
          out += line.substr(0, after) + "\n";
          line.erase(0, after);
          split = true;
        }
      }
      if (line.compare(0, kInvalid.size(), kInvalid) == 0 && (!keepInvalid || !shown.insert(line).second)) continue;
      out += line;
    }
    return out;
  }

 private:
  void Close() {
    if (saved_ >= 0) close(saved_);
    if (capture_ != nullptr) fclose(capture_);
    saved_ = -1;
    capture_ = nullptr;
  }
  FILE* capture_ = nullptr;
  int saved_ = -1;
};

// For a change: the first access loads the store; when neither flash copy
// was valid the defaults have just been written, and the change is made on
// them.
void OpenStoreForChange() {
  uint32_t crc = 0;
  if (BootEnv_GetCrc(&crc) < 0) fprintf(stderr, "orvexenv: no valid environment on flash, using the defaults\n");
}

// Reading never writes flash: with no readable valid copy (which may be a
// passing read fault) there is nothing to show, and the copies stay as they are.
int Print(int argc, char** argv) {
  if (orvex::bootenv::LoadReadOnly() != 0) {
    fprintf(stderr, "orvexenv: no valid environment on flash\n");
    return 1;
  }
  if (argc == 0) return BootEnv_Print() < 0 ? 1 : 0;
  int status = 0;
  for (int i = 0; i < argc; ++i) {
    char* value = nullptr;
    if (BootEnv_Get(argv[i], &value) < 0) return 1;
    if (value == nullptr) {
      fprintf(stderr, "## Error: \"%s\" not defined\n", argv[i]);
      status = 1;
      continue;
    }
    printf("%s=%s\n", argv[i], value);
  }
  return status;
}

int Set(int argc, char** argv) {
  if (argc < 1 || argv[0][0] == '\0' || strchr(argv[0], '=') != nullptr) return Usage(stderr, 2);
  OpenStoreForChange();
  std::string value;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) value += ' ';
    value += argv[i];
  }
  if (BootEnv_Set(argv[0], argc > 1 ? value.c_str() : nullptr) != 0) return 1;
  if (BootEnv_Save() != 0) {
    fprintf(stderr, "orvexenv: saving the environment failed\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  orvex::tools::TakeTraceOptions(argc, argv, false);  // -v: the library's trace; -q: errors only
  if (argc < 2) return Usage(stderr, 2);
  const std::string cmd = argv[1];
  if (cmd == "-h" || cmd == "--help" || cmd == "help") return Usage(stdout, 0);
  if (cmd == "print") {
    StoreMessages messages;
    return messages.Finish(Print(argc - 2, argv + 2));
  }
  if (cmd == "set") {
    StoreMessages messages;
    return messages.Finish(Set(argc - 2, argv + 2));
  }
  fprintf(stderr, "orvexenv: unknown command '%s'\n", cmd.c_str());
  return Usage(stderr, 2);
}
