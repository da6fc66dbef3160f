// The command-line tokenizer of the send path. Its state is per process and
// is used under the send semaphore.
#pragma once

#include "orvex/OrvexInterfaceCompLib.h"

namespace orvex::devif {
// The arguments of the last tokenisation; argv has a null entry after the
// last argument.
int TokenCount();
char** Tokens();
}  // namespace orvex::devif

namespace orvex::devif {
// Sees every command line that OrvexIF_VadadoVa_SendCommand dispatches, with
// its target (tests, tools); null removes it.
using CommandObserver = void (*)(void* context, const char* line, int target);
void SetCommandObserver(CommandObserver observer, void* context);
}  // namespace orvex::devif
