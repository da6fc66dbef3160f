/* System V semaphore wrappers. */
#ifndef ORVEX_SEMAPHORETOOL_H
#define ORVEX_SEMAPHORETOOL_H
#include <sys/ipc.h> /* key_t, also in strict ISO C modes */
#include <sys/types.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

int OpenSem(key_t key, int count);
int CreateSem(key_t key, int count);
int SetSemVal(int id, int semnum, int value);
int P_Sem(int id, int semnum);
int P_Sem_wait(int id, int semnum, int timeout_ms);
int P_Sem_nw(int id, int semnum);
int V_Sem(int id, int semnum);
int RemoveSem(int id);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
