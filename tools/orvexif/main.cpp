// orvexif: sends a command line to the media daemons by hand, through the same
// path the web server and the event handlers use (tokenizer, sender, message
// broker, under the send semaphore).
//
//   orvexif [-v] send TARGET 'COMMAND LINE'
//
// TARGET is streamer (1), asc (2) or audio (3). The sender's own output is
// shown as it is (its tokenizer trace, "i=N [ARG]" and "opt=..." lines, only
// with -v), then "result: N" with the sender's result. A line that the sender
// accepts without sending anything (an unknown command, "help") is an error.
// Exit status: 0 when the sender sent the command, 1 when it failed or sent
// nothing, 2 usage.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../ToolCapture.h"
#include "../ToolLines.h"
#include "../ToolTrace.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/OrvexVersion.h"

namespace {

const char kUsage[] =
    "usage: orvexif [-v|-q] send TARGET 'COMMAND LINE'\n"
    "  TARGET: streamer (1), asc (2) or audio (3)\n"
    "  -v, --verbose   also show the sender's trace of the arguments it read\n"
    "                  and the library's trace lines\n"
    "  -q, --quiet     show errors only (not the library's error lines)\n"
    "  -h, --help      show this help\n"
    "      --version   show the version\n"
    "  example: orvexif send streamer 'VadadoVa -C 1 -s 0 -S 1'\n"
    "Exit status: 0 sent, 1 refused or nothing sent, 2 usage error.\n";

int Usage() {
  fputs(kUsage, stderr);
  return 2;
}

int ParseTarget(const char* s) {
  static const struct {
    const char* name;
    int target;
  } kTargets[] = {{"streamer", ORVEXIF_TARGET_STREAMER}, {"1", ORVEXIF_TARGET_STREAMER},
                  {"asc", ORVEXIF_TARGET_ASC},           {"2", ORVEXIF_TARGET_ASC},
                  {"audio", ORVEXIF_TARGET_AUDIO},       {"3", ORVEXIF_TARGET_AUDIO}};
  for (const auto& t : kTargets)
    if (strcmp(s, t.name) == 0) return t.target;
  return 0;
}

// The sender's trace of what it read: "i=N [ARG]" per argument and
// "opt=C [N] optind=N" per option.
size_t Digits(const std::string& s, size_t at) {
  size_t end = at;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  return end > at ? end : std::string::npos;
}

bool IsTrace(const std::string& line) {
  if (line.compare(0, 2, "i=") == 0) {
    const size_t end = Digits(line, 2);
    return end != std::string::npos && line.compare(end, 2, " [") == 0 && line.back() == ']';
  }
  if (line.compare(0, 4, "opt=") == 0 && line.size() > 6 && line.compare(5, 2, " [") == 0) {
    size_t end = Digits(line, 7);
    if (end == std::string::npos || line.compare(end, 9, "] optind=") != 0) return false;
    return Digits(line, end + 9) == line.size();
  }
  return false;
}

// Standard output of the send, held back so that the trace can be left out
// and the messages sent counted (the send path announces each one with a
// "[send_msg]" or "[aenc_send_msg]" line).
class SendOutput {
 public:
  // Puts standard output back and shows what was written; returns the number
  // of messages sent, or -1 when the output could not be held back.
  int Finish(bool verbose) {
    if (!held_.Held()) return -1;
    const std::string text = held_.Release();
    int sent = 0;
    for (const std::string& line : orvex::tools::Lines(text, true)) {
      std::string bare = line;
      if (!bare.empty() && bare.back() == '\n') bare.pop_back();
      if (bare == "[send_msg]" || bare == "[aenc_send_msg]") ++sent;
      if (!verbose && IsTrace(bare)) continue;
      fputs(line.c_str(), stdout);
    }
    return sent;
  }

 private:
  orvex::tools::HeldOutput held_{stdout, STDOUT_FILENO};
};

}  // namespace

int main(int argc, char** argv) {
  // -v: the library's trace and the sender's; -q: errors only.
  const bool verbose = orvex::tools::TakeTraceOptions(argc, argv, false) > 0;
  std::vector<const char*> words;
  for (int i = 1; i < argc; ++i) {
    if (words.empty() && (strcmp(argv[i], "-h") == 0 || strcmp(argv[i], "--help") == 0)) {
      fputs(kUsage, stdout);
      return 0;
    }
    if (words.empty() && strcmp(argv[i], "--version") == 0) {
      puts("orvexif (orvex) " ORVEX_VERSION_STRING);
      return 0;
    }
    words.push_back(argv[i]);  // the command line itself may start with '-'
  }
  if (words.size() != 3 || strcmp(words[0], "send") != 0) return Usage();
  const int target = ParseTarget(words[1]);
  if (target == 0) {
    fprintf(stderr, "orvexif: unknown target [%s]\n", words[1]);
    return Usage();
  }
  if (OrvexIF_VadadoVa_Initial(nullptr) != 0) {
    fputs("orvexif: the send semaphore " ORVEXIF_SENDCOMMAND_SEM_NAME " is not available (is the registry running?)\n",
          stderr);
    return 1;
  }
  SendOutput output;
  const int ret = OrvexIF_VadadoVa_SendCommand(words[2], target);
  const int sent = output.Finish(verbose);
  printf("result: %d\n", ret);
  fflush(stdout);
  if (ret != 0) return 1;
  if (sent == 0) {
    fprintf(stderr, "orvexif: nothing was sent: the %s sender accepted no command in [%s]\n", words[1], words[2]);
    return 1;
  }
  return 0;
}
