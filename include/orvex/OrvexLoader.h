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

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
