/* The variable list: named, typed value sets (character sets, enumerations,
 * coordinate bounds) that configuration items refer to by id. The builder
 * collects them in a process-local list, merges the definition files and
 * publishes the list once in SHM_SYSTEM_VARIABLE_LIST; every process then
 * looks variables up by index, name or id. */
#ifndef ORVEX_VARIABLELISTLIB_H
#define ORVEX_VARIABLELISTLIB_H
#include <stdint.h>

#include "orvex/ConfigTypes.h"
#include "orvex/inilib.h"
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define VARIABLE_LIST_SHM_NAME SHM_SYSTEM_VARIABLE_LIST_NAME
#define VARIABLE_LIST_USER_FILE "/userdisk/VariableList.ini"
#define VARIABLE_LIST_CONFIG_FILE "/mnt/orvex_config/VariableList.ini"

/* ---- Building (configuration builder only) ------------------------------ */

/* Appends a variable with a copy of elementLength x elementCount bytes of
 * `data` to the process-local list. 0, or -1 (name present, allocation). */
int VariableListLib_InsertVariable(const char* name, uint32_t type, uint32_t elementLength,
                                   uint32_t elementCount, const void* data);

/* Parses one definition-file section into a new variable, or null (with a
 * message). The result carries its data in this process only; release it
 * with VariableListLib_FreeVariable unless it is handed to the list. */
VariableInfo* VariableListLib_ParseVariable(SectionList* section);

/* Releases a variable returned by VariableListLib_ParseVariable. */
void VariableListLib_FreeVariable(VariableInfo* variable);

/* Merges "/userdisk/VariableList.ini", then "/mnt/orvex_config/VariableList.ini"
 * into the local list (replacement by name and type). Returns 0. */
int VariableListLib_ImportFromFile(void);

/* Imports the files, publishes the list in SHM_SYSTEM_VARIABLE_LIST (ids
 * from 13398 in list order) and releases the local list. 0 or -1. */
int VariableListLib_CreateShm(void);

/* ---- Reading (any process) ---------------------------------------------- */

/* Each lookup zero-fills the 84-byte `out`, attaches the segment on first use
 * in the process and copies the matching record. 0, -1 when there is no such
 * variable, or the negative result of attaching.
 *
 * The record's `data` field: on a 32-bit camera it is the absolute address of
 * the data in the attached segment; a 64-bit address does not fit, so there
 * it keeps the offset from the segment start. Always read the data through
 * VariableListLib_GetData. */
int VariableListLib_GetVariableByIndex(uint32_t index, VariableInfo* out);
int VariableListLib_GetVariableByName(const char* name, VariableInfo* out);
int VariableListLib_GetVariableByID(uint32_t id, VariableInfo* out);

/* Address of the data of a record returned by a lookup (either form of its
 * `data` field), or null for a zeroed record or when the segment is not
 * attached. */
const void* VariableListLib_GetData(const VariableInfo* variable);

/* Checks `value` against variable 1 and, when id2 is not 0 (name2 not null),
 * variable 2. For character sets and string lists `value` is a text; for
 * integer lists it points to an int32_t. 0 or -1. */
int VariableListLib_CheckValueRangeByID(uint32_t id1, uint32_t id2, const void* value);
int VariableListLib_CheckValueRangeByName(const char* name1, const char* name2, const void* value);

/* Append the JSON description of a variable to the heap string `*text`
 * (see OrvexMisc_AppendFormat). Return 0. */
int VariableListLib_GenJson(const VariableInfo* variable, char** text);
int VariableListLib_GenJsonByID(uint32_t id, char** text);
int VariableListLib_GenJsonByName(const char* name, char** text);

/* Prints every published variable on standard output. */
void VariableListLib_Dump(void);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
