/* INI text: parse a file or a buffer into sections of (name, value) items,
 * look them up, add to them, print them, save and free them. */
#ifndef ORVEX_INILIB_H
#define ORVEX_INILIB_H
#include <stddef.h>
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define INILIB_NAME_SIZE 32 /* name fields hold at most 31 characters */

typedef struct ItemList {
  char name[INILIB_NAME_SIZE];
  uint32_t valueLength; /* value bytes, without the terminating NUL */
  char* value;          /* heap block of valueLength + 1 bytes, NUL-terminated */
  struct ItemList* next;
} ItemList;

typedef struct SectionList {
  char name[INILIB_NAME_SIZE];
  struct SectionList* next;
  ItemList* firstItem;
  ItemList* lastItem;
  uint32_t itemCount;
} SectionList;

typedef struct IniListInfo {
  uint32_t sectionCount;
  uint32_t allocated; /* 1 when the library allocated this head */
  SectionList* firstSection;
  SectionList* lastSection;
} IniListInfo;

/* Parsing: the list head (new when `list` is null), or null on failure. */
IniListInfo* inilib_getIniList(const char* path, IniListInfo* list);
IniListInfo* inilib_getIniListFromMem(char* text, IniListInfo* list);
/* Parses the `size` bytes at `data` exactly as inilib_getIniList parses a
 * file of those bytes (lines end at LF, the first CR or LF cuts a line, a NUL
 * byte refuses the whole text), for a caller that has read and judged a
 * file's bytes itself. Messages name inilib_getIniList and `name` (the text's
 * path, or null for "text"). The list head as for inilib_getIniList (new
 * when `list` is null; free it with inilib_freeIniList), or null on failure. */
IniListInfo* inilib_parseFileText(const char* data, size_t size, IniListInfo* list, const char* name);

/* Lookups: first match in list order, or null. */
SectionList* inilib_getSection(IniListInfo* list, const char* section);
ItemList* inilib_getItem(SectionList* section, const char* item);
ItemList* inilib_getSectionItem(IniListInfo* list, const char* section, const char* item);
ItemList* inilib_findItemPrefix(IniListInfo* list, const char* section, const char* prefix);
ItemList* inilib_nextItemPrefix(ItemList* item, const char* prefix);

/* Building. */
SectionList* inilib_getOrAddSection(IniListInfo* list, const char* section);
int inilib_addItemData(IniListInfo** list, const char* section, const char* item, const void* data, uint32_t length);
int inilib_insertItem2Section(SectionList* section, const char* item, const char* value);

/* Output. */
void inilib_dumpIniList(IniListInfo* list);
void inilib_dumpSection(SectionList* section);
void inilib_dumpItem(ItemList* item);
int inilib_saveIniList(IniListInfo* list, const char* path);

/* Release. */
void inilib_cleanSectionList(IniListInfo* list);
void inilib_freeIniList(IniListInfo* list);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
