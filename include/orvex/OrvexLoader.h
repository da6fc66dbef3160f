/* The loader's boot sequence: registers the task OrvexLoader, creates
 * ControlCenterReadySem (taken), builds the configuration database, imports
 * the stored configuration, attaches and detaches the reader side, and
 * unregisters. 1 after a normal run; -1 when registration, creation of the
 * ready semaphore or unregistration failed. */
#ifndef ORVEX_ORVEXLOADER_H
#define ORVEX_ORVEXLOADER_H
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

int OrvexLoader_Main(void);

/* Whether the camera is already booted: the current-value segment
 * SHM_SYSTEM_CONFIG is known to the registry and attached by at least one
 * process (a booted camera's ControlCenter and clients; a boot builds it
 * anew and, run again, would discard every change not yet saved). Returns
 * the number of processes attached (> 0: booted), 0 when not booted, -1 when
 * the registry cannot be reached. */
int OrvexLoader_CameraBooted(void);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
