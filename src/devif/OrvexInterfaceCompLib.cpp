// The VadadoVa implementation of the command interface: the tokenizer, the send path
// under "ORVEXIF_SENDCOMMAND_SEM" and the motion-detection commands.
#define ORVEX_MODULE "OrvexInterfaceCompLib"
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "runtime/LockRecovery.h"
#include "devif/ArgvTokenizer.h"
#include "devif/Composer.h"
#include "orvex/OrvexInterfaceLib.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/StreamerLib.h"
#include "runtime/RegistryRecords.h"

namespace {

// ---- tokenizer state (per process, used under the send semaphore) ----
char* g_argv[ORVEXIF_ARGV_MAX + 1];  // one more entry, always null, ends the vector
// The number of filled entries in `g_argv`; every entry above it stays null.
int g_argc = 0;
// The token being built: a zeroed buffer of `ORVEXIF_TOKEN_SIZE` bytes. `argv_token_finish` moves
// it into `g_argv` and allocates a fresh one.
char* g_token = nullptr;

struct TokenizerFlags {
  bool inToken = false;
  bool inContainer = false;
  char quote = 0;
  bool escape = false;
};

// ---- semaphore ----
ResourceRecord g_sem_record{};
// This is set once the semaphore has been created or found existing, and every send checks it.
bool g_sem_ready = false;

int SemIdentifier() { return static_cast<int>(g_sem_record.identifier); }

// Acts only on the send semaphore's record, giving it the value 1 so that the first `TakeLock`
// succeeds.
int InitialiseSem(ResourceRecord* resource, void*) {
  if (resource == nullptr || strcmp(resource->name, ORVEXIF_SENDCOMMAND_SEM_NAME) != 0) return 0;
  SetSemVal(static_cast<int>(resource->identifier), 0, 1);
  return 0;
}

using Sender = int (*)(int, char**);

// An unknown target gives null, and the send then returns -1 after releasing the lock.
Sender SenderOf(int target) {
  switch (target) {
    case ORVEXIF_TARGET_STREAMER:
      return Streamer_Msg_Sender;
    case ORVEXIF_TARGET_ASC:
      return asc_host;
    case ORVEXIF_TARGET_AUDIO:
      return Audio_Msg_Sender;
    default:
      return nullptr;
  }
}

// NUL counts as a separator so that the last token is finished at the end of the line.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

// Level 1 maps to 900 and level 5 to 100.
constexpr int kSensitivityThreshold[] = {900, 700, 500, 300, 100};  // levels 1..5

}  // namespace

namespace {
orvex::devif::CommandObserver g_observer = nullptr;
void* g_observer_context = nullptr;
}  // namespace

namespace orvex::devif {
// The observer sees every command, under the lock, before it is tokenized.
void SetCommandObserver(CommandObserver observer, void* context) {
  g_observer = observer;
  g_observer_context = context;
}
int TokenCount() { return g_argc; }
// The vector of the last tokenized command; the next tokenize frees it.
char** Tokens() { return g_argv; }
}  // namespace orvex::devif

