/* VideoEncoderLib: the video encoder streams ("videoencoder%02d", ids 1..4).
 * Ids are 1-based. */
#ifndef ORVEX_VIDEOENCODERLIB_H
#define ORVEX_VIDEOENCODERLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define VIDEOENCODERLIB_COUNT 4
/* Element table: the section and the 21 items of the record, in record order. */
#define VIDEOENCODERLIB_ELEMENT_COUNT 22

/* One encoder (see MediaTypes.h for records in general). */
typedef struct VideoEncoderRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE]; /* "videoencoder%02d" */
  char token[ORVEX_MEDIA_TEXT_SIZE];          /* "token" */
  char name[ORVEX_MEDIA_TEXT_SIZE];           /* "name" */
  int32_t encoding;                           /* "encoding" */
  int32_t resolutionIdx;                      /* "resolutionidx" */
  int32_t width;                              /* from the resolution index and the source's modulation */
  int32_t height;
  int32_t quality;          /* "quality" */
  int32_t frameRateLimit;   /* "frameratelimit" */
  int32_t encInterval;      /* "encinterval" */
  int32_t bitrateLimit;     /* "bitratelimit" */
  int32_t gov;              /* "gov" */
  int32_t rateControl;      /* "ratecontrol" */
  int32_t codecProfileH264; /* "codecprofileh264" */
  int32_t codecProfileH265; /* "codecprofileh265" */
  int32_t sessionTimeout;   /* "sessiontimeout" */
  char multicastAddress[ORVEX_MEDIA_TEXT_SIZE]; /* "mlip" */
  int32_t multicastPort;      /* "mlport" */
  int32_t multicastTtl;       /* "mlttl" */
  int32_t multicastAutoStart; /* "mlautostart" */
  int32_t multicastUserData;  /* "mluserdata" */
  int32_t multicastStatus;    /* "mlstatus" */
  int32_t enableSignature;    /* "enablesignature" */
  int32_t flag;               /* "flag"; bit 0: the encoder is enabled */
} VideoEncoderRecord;

/* Operations of VideoEncoderLib_ProcessIntegerItem. */
#define VIDEOENCODERLIB_ITEM_GET 1
#define VIDEOENCODERLIB_ITEM_SET 2

/* Status codes. */
#define VIDEOENCODERLIB_SUCCESS 12288
#define VIDEOENCODERLIB_INVALID 12289              /* invalid id or parameter */
#define VIDEOENCODERLIB_CONFIG_ACCESS_FAILED 12290 /* an item or its definition not found */
#define VIDEOENCODERLIB_WRITE_FAILED 12292         /* a variable-list lookup or a write failed */

/* VIDEOENCODERLIB_SUCCESS for a valid id, else VIDEOENCODERLIB_INVALID (logged). */
int VideoEncoderLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): VIDEOENCODERLIB_SUCCESS, or VIDEOENCODERLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int VideoEncoderLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int VideoEncoderLib_GetDefaultTokenNameById(int id, char* buffer, int size);
int VideoEncoderLib_GetDefaultNameById(int id, char* buffer, int size);

/* Encodings an encoder supports: id 0 the general list "VideoEncoderEncoding",
 * id 1..4 the value list of the encoder's "encoding" item. *list receives an
 * array the caller frees (free()), or null for an empty list; the count is
 * returned. Failures: VIDEOENCODERLIB_INVALID (bad id, null out-parameters),
 * VIDEOENCODERLIB_CONFIG_ACCESS_FAILED, VIDEOENCODERLIB_WRITE_FAILED. */
int VideoEncoderLib_GetSupportedEncodingList(int id, int* count, int** list);

/* Integer item of an encoder. Operation GET: any of value (current value),
 * minimum and maximum (the item's limits) that is not null is filled.
 * Operation SET: writes *value as the pending value (caller holds the
 * configuration lock and commits). VIDEOENCODERLIB_SUCCESS, _INVALID,
 * _CONFIG_ACCESS_FAILED (item missing, or a set refused with -10) or
 * _WRITE_FAILED (a set refused otherwise). */
int VideoEncoderLib_ProcessIntegerItem(int operation, int id, const char* item, int* value, int* minimum,
                                       int* maximum);
int VideoEncoderLib_ResolutionId(int operation, int id, int* value, int* minimum, int* maximum);
int VideoEncoderLib_Framerate(int operation, int id, int* value, int* minimum, int* maximum);
/* Limits of the "gov" item. */
int VideoEncoderLib_GOV(int id, int* minimum, int* maximum);

/* Cache access. Each refreshes the cache from the database first.
 * GetConfigById copies the record of id into buffer when buffer is given and
 * returns the cached record's address (null for a bad id or a failure). */
VideoEncoderRecord* VideoEncoderLib_GetConfigById(int id, VideoEncoderRecord* buffer);
/* The first encoder whose token equals token; null when none or token empty. */
VideoEncoderRecord* VideoEncoderLib_GetConfigByToken(const char* token);
/* VIDEOENCODERLIB_ELEMENT_COUNT records of id (null outside 1..4), or of all
 * ids one after the other. */
ConfigRecord** VideoEncoderLib_GetElementTable(int id);
ConfigRecord** VideoEncoderLib_GetElementTableAll(void);
/* Number of encoders whose flag has bit 0 set (negative on failure). */
int VideoEncoderLib_GetEnabledCount(void);
/* As the getters above, but null when the encoder's flag bit 0 is clear. */
VideoEncoderRecord* VideoEncoderLib_GetEnabledConfigById(int id, VideoEncoderRecord* buffer);
VideoEncoderRecord* VideoEncoderLib_GetEnabledConfigByToken(const char* token);

/* Refreshes the cache; the caller holds the configuration lock.
 * VIDEOENCODERLIB_SUCCESS or VIDEOENCODERLIB_CONFIG_ACCESS_FAILED. */
int VideoEncoderLib_Update(void);

/* Writes "name", "encoding", "resolutionidx", "quality", "frameratelimit",
 * "bitratelimit", "gov", "sessiontimeout", "mlip", "mlport", "mlttl",
 * "mlautostart", "mluserdata", "enablesignature" (see MediaTypes.h). */
int VideoEncoderLib_SetConfig(const VideoEncoderRecord* config, char* itemName, ShmFuncRequestBlock* request,
                              int lockHeld);

/* Prints the record on standard output. */
void VideoEncoderLib_Print(const VideoEncoderRecord* config);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
