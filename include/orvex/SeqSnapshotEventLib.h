/* SeqSnapshotEventLib: the sequential snapshot event channels ("seqsnpevnt%02d").
 * Ids are 1-based. */
#ifndef ORVEX_SEQSNAPSHOTEVENTLIB_H
#define ORVEX_SEQSNAPSHOTEVENTLIB_H

#include "orvex/MediaTypes.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* One record per id (see MediaTypes.h): the items of the section "seqsnpevnt%02d"
 * under their own names, texts as char[ORVEX_MEDIA_TEXT_SIZE], numbers as int32. */
typedef struct SeqSnapshotEventRecord {
  int32_t id;
  char sectionName[ORVEX_MEDIA_SECTION_SIZE];
  char profiletoken[ORVEX_MEDIA_TEXT_SIZE];
  int32_t duration;
  int32_t enable;
  char name[ORVEX_MEDIA_TEXT_SIZE];
  int32_t mailenable;
  int32_t mailsecurity;
  char mailserver[ORVEX_MEDIA_TEXT_SIZE];
  char mailto[ORVEX_MEDIA_TEXT_SIZE];
  char mailusername[ORVEX_MEDIA_TEXT_SIZE];
  char mailpassword[ORVEX_MEDIA_TEXT_SIZE];
  char mailreturn[ORVEX_MEDIA_TEXT_SIZE];
  int32_t ftpenable;
  char ftpserverip[ORVEX_MEDIA_TEXT_SIZE];
  int32_t ftpport;
  char ftpusername[ORVEX_MEDIA_TEXT_SIZE];
  char ftppassword[ORVEX_MEDIA_TEXT_SIZE];
  char ftpfolder[ORVEX_MEDIA_TEXT_SIZE];
  int32_t ftppasvmode;
  int32_t ftpconnectiontimeout;
  int32_t sftpenable;
  char sftpserverip[ORVEX_MEDIA_TEXT_SIZE];
  int32_t sftpport;
  char sftpusername[ORVEX_MEDIA_TEXT_SIZE];
  char sftppassword[ORVEX_MEDIA_TEXT_SIZE];
  char sftpfolder[ORVEX_MEDIA_TEXT_SIZE];
  int32_t sftpconnectiontimeout;
  int32_t all;
  int32_t sunenable;
  int32_t monenable;
  int32_t tueenable;
  int32_t wedenable;
  int32_t thuenable;
  int32_t frienable;
  int32_t satenable;
  char sunbegin[ORVEX_MEDIA_TEXT_SIZE];
  char monbegin[ORVEX_MEDIA_TEXT_SIZE];
  char tuebegin[ORVEX_MEDIA_TEXT_SIZE];
  char wedbegin[ORVEX_MEDIA_TEXT_SIZE];
  char thubegin[ORVEX_MEDIA_TEXT_SIZE];
  char fribegin[ORVEX_MEDIA_TEXT_SIZE];
  char satbegin[ORVEX_MEDIA_TEXT_SIZE];
  char sunend[ORVEX_MEDIA_TEXT_SIZE];
  char monend[ORVEX_MEDIA_TEXT_SIZE];
  char tueend[ORVEX_MEDIA_TEXT_SIZE];
  char wedend[ORVEX_MEDIA_TEXT_SIZE];
  char thuend[ORVEX_MEDIA_TEXT_SIZE];
  char friend_[ORVEX_MEDIA_TEXT_SIZE]; /* "friend" */
  char satend[ORVEX_MEDIA_TEXT_SIZE];
} SeqSnapshotEventRecord;

/* Status codes. */
#define SEQSNAPSHOTLIB_SUCCESS 0
#define SEQSNAPSHOTLIB_INVALID -1 /* invalid id or parameter */

/* SEQSNAPSHOTLIB_SUCCESS for a valid id, else SEQSNAPSHOTLIB_INVALID (logged). */
int SeqSnapshotLib_CheckId(int id);

/* Default names of an id, written into buffer (truncated to size bytes,
 * always terminated): SEQSNAPSHOTLIB_SUCCESS, or SEQSNAPSHOTLIB_INVALID for a bad id, a
 * null buffer or size 0. */
int SeqSnapshotLib_GetDefaultSectionNameById(int id, char* buffer, int size);
int SeqSnapshotLib_GetDefaultNameById(int id, char* buffer, int size);

/* Copy of the current record of id into out: the success code, the invalid
 * code (bad id, null out, or no access to the configuration). */
int SeqSnapshotLib_GetConfigByIndex(int id, SeqSnapshotEventRecord* out);
/* The cached record of id, refreshed; null for a bad id or a failure. */
SeqSnapshotEventRecord* SeqSnapshotLib_GetConfigPtrByIndex(int id);
/* Writes "profiletoken", "duration", "enable", "mailenable", "mailsecurity",
 * "mailserver", "mailto", "mailusername", "mailpassword", "mailreturn",
 * "ftpenable", "ftpserverip", "ftpport", "ftpusername", "ftppassword",
 * "ftpfolder", "ftppasvmode", "ftpconnectiontimeout", "sftpenable",
 * "sftpserverip", "sftpport", "sftpusername", "sftppassword", "sftpfolder",
 * "sftpconnectiontimeout", "all", "sunenable", "monenable", "tueenable",
 * "wedenable", "thuenable", "frienable", "satenable", "sunbegin",
 * "monbegin", "tuebegin", "wedbegin", "thubegin", "fribegin", "satbegin",
 * "sunend", "monend", "tueend", "wedend", "thuend", "friend", "satend" (see
 * MediaTypes.h). */
int SeqSnapshotLib_SetConfig(const SeqSnapshotEventRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld);
/* Prints the record on standard output (password texts as "***"). */
void SeqSnapshotLib_Print(const SeqSnapshotEventRecord* config);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
