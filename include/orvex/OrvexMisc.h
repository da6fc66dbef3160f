/* Small text helpers: a growable byte buffer, a growable heap string with a
 * formatted append, and in-place replacement of every occurrence of a text. */
#ifndef ORVEX_ORVEXMISC_H
#define ORVEX_ORVEXMISC_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* A zero-filled ContentBuffer is empty. */
typedef struct ContentBuffer {
  uint32_t capacity; /* bytes allocated */
  uint32_t length;   /* bytes used */
  char* data;        /* NUL-terminated contents, or null */
} ContentBuffer;

int OrvexMisc_InitBuffer(ContentBuffer* buf, uint32_t size);
int OrvexMisc_AppendBuffer(ContentBuffer* buf, const void* bytes, uint32_t n);
void OrvexMisc_FreeBuffer(ContentBuffer* buf);

/* `*str` is a heap string (null means empty). */
int OrvexMisc_AppendString(char** str, const char* text);
int OrvexMisc_AppendFormat(char** str, const char* format, ...) __attribute__((format(printf, 2, 3)));

/* Replaces every occurrence of `find` within the first `length` bytes of the
 * heap string `*content`; `*content` may move. */
void OrvexMisc_ReplaceString(char** content, int length, const char* find, const char* replace);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
