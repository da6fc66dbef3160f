/* The command-line tokenizer of the device command send path: splits a
 * command line into argc/argv (at most 50 tokens of at most 63 characters;
 * quotes group, a backslash escapes). Its state is per process and is used
 * under the send semaphore. */
#ifndef ORVEX_ORVEXINTERFACECOMPLIB_H
#define ORVEX_ORVEXINTERFACECOMPLIB_H
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

void argv_init(void);
void argv_token_addch(char c);
void argv_token_finish(void);
void argv_tokenize(const char* line);

#ifdef __cplusplus
}
#endif
ORVEX_API_END
#endif
