/* CamTamperLib: the camera tamper detection configurations ("ivatamper%02d").
 * Ids are 1-based. */
#ifndef ORVEX_CAMTAMPERLIB_H
#define ORVEX_CAMTAMPERLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "ivatamper%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct CamTamperRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char sourcecfgtoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t enable;
  int32_t sensitivitylevel;
  int32_t tamduration;
  int32_t displaymode;
  int32_t runningmessage;
  int32_t tamperstatus;
  int32_t tampertrigger;
  int32_t cameratamper;
  int32_t learnstatus;
} CamTamperRecord;

/* Status codes. */
#define CAMERATAMPERLIB_SUCCESS 0
#define CAMERATAMPERLIB_INVALID 1 /* invalid id or parameter */

/* CAMERATAMPERLIB_SUCCESS for a valid id, else CAMERATAMPERLIB_INVALID (logged). */
int CameraTamperLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): CAMERATAMPERLIB_SUCCESS, or CAMERATAMPERLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int CameraTamperLib_GetDefaultSectionNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int CameraTamperLib_GetConfigByIndex(int id, CamTamperRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
CamTamperRecord* CameraTamperLib_GetConfigPtrByIndex(int id);
/* Writes "enable", "sensitivitylevel", "tamduration", "displaymode",
 * "runningmessage" (see MediaTypes.h). */
int CameraTamperLib_SetConfig(const CamTamperRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void CameraTamperLib_Print(const CamTamperRecord* config);

/* Status values of a channel, read from the current-value texts without the
 * configuration lock. 0; 1 for a channel of 2 or more; 2 when a text is
 * missing. */
int CameraTamperLib_GetTamperAlarmOccur(int channel, uint8_t* value);        /* "cameratamper" */
int CameraTamperLib_GetTamperAlarmStatus(int channel, uint8_t* value);       /* "tamperstatus" */
int CameraTamperLib_GetTamperAlarmStatusChange(int channel, uint8_t* value); /* "tampertrigger" */
int CameraTamperLib_GetTamperLearnStatus(int channel, uint8_t* value);       /* "learnstatus" */
int CameraTamperLib_GetTamperEnableStatus(int channel, uint8_t* value);      /* "enable" */
int CameraTamperLib_GetTamperConfiguration(int channel, int* sensitivity, int* duration);

/* The current-value texts of a channel's tamper items ("sourcecfgtoken",
 * "enable", "sensitivitylevel", "tamduration", "displaymode",
 * "cameratamper", "tamperstatus", "tampertrigger", "learnstatus"), fetched
 * once per process. */
typedef struct CamTamperConfigPtr {
  char* pSourceCfgToken;
  char* pEnable;
  char* pSensitivity;
  char* pDuration;
  char* pDisplayMode;
  char* pAlarmOccur;
  char* pAlarmStatus;
  char* pAlarmStatusChange;
  char* pLearnStatus;
} CamTamperConfigPtr;
CamTamperConfigPtr* CameraTamperLib_GetTamperConfigPtr(int channel);
CamTamperConfigPtr* CameraTamperLib_GetTamperConfigPtrAll(void);
/* Copies of all channels' records into out (one per channel). */
int CameraTamperLib_GetConfigAll(CamTamperRecord* out);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
