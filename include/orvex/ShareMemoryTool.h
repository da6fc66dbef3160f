/* System V shared-memory wrappers. */
#ifndef ORVEX_SHAREMEMORYTOOL_H
#define ORVEX_SHAREMEMORYTOOL_H
#include <sys/ipc.h> /* key_t, also in strict ISO C modes */
#include <sys/types.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

int OpenShm(key_t key, int size);
int CreateShm(key_t key, int size);
void* AttachShm(int id); /* (void*)-1 on failure */
int DetachShm(const void* address);
int RemoveShm(int id);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
