// A process routes or silences the library's trace (orvex/OrvexTrace.h);
// without a handler or filter every line goes to its descriptor as before.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/Log.h"
#include "orvex/OrvexTrace.h"
#include "support/Process.h"

namespace {

// One captured trace line: the kind the router assigned, the descriptor it was headed for, and a
// copy of its bytes.
struct Seen {
  int kind;
  int fd;
  std::string text;
};

// Handler given to OrvexTrace_SetHandler; context is the std::vector<Seen> passed with it, and
// exactly length bytes of text are copied rather than reading up to a terminator.
void Collect(void* context, int kind, int fd, const char* text, size_t length) {
  static_cast<std::vector<Seen>*>(context)->push_back({kind, fd, std::string(text, length)});
}

// The cases fix the prefix rules: a first bracket holding bars is info, "|Error]" closing that
// first bracket makes it an error, a "DBG|" start is debug, and text without a closed, barred
// first bracket is other; the fourth case shows that an "Error]" after the first "]" does not
// count.
TEST(TraceRouting, KindsFollowTheLinePrefixes) {
  const struct {
    const char* text;
    int kind;
  } cases[] = {
      {"[ShmFunc|ShmFunc_startProcessEx|269]-----2 g_ControlCenterControlQueue.ID=1\n", ORVEX_TRACE_INFO},
      {"[ShmFunc|ShmFunc_setConfigValue|88|Error]Item Not Exist\n", ORVEX_TRACE_ERROR},
      {"[DBG|ImageSettingLib|Apply|26]Result=0\n", ORVEX_TRACE_DEBUG},
      {"[SysTime|f|1] Error] not an error: the first bracket ends before\n", ORVEX_TRACE_INFO},
      {"*** Using default environment\n", ORVEX_TRACE_OTHER},
      {"[no bar here] text\n", ORVEX_TRACE_OTHER},
      {"[unclosed|bracket", ORVEX_TRACE_OTHER},
      {"", ORVEX_TRACE_OTHER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OrvexTrace_KindOf(c.text, strlen(c.text)), c.kind);
  }
  // A null text gives OTHER even with a nonzero length.
  EXPECT_EQ(OrvexTrace_KindOf(nullptr, 5), ORVEX_TRACE_OTHER);
}

// Each case in a child process: the routing is process-wide.
TEST(TraceRouting, HandlerGetsEachLineInsteadOfTheDescriptor) {
  // Distinct nonzero returns tell which check in the child failed; 0 means every check passed.
  const auto r = orvex::test::RunChild([] {
    std::vector<Seen> seen;
    OrvexTrace_SetHandler(Collect, &seen);
    // Formatting happens before routing, so the handler sees "[M|f|7]info x\n" with fd 2 for
    // stderr and fd 1 for stdout.
    orvex::LogWrite(stderr, "[M|f|%d]info %s\n", 7, "x");
    orvex::LogWrite(stdout, "[DBG|M|f|1]debug\n");
    // Clearing the handler with nulls restores descriptor output, so only the third line reaches
    // r.err.
    OrvexTrace_SetHandler(nullptr, nullptr);
    orvex::LogWrite(stderr, "[M|f|2|Error]back to stderr\n");
    if (seen.size() != 2) return 10;
    if (seen[0].kind != ORVEX_TRACE_INFO || seen[0].fd != 2 || seen[0].text != "[M|f|7]info x\n") return 11;
    if (seen[1].kind != ORVEX_TRACE_DEBUG || seen[1].fd != 1 || seen[1].text != "[DBG|M|f|1]debug\n") return 12;
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "[M|f|2|Error]back to stderr\n");
}

TEST(TraceRouting, KindsFilterSilencesChosenLinesAndTheDefaultKeepsAll) {
  const auto r = orvex::test::RunChild([] {
    orvex::LogWrite(stderr, "[M|f|1]before\n");
    // SetKinds returns the previous mask; the first call must see ORVEX_TRACE_ALL, the default
    // that let "before" through.
    if (OrvexTrace_SetKinds(ORVEX_TRACE_MASK(ORVEX_TRACE_ERROR) | ORVEX_TRACE_MASK(ORVEX_TRACE_OTHER)) !=
        ORVEX_TRACE_ALL)
      return 10;
    orvex::LogWrite(stderr, "[M|f|2]hidden info\n");
    orvex::LogWrite(stderr, "[DBG|M|f|3]hidden debug\n");
    orvex::LogWrite(stderr, "[M|f|4|Error]shown error\n");
    orvex::LogWrite(stderr, "plain message\n");
    // ORVEX_TRACE_NONE drops every trace line on both stderr and stdout.
    OrvexTrace_SetKinds(ORVEX_TRACE_NONE);
    orvex::LogWrite(stderr, "[M|f|5|Error]silenced\n");
    orvex::LogWrite(stdout, "silenced too\n");
    // Other streams (files) are not trace and are never filtered.
    FILE* f = tmpfile();
    orvex::LogWrite(f, "[M|f|6]into a file\n");
    rewind(f);
    char line[64] = {};
    if (fgets(line, sizeof line, f) == nullptr || std::string(line) != "[M|f|6]into a file\n") return 11;
    fclose(f);
    return 0;
  });
  EXPECT_EQ(r.status, 0);
  // After "before", only the error line and the unprefixed OTHER line get past the mask; info and
  // debug are dropped.
  EXPECT_EQ(r.err, "[M|f|1]before\n[M|f|4|Error]shown error\nplain message\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
