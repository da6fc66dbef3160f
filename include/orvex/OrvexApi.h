/* Marks what liborvex exports: the library is built with hidden visibility,
 * and every public header wraps its declarations in ORVEX_API_BEGIN and
 * ORVEX_API_END, so that exactly the declarations of include/orvex/ are
 * visible to other processes. ORVEX_API marks a single declaration. */
#ifndef ORVEX_ORVEXAPI_H
#define ORVEX_ORVEXAPI_H

#if defined(__GNUC__)
#define ORVEX_API __attribute__((visibility("default")))
#define ORVEX_API_BEGIN _Pragma("GCC visibility push(default)")
#define ORVEX_API_END _Pragma("GCC visibility pop")
#else
#define ORVEX_API
#define ORVEX_API_BEGIN
#define ORVEX_API_END
#endif

#endif
