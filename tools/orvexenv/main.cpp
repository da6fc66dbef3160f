// Reads and changes the boot environment on flash, in the manner of the boot
// loader's own environment tools (fw_printenv, fw_setenv).
//   orvexenv print [NAME...]      every variable, or the named ones as NAME=VALUE
//   orvexenv print -n NAME        the bare value of NAME
//   orvexenv set NAME [VALUE...]  set NAME (words joined by one blank) and save;
//                                 without a value the variable is deleted
//   orvexenv set -s FILE          apply a script of changes ("-": standard
//                                 input) and save once
// Exit status: 0 success, 1 failure, 2 usage error.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../ToolCapture.h"
#include "../ToolLines.h"
#include "../ToolTrace.h"
#include "orvex/BootEnv.h"
#include "orvex/OrvexVersion.h"

namespace {

int Usage(FILE* out, int status) {
  fprintf(out,
          "usage: orvexenv print [NAME...]\n"
          "       orvexenv print -n NAME\n"
          "       orvexenv set NAME [VALUE...]\n"
          "       orvexenv set -s FILE\n"
          "  print     show every variable, or the named ones as NAME=VALUE\n"
          "  print -n  show the value of one variable alone\n"
          "  set       set NAME to VALUE and save it to flash; no VALUE deletes NAME\n"
          "  set -s    apply every change of FILE (\"-\": standard input) in one save;\n"
          "            a line is \"NAME VALUE\" or \"NAME\" alone (deletes NAME);\n"
          "            empty lines and lines starting with '#' are skipped\n"
          "  -v / -q before the command: also show the library's trace / errors only\n"
          "  -h, --help     show this help\n"
          "      --version  show the version\n"
          "Exit status: 0 done, 1 failed (nothing saved), 2 usage error.\n");
  return status;
}

int Problem(const std::string& text, int status) {
  fprintf(stderr, "orvexenv: %s\n", text.c_str());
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
  ~StoreMessages() { Finish(1); }
  // Puts standard error back and shows the tidied messages; `status` is the
  // command's exit status. Returns `status`.
  int Finish(int status) {
    if (!held_.Held()) return status;
    fputs(Tidied(held_.Release(), status != 0).c_str(), stderr);
    return status;
  }

  static std::string Tidied(const std::string& text, bool failed) {
    static const std::string kFallback = "*** Using default environment";
    static const std::string kInvalid = "No Valid Environment Area Found.";
    std::string out;
    std::set<std::string> shown;
    const bool keepInvalid = failed || text.find(kFallback) != std::string::npos;
    for (std::string line : orvex::tools::Lines(text, true)) {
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
  orvex::tools::HeldOutput held_{stderr, STDERR_FILENO};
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
  bool bare = false;
  if (argc > 0 && strcmp(argv[0], "-n") == 0) {
    bare = true;
    --argc;
    ++argv;
    if (argc != 1) return Problem("print -n takes exactly one NAME", 2);
  }
  for (int i = 0; i < argc; ++i)
    if (argv[i][0] == '-') return Problem(std::string("unknown option '") + argv[i] + "' of print", 2);
  if (BootEnv_LoadReadOnly() != 0) {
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
    if (bare)
      printf("%s\n", value);
    else
      printf("%s=%s\n", argv[i], value);
  }
  return status;
}

// One change of a script: a value, or none to delete.
struct Change {
  std::string name;
  bool remove = false;
  std::string value;
};

bool ValidName(const std::string& name) {
  return !name.empty() && name.find('=') == std::string::npos;
}

// Reads a script of changes in the boot loader tools' format: "NAME VALUE"
// (the value is the rest of the line after the blanks that follow NAME, kept
// as it is but for its line end), "NAME" alone deletes, empty lines and lines
// starting with '#' are skipped. Every line is checked before anything is
// changed: a bad line makes the whole script fail.
bool ReadScript(const char* path, std::vector<Change>* out) {
  const bool stdinput = strcmp(path, "-") == 0;
  FILE* f = stdinput ? stdin : fopen(path, "r");
  if (f == nullptr) {
    Problem(std::string("cannot read ") + path + ": " + strerror(errno), 1);
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  const bool readFailed = ferror(f) != 0;
  if (!stdinput) fclose(f);
  if (readFailed) {
    Problem(std::string("cannot read ") + path, 1);
    return false;
  }
  const std::string where = stdinput ? std::string("standard input") : std::string(path);
  int lineNo = 0;
  for (std::string line : orvex::tools::Lines(text, false)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) {
      Problem(where + ":" + std::to_string(lineNo) + ": a NUL byte in the line", 1);
      return false;
    }
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] == '#') continue;
    const size_t nameEnd = line.find_first_of(" \t", at);
    Change c;
    c.name = line.substr(at, nameEnd == std::string::npos ? std::string::npos : nameEnd - at);
    if (!ValidName(c.name)) {
      Problem(where + ":" + std::to_string(lineNo) + ": bad variable name '" + c.name + "' (holds '='): nothing saved", 1);
      return false;
    }
    const size_t valueAt = nameEnd == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", nameEnd);
    c.remove = valueAt == std::string::npos;
    if (!c.remove) c.value = line.substr(valueAt);
    out->push_back(std::move(c));
  }
  return true;
}

int Save() {
  if (BootEnv_Save() != 0) return Problem("saving the environment failed", 1);
  return 0;
}

int SetScript(const char* path) {
  std::vector<Change> changes;
  if (!ReadScript(path, &changes)) return 1;
  if (changes.empty()) return 0;  // nothing to change: flash is not written
  OpenStoreForChange();
  for (const Change& c : changes) {
    if (BootEnv_Set(c.name.c_str(), c.remove ? nullptr : c.value.c_str()) != 0)
      return Problem("cannot set '" + c.name + "': nothing saved", 1);
  }
  return Save();
}

int Set(int argc, char** argv) {
  if (argc >= 1 && strcmp(argv[0], "-s") == 0) {
    if (argc != 2) return Problem("set -s takes exactly one FILE (\"-\" for standard input)", 2);
    return SetScript(argv[1]);
  }
  if (argc >= 1 && argv[0][0] == '-' && argv[0][1] != '\0')
    return Problem(std::string("unknown option '") + argv[0] + "' of set", 2);
  if (argc < 1) return Usage(stderr, 2);
  if (!ValidName(argv[0])) return Problem(std::string("bad variable name '") + argv[0] + "' (empty, or holds '=')", 2);
  OpenStoreForChange();
  std::string value;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) value += ' ';
    value += argv[i];
  }
  if (BootEnv_Set(argv[0], argc > 1 ? value.c_str() : nullptr) != 0) return 1;
  return Save();
}

}  // namespace

int main(int argc, char** argv) {
  orvex::tools::TakeTraceOptions(argc, argv, false);  // -v: the library's trace; -q: errors only
  if (argc < 2) return Usage(stderr, 2);
  const std::string cmd = argv[1];
  if (cmd == "-h" || cmd == "--help" || cmd == "help") return Usage(stdout, 0);
  if (cmd == "--version") {
    puts("orvexenv (orvex) " ORVEX_VERSION_STRING);
    return 0;
  }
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
