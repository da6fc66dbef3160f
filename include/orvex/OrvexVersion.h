/* The version of this release of liborvex, its headers and its programs.
 * This header is where the version is kept: the build reads it for the
 * library's version and every program's --version prints it.
 *
 * ORVEX_VERSION_NUMBER orders releases (major * 10000 + minor * 100 + patch),
 * so that a client can test the headers it is compiled against:
 *   #if ORVEX_VERSION_NUMBER >= 10100
 * Orvex_Version() gives the version of the library that is loaded at run
 * time, which may be newer than the headers a client was built with.
 * Every program of the system answers --version with one line,
 * "NAME (orvex) MAJOR.MINOR.PATCH". */
#ifndef ORVEX_ORVEXVERSION_H
#define ORVEX_ORVEXVERSION_H
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

#define ORVEX_VERSION_MAJOR 1
#define ORVEX_VERSION_MINOR 1
#define ORVEX_VERSION_PATCH 0
#define ORVEX_VERSION_STRING "1.1.0"
#define ORVEX_VERSION_NUMBER (ORVEX_VERSION_MAJOR * 10000 + ORVEX_VERSION_MINOR * 100 + ORVEX_VERSION_PATCH)

/* The loaded library's version as "MAJOR.MINOR.PATCH" (a static string). */
const char* Orvex_Version(void);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
