/* IFAVServer: notifications to the AV server (on-screen display changes).
 *
 * Messages travel on the registry queue "AVSERVERMediaSALMsg": type 1 from
 * a client, type 2 the AV server's answer. On the camera a message is 2104
 * bytes, a 32-bit type followed by 2100 bytes of body; on a 64-bit host the
 * type is the platform's long and the body is the same 2100 bytes.
 *
 * What a caller may rely on:
 *  - AVSRV_IF_postMsg returns within about AVSRV_IF_REPLY_TIMEOUT_MS: the
 *    received size of a type-2 message, or -1 after an error line when the
 *    message could not be sent or no answer came in time (a dead or hung AV
 *    server). Replies already queued before the send (late answers to
 *    earlier posts whose wait ran out) are removed first, so they never
 *    answer this post. The answer is the next type-2 message on the queue;
 *    the protocol carries nothing that ties it to the request, so with
 *    several clients at once it may be the answer to another client's
 *    request. Treat it as "the AV server is serving", not as the outcome of
 *    this request.
 *  - The control semaphore "AVSERVERMediaSALControlSem" is looked up but not
 *    taken. */
#ifndef ORVEX_IFAVSERVER_H
#define ORVEX_IFAVSERVER_H
#include <stddef.h>
#include <stdint.h>

#include "orvex/ImageSettingLib.h"

#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define AVSRV_IF_QUEUE_NAME "AVSERVERMediaSALMsg"
#define AVSRV_IF_SEM_NAME "AVSERVERMediaSALControlSem"
#define AVSRV_IF_BODY_SIZE 2100
#define AVSRV_IF_REPLY_TIMEOUT_MS 5000

/* Message types. */
#define AVSRV_IF_REQUEST 1
#define AVSRV_IF_REPLY 2

/* Command codes: 0, 5, 9 without argument; 1, 3 a 60-byte argument record;
 * 2, 6, 7, 8 one value; 4 an OSD configuration changed or is previewed;
 * 10, 11 replies. */
#define AVSRV_IF_CMD_CONFIG_CHANGED 4

/* Word 10 of the message (args[3]) holds the OSD index of command 4. */
#define AVSRV_IF_ARG_OSD_INDEX 3

typedef struct AVServerMessageBody {
  int32_t command;      /* word 1 */
  int32_t argument;     /* word 2: commands 1, 2, 3, 6, 7, 8 */
  int32_t reserved1[4]; /* words 3..6 */
  int32_t args[15];     /* words 7..21: commands 1 and 3 the 60-byte record,
                           2, 6, 7, 8 the argument again; command 4 the OSD
                           index in args[AVSRV_IF_ARG_OSD_INDEX] */
  uint8_t reserved2[564];
  OsdConfigRecord osdConfig; /* message bytes 652..1143: command 4 */
  uint8_t reserved3[960];
} AVServerMessageBody;

typedef struct AVServerMessage {
  long type; /* AVSRV_IF_REQUEST or AVSRV_IF_REPLY */
  AVServerMessageBody body;
} AVServerMessage;

/* Looks up the queue and the semaphore set through the registry (once per
 * process; a failure is retried on the next call). 0 or -1. */
int AVSRV_IF_initResource(void);

/* Sends msg as type 1 and waits for the next type-2 message into msg (see
 * above). The received size, or a negative result. */
int AVSRV_IF_postMsg(AVServerMessage* msg);

/* Sends msg as type 2 without waiting (the AV server's side). 0 or -1. */
int AVSRV_IF_RetMsg(AVServerMessage* msg);

/* Sets type 1 and command 4 and posts msg. As AVSRV_IF_postMsg; -1 for a
 * null message. */
int AVSRV_IF_ConfigChanged(AVServerMessage* msg);

#ifdef __cplusplus
}
static_assert(sizeof(AVServerMessageBody) == AVSRV_IF_BODY_SIZE);
static_assert(offsetof(AVServerMessageBody, command) == 0);
static_assert(offsetof(AVServerMessageBody, argument) == 4);
static_assert(offsetof(AVServerMessageBody, args) == 24);
static_assert(offsetof(AVServerMessageBody, args) + 4 * AVSRV_IF_ARG_OSD_INDEX == 36);
static_assert(offsetof(AVServerMessageBody, osdConfig) == 648);
static_assert(offsetof(AVServerMessage, body) == sizeof(long));
/* The camera's message: a 32-bit type and the body. */
static_assert(4 + sizeof(AVServerMessageBody) == 2104);
static_assert(sizeof(long) != 4 || sizeof(AVServerMessage) == 2104);
static_assert(sizeof(long) != 4 || offsetof(AVServerMessage, body.osdConfig) == 652);
#endif
ORVEX_API_END
#endif
