// orvexif: sends a command line to the media daemons by hand, through the same
// path the web server and the event handlers use (tokenizer, sender, message
// broker, under the send semaphore).
//
//   orvexif send TARGET 'COMMAND LINE'
//
// TARGET is streamer (1), asc (2) or audio (3). The sender's own output is
// shown as it is, then "result: N" with the sender's result.
// Exit status: 0 when the sender returned 0, 1 when it failed, 2 usage.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "orvex/OrvexInterfaceLib.h"

namespace {

int Usage() {
  fputs("usage: orvexif send TARGET 'COMMAND LINE'\n"
        "  TARGET: streamer (1), asc (2) or audio (3)\n"
        "  example: orvexif send streamer 'VadadoVa -C 1 -s 0 -S 1'\n",
        stderr);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || strcmp(argv[1], "send") != 0) return Usage();
  const int target = ParseTarget(argv[2]);
  if (target == 0) {
    fprintf(stderr, "orvexif: unknown target [%s]\n", argv[2]);
    return Usage();
  }
  if (OrvexIF_VadadoVa_Initial(nullptr) != 0) {
    fputs("orvexif: the send semaphore " ORVEXIF_SENDCOMMAND_SEM_NAME " is not available (is the registry running?)\n",
          stderr);
    return 1;
  }
  const int ret = OrvexIF_VadadoVa_SendCommand(argv[3], target);
  fflush(stdout);
  printf("result: %d\n", ret);
  return ret == 0 ? 0 : 1;
}
