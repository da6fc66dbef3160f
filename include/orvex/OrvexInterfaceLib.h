/* The device command interface: command lines of the form "VadadoVa OPTIONS"
 * are tokenised and handed to one of the senders of StreamerLib.h, all sends
 * of all processes serialised by the semaphore "ORVEXIF_SENDCOMMAND_SEM".
 *
 * Every device interface is a table of an implementation name and operation
 * slots, filled by its SoC implementation ("VadadoVa") on first use; each
 * public entry point calls through its slot and returns 0 when the slot is
 * empty. This module's own interface carries the motion-detection commands. */
#ifndef ORVEX_ORVEXINTERFACELIB_H
#define ORVEX_ORVEXINTERFACELIB_H
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define ORVEXIF_IMPLEMENTATION_NAME "VadadoVa"
#define ORVEXIF_SENDCOMMAND_SEM_NAME "ORVEXIF_SENDCOMMAND_SEM"

/* Targets of a send. */
#define ORVEXIF_TARGET_STREAMER 1 /* Streamer_Msg_Sender */
#define ORVEXIF_TARGET_ASC 2      /* asc_host */
#define ORVEXIF_TARGET_AUDIO 3    /* Audio_Msg_Sender */

/* Tokenizer limits. */
#define ORVEXIF_ARGV_MAX 50
#define ORVEXIF_TOKEN_SIZE 64 /* a token holds at most 63 characters */

typedef struct OrvexIF_VMDGeneral {
  uint8_t channel;
  uint8_t enable;
  uint8_t sensitivity;
} OrvexIF_VMDGeneral;

typedef struct OrvexIF_VMDWindow {
  uint8_t channel;
  uint8_t index;
  uint8_t enable;
  uint8_t percent;     /* object size in percent */
  uint8_t sensitivity; /* 1..5 */
  uint8_t pad;
  uint16_t x0;
  uint16_t y0;
  uint16_t x1;
  uint16_t y1;
} OrvexIF_VMDWindow;

typedef struct OrvexInterface {
  char name[128];
  int (*Initial)(void* argument);
  int (*CheckInitial)(void);
  int (*SetVMDGeneral)(OrvexIF_VMDGeneral* param);
  int (*SetVMDWindow)(OrvexIF_VMDWindow* param);
  int (*Reserved4)(int a, int b, int* out);
  int (*Reserved5)(void* argument);
  int (*Reserved6)(void);
  int (*Reserved7)(void);
} OrvexInterface;

/* ---- the VadadoVa implementation ---- */
/* Creates (or attaches) the send semaphore, once per process: 0 or -1. */
int OrvexIF_VadadoVa_Initial(void* unused);
/* 0 when the send semaphore is ready in this process, else -1. */
int OrvexIF_VadadoVa_CheckInitial(void);
/* Tokenises `command` and hands it to the sender of `target`: the sender's
 * result, or -1 for a null or empty command or an unknown target. */
int OrvexIF_VadadoVa_SendCommand(const char* command, int target);
int OrvexIF_Valdra_SetVMDGeneral(OrvexIF_VMDGeneral* param);
int OrvexIF_Valdra_SetVMDWindow(OrvexIF_VMDWindow* param);
/* Fills `table` with the implementation: 0, or -1 for a null table. */
int OrvexIF_Comp_Initial(OrvexInterface* table);

/* ---- the interface ---- */
/* Registers the implementation once per process. */
int OrvexInterface_Initial(void);
int OrvexIF_Initial(void* argument);
/* -1 until OrvexIF_VadadoVa_Initial has succeeded in this process. Every
 * composer checks it before sending. */
int OrvexIF_CheckInitial(void);
int OrvexIF_SetVMDGeneral(OrvexIF_VMDGeneral* param);
int OrvexIF_SetVMDWindow(OrvexIF_VMDWindow* param);
int OrvexIF_Reserved4(int a, int b, int* out);
int OrvexIF_Reserved5(void* argument);
int OrvexIF_Reserved6(void);
int OrvexIF_Reserved7(void);

#ifdef __cplusplus
}
static_assert(sizeof(OrvexIF_VMDGeneral) == 3);
static_assert(sizeof(OrvexIF_VMDWindow) == 14);
static_assert(__builtin_offsetof(OrvexIF_VMDWindow, sensitivity) == 4);
static_assert(__builtin_offsetof(OrvexIF_VMDWindow, x0) == 6);
static_assert(__builtin_offsetof(OrvexIF_VMDWindow, y1) == 12);
static_assert(__builtin_offsetof(OrvexInterface, Initial) == 128);
#endif
ORVEX_API_END
#endif
