/* Tracked heap allocation: every live block remembers where it was allocated
 * and is framed by guard bytes so that overruns can be listed. */
#ifndef ORVEX_ORVEXMEM_H
#define ORVEX_ORVEXMEM_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Returns a block of `size` bytes (null for 0 or when out of memory). `file`
 * and `func` are recorded cut to 31 and 63 characters. */
void* OrvexMem_Malloc(uint32_t size, const char* file, const char* func, int line);
/* Frees a block from OrvexMem_Malloc. 0, or -1 (with a message) for an address
 * that is not a live block. */
int OrvexMem_Free(void* ptr);
/* Frees every live block. */
void OrvexMem_FreeAll(void);
/* Lists the live blocks in allocation order (only the damaged ones when
 * `onlyDamaged` is non-zero). Returns the number of damaged blocks. */
int OrvexMem_List(int onlyDamaged);

#ifdef __cplusplus
}
#endif

/* Records the caller's module (or file) name and line with the block. */
#if defined(ORVEX_MODULE)
#define ORVEX_MEM_SOURCE ORVEX_MODULE
#elif defined(__FILE_NAME__)
#define ORVEX_MEM_SOURCE __FILE_NAME__
#else
#define ORVEX_MEM_SOURCE __FILE__
#endif
#define ORVEX_MALLOC(size, func) OrvexMem_Malloc((size), ORVEX_MEM_SOURCE, (func), __LINE__)
#define ORVEX_FREE(ptr) OrvexMem_Free(ptr)

ORVEX_API_END
#endif