extern "C" {

// This frees the previous command's tokens and the unfinished token, then starts an empty one.
void argv_init(void) {
  g_argc = 0;
  for (char*& a : g_argv) {
    free(a);
    a = nullptr;
  }
  free(g_token);
  g_token = static_cast<char*>(calloc(ORVEXIF_TOKEN_SIZE, 1));
  if (g_token == nullptr) ORVEX_LOG_ERR("argv_init: failed to calloc\n");
}

void argv_token_addch(char c) {
  if (g_token == nullptr) return;
  // Appending relies on the buffer being zeroed so that `strlen` finds the end. Past
  // `ORVEXIF_TOKEN_SIZE-1` characters, further characters are dropped, which keeps the terminator.
  const size_t len = strlen(g_token);
  if (len >= ORVEXIF_TOKEN_SIZE - 1) {
    ORVEX_LOG_ERR("argv_token_addch: reached max token length (%d)\n", ORVEXIF_TOKEN_SIZE);
    return;
  }
  g_token[len] = c;
}

void argv_token_finish(void) {
  if (g_token == nullptr) return;
  // Once `ORVEXIF_ARGV_MAX` tokens are stored, further tokens are dropped, but the buffer is still
  // cleared so the next token starts empty.
  if (g_argc == ORVEXIF_ARGV_MAX) {
    ORVEX_LOG_ERR("argv_token_finish: reached max argv length (%d), Skip Token [%s]\n", ORVEXIF_ARGV_MAX, g_token);
  } else {
    g_argv[g_argc++] = g_token;
    g_token = static_cast<char*>(calloc(ORVEXIF_TOKEN_SIZE, 1));
    if (g_token == nullptr) {
      ORVEX_LOG_ERR("argv_token_finish: failed to calloc\n");
      return;
    }
  }
  memset(g_token, 0, ORVEXIF_TOKEN_SIZE);
}

void argv_tokenize(const char* line) {
  argv_init();
  if (line == nullptr) return;
  TokenizerFlags s;
  const size_t n = strlen(line);
  // Example: `a "b c" \"d` gives the tokens a, `b c` and `"d`. An empty pair of quotes gives an
  // empty token.
  for (size_t i = 0; i <= n; ++i) {  // the terminating NUL is a separator
    const char c = line[i];
    if (IsSeparator(c)) {
      if (!s.inToken) continue;
      if (s.inContainer) {
        argv_token_addch(c);
      } else if (s.escape) {
        s.escape = false;
        argv_token_addch(c);
      } else {
        argv_token_finish();
        s.inToken = false;
      }
    } else if (c == '"' || c == '\'') {
      if (s.escape) {
        argv_token_addch(c);
        s.escape = false;
      } else if (!s.inToken) {
        s.inToken = s.inContainer = true;
        s.quote = c;
      } else if (s.inContainer) {
        if (c == s.quote) {
          argv_token_finish();
          s.inToken = s.inContainer = false;
        } else {
          argv_token_addch(c);
        }
      } else {
        // A quote inside an unquoted token is reported and dropped.
        puts("Parse Error! Bad quotes");
      }
    } else if (c == '\\') {
      // Inside quotes a backslash is kept literally, unless it comes right before the closing
      // quote character, which it then escapes.
      if (s.inContainer && line[i + 1] != s.quote) {
        argv_token_addch(c);
      } else if (s.escape) {
        argv_token_addch(c);
      } else {
        s.escape = true;
      }
    } else {
      s.inToken = true;
      argv_token_addch(c);
    }
  }
  // An unterminated quote leaves its token unfinished, so that token is missing from argv.
  if (s.inContainer) puts("Parse Error! Still in container");
  if (s.escape) puts("Parse Error! Unused escape (\\)");
}

// An existing registry entry also counts as success, so the processes share one semaphore. A
// failed create leaves `g_sem_ready` false, and a later call tries again.
int OrvexIF_VadadoVa_Initial(void*) {
  if (g_sem_ready) return 0;
  g_argc = 0;
  for (char*& a : g_argv) {
    free(a);
    a = nullptr;
  }
  g_sem_record = orvex::MakeResourceRecord(RESOURCE_SEM, ORVEXIF_SENDCOMMAND_SEM_NAME, 1);
  TaskRecord owner = orvex::MakeTaskRecord("OrvexInterfaceLib");
  const int ret = ResourceManagerLib_Create(&owner, &g_sem_record, InitialiseSem, nullptr);
  if (ret >= 0 || ret == REGISTRY_ALREADY_EXISTS) {
    g_sem_ready = true;
    return 0;
  }
  ORVEX_LOG_ERR("Create %s Error...\n", ORVEXIF_SENDCOMMAND_SEM_NAME);
  return -1;
}

int OrvexIF_VadadoVa_CheckInitial(void) { return g_sem_ready ? 0 : -1; }

int OrvexIF_VadadoVa_SendCommand(const char* command, int target) {
  // An empty command is refused before the lock is taken.
  if (command == nullptr || command[0] == '\0') return -1;
  // Without the semaphore the send could not be serialised with other
  // processes: refuse it rather than send unlocked.
  if (!g_sem_ready) {
    ORVEX_LOG_ERR("%s not ready\n", ORVEXIF_SENDCOMMAND_SEM_NAME);
    return -1;
  }
  // If the lock cannot be taken, nothing is tokenized or sent.
  if (orvex::TakeLock(SemIdentifier(), 0, 0, "ORVEXIF_SENDCOMMAND_SEM") != 0) return -1;
  ORVEX_LOG_INFO("pCmdStr=[%s] %d\n", command, static_cast<int>(strlen(command)));
  if (g_observer != nullptr) g_observer(g_observer_context, command, target);
  argv_tokenize(command);
  const Sender sender = SenderOf(target);
  // The sender receives the shared vector, null-ended after its last token, while the lock is
  // still held.
  const int ret = sender != nullptr ? sender(g_argc, g_argv) : -1;
  fflush(stdout);
  // Once taken, the lock is released on every path, the failed-sender case included.
  orvex::GiveLock(SemIdentifier(), 0);
  return ret;
}

int OrvexIF_Valdra_SetVMDGeneral(OrvexIF_VMDGeneral* param) {
  if (param == nullptr || OrvexIF_CheckInitial() != 0) return -1;
  ORVEX_LOG_INFO("======================\n");
  ORVEX_LOG_INFO("Channel=%d Enable=%d sensitivity=%d\n", param->channel, param->enable, param->sensitivity);
  using namespace orvex::devif;
  // Motion detection uses command class 2; the general setting puts `enable` third among nine
  // values.
  const std::string line = StreamerSet(2, StreamerOpt::IspMotion, Format("0 0 %d 0 0 0 0 0 0", param->enable));
  ORVEX_LOG_INFO("[%s]\n", line.c_str());
  if (OrvexIF_VadadoVa_SendCommand(line.c_str(), ORVEXIF_TARGET_STREAMER) != 0) {
    ORVEX_LOG_ERR("Set Error....\n");
    return -1;
  }
  return 0;
}

int OrvexIF_Valdra_SetVMDWindow(OrvexIF_VMDWindow* param) {
  if (param == nullptr || OrvexIF_CheckInitial() != 0) return -1;
  ORVEX_LOG_INFO("======================\n");
  ORVEX_LOG_INFO("Channel=%d Index=%d Enable=%d Percent=%d (%d, %d)(%d, %d)\n", param->channel, param->index,
                 param->enable, param->percent, param->x0, param->y0, param->x1, param->y1);
  // Levels outside 1..5 have no threshold; the nearest level's is used.
  int level = param->sensitivity;
  // Example: sensitivity 0 is read as level 1, threshold 900, and sensitivity 7 as level 5,
  // threshold 100.
  if (level < 1) level = 1;
  if (level > 5) level = 5;
  using namespace orvex::devif;
  // The percent is sent scaled by ten, so 30 becomes 300.
  const std::string values = Format("0 %d %d  %d %d  %d %d  %d %d", param->index, param->enable, param->x0, param->y0,
                                    param->x1, param->y1, kSensitivityThreshold[level - 1], param->percent * 10);
  const std::string line = StreamerSet(2, StreamerOpt::IspMotion, values);
  ORVEX_LOG_INFO("[%s]\n", line.c_str());
  if (OrvexIF_VadadoVa_SendCommand(line.c_str(), ORVEXIF_TARGET_STREAMER) != 0) {
    ORVEX_LOG_ERR("Set Error....\n");
    return -1;
  }
  return 0;
}

// Fills four slots: initialisation, the readiness check and the two motion-detection setters.
int OrvexIF_Comp_Initial(OrvexInterface* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  snprintf(table->name, sizeof table->name, "%s", ORVEXIF_IMPLEMENTATION_NAME);
  table->Initial = OrvexIF_VadadoVa_Initial;
  table->CheckInitial = OrvexIF_VadadoVa_CheckInitial;
  table->SetVMDGeneral = OrvexIF_Valdra_SetVMDGeneral;
  table->SetVMDWindow = OrvexIF_Valdra_SetVMDWindow;
  return 0;
}

}  // extern "C"
