/* SystemConfigLib: the reader side of the configuration segments. Attaches
 * SHM_SYSTEM_DEFAULT_CONFIG and SHM_SYSTEM_CONFIG by name and looks things up
 * in them without any lock. */
#ifndef ORVEX_SYSTEMCONFIGLIB_H
#define ORVEX_SYSTEMCONFIGLIB_H
#include <stddef.h>
#include <stdint.h>

#include "orvex/ConfigTypes.h"
#include "orvex/ResourceManagerLib.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define CONFIG_TYPE_CURSOR_MAGIC 0x12121212u

/* Caller-owned position of a walk over the definitions of one value type.
 * On a 32-bit build (the camera) `section`, `sectionFirst` and `current` are
 * the addresses of the section entry, its header definition and the matching
 * ConfigItemDef in this process's attachment of the default segment, as
 * clients built for the camera read them. Where a pointer does not fit a
 * 32-bit word (a 64-bit host) they are byte offsets into the default segment.
 * SystemConfigLib_CursorDefinition resolves either form. */
typedef struct ConfigTypeCursor {
  uint32_t magic;        /* CONFIG_TYPE_CURSOR_MAGIC once started */
  uint32_t section;      /* current section entry */
  uint32_t sectionFirst; /* the section's header definition */
  uint32_t current;      /* the matching definition */
  uint32_t index;        /* index of the match within the section (0 = header) */
  uint32_t done;         /* 1 when the walk has ended */
} ConfigTypeCursor;

/* Attaches both segments through the registry. 0, or -2 when one of them
 * cannot be obtained or attached. */
int SystemConfigLib_Initial(TaskRecord* owner);

/* Current-value record: both names null -> record 0; item null or empty ->
 * the section header; otherwise the item. Null when absent. */
ConfigRecord* SystemConfigLib_GetConfigRecord(const char* section, const char* item);

/* Definition in the default segment (item null: the section header), or null. */
ConfigItemDef* SystemConfigLib_GetDefaultItem(const char* section, const char* item);

/* Walk over every item definition of `valueType`: mode 0 starts, mode 1
 * continues. 0, or -1 for a bad mode or a cursor never started. The walk has
 * ended when cursor->done is 1; otherwise cursor->current names the match. */
int SystemConfigLib_GetDefaultTypeSeq(int mode, ConfigTypeCursor* cursor, int valueType);

/* The definition a cursor points at, or null when it holds none. */
ConfigItemDef* SystemConfigLib_CursorDefinition(const ConfigTypeCursor* cursor);

/* Copies the variable record `id` of the default segment. Its data field
 * holds the absolute data address on a 32-bit camera and the offset in the
 * segment on a 64-bit host; SystemConfigLib_VariableData resolves both. */
int SystemConfigLib_GetVariableById(uint32_t id, DefaultConfigVariable* out);
const void* SystemConfigLib_VariableData(const DefaultConfigVariable* variable);

/* Current segment as attached by the registry get (first record). */
void* SystemConfigLib_GetConfigShareMemory(void);

/* Reduces every flags word of the current segment to its low 16 bits. */
void SystemConfigLib_ClearChangeMarks(void);

/* Detaches the default segment (the current one stays attached). */
int SystemConfigLib_Detach(void);

/* Prints both segments on standard output. */
void SystemConfigLib_Dump(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(ConfigTypeCursor) == 24);
#endif
ORVEX_API_END
#endif
