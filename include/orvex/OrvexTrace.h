/* OrvexTrace: where the library's trace lines go in this process.
 *
 * The library writes its trace on standard error (a few kinds on standard
 * output), each message in one write, in three line forms:
 *   "[module|function|line|Error]text"   ORVEX_TRACE_ERROR
 *   "[module|function|line]text"         ORVEX_TRACE_INFO
 *   "[DBG|module|function|line]text"     ORVEX_TRACE_DEBUG
 * and a few messages without that prefix (the boot environment store's
 * "*** Using default environment", ...): ORVEX_TRACE_OTHER.
 *
 * By default every message is written as it always was. A process (a
 * command-line tool, a daemon with its own log) may install a handler that
 * receives each message instead: it may write it elsewhere, filter it by
 * kind, or drop it. Output that is the result of a call (the dump functions,
 * the senders' replies) is not trace and is not routed.
 *
 * Install the handler before the process starts threads that use the
 * library; the handler may be called from any thread that calls into the
 * library, must not call back into the library, and gets messages one at a
 * time per calling thread. */
#ifndef ORVEX_ORVEXTRACE_H
#define ORVEX_ORVEXTRACE_H

#include <stddef.h>

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define ORVEX_TRACE_ERROR 0
#define ORVEX_TRACE_INFO 1
#define ORVEX_TRACE_DEBUG 2
#define ORVEX_TRACE_OTHER 3

/* Bits of OrvexTrace_SetKinds: 1 << kind. */
#define ORVEX_TRACE_MASK(kind) (1u << (kind))
#define ORVEX_TRACE_ALL 0xFu
#define ORVEX_TRACE_NONE 0u

/* One message: its kind, the descriptor it would have gone to (1 standard
 * output, 2 standard error), its text (NUL-terminated, usually ending in a
 * newline) and its length without the NUL. */
typedef void (*OrvexTraceHandler)(void *context, int kind, int fd, const char *text, size_t length);

/* Sends every trace message to `handler` (with `context`) instead of its
 * descriptor; a null handler restores the default output. */
void OrvexTrace_SetHandler(OrvexTraceHandler handler, void *context);

/* Keeps only the messages whose kinds are in `mask` (ORVEX_TRACE_MASK bits;
 * ORVEX_TRACE_ALL, the default, keeps all; ORVEX_TRACE_NONE silences the
 * trace). Applies before the handler. Returns the previous mask. */
unsigned OrvexTrace_SetKinds(unsigned mask);

/* The kind of a message text, as the library classifies it. */
int OrvexTrace_KindOf(const char *text, size_t length);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
