/* System V message queue wrappers. Sizes exclude the leading `long` type word. */
#ifndef ORVEX_MESSAGEQUEUE_H
#define ORVEX_MESSAGEQUEUE_H
#include <sys/ipc.h> /* key_t, also in strict ISO C modes */
#include <sys/types.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

int OpenMSG(key_t key);
int CreateMSG(key_t key);
int TransmitMSGBuffer(int id, void* buffer, int size, int flags);
int ReceiveMSGBuffer(int id, long type, void* buffer, int size, int flags);
int RemoveMSG(int id);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
