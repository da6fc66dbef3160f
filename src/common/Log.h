// The system's log line formats. Every line starts with a prefix naming the
// source module, the function and the line:
//   errors       "[module|function|line|Error]text"
//   information  "[module|function|line]text"
//   debug        "[DBG|module|function|line]text"
// A source file defines ORVEX_MODULE (its module name) before including this.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace orvex {

// Formats and writes one log text to `stream` in a single write, so that lines
// of concurrent processes do not interleave.
void LogWrite(FILE* stream, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void LogWriteV(FILE* stream, const char* fmt, va_list ap);

}  // namespace orvex

#define ORVEX_LOG_ERR(fmt, ...) \
  ::orvex::LogWrite(stderr, "[%s|%s|%d|Error]" fmt, ORVEX_MODULE, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_LOG_INFO(fmt, ...) \
  ::orvex::LogWrite(stderr, "[%s|%s|%d]" fmt, ORVEX_MODULE, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_LOG_DBG(fmt, ...) \
  ::orvex::LogWrite(stderr, "[DBG|%s|%s|%d]" fmt, ORVEX_MODULE, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
// Same prefixes, with the function field given explicitly (some lines name
// the public operation rather than the helper that writes them).
#define ORVEX_LOG_ERR_AT(func, fmt, ...) \
  ::orvex::LogWrite(stderr, "[%s|%s|%d|Error]" fmt, ORVEX_MODULE, func, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define ORVEX_LOG_INFO_AT(func, fmt, ...) \
  ::orvex::LogWrite(stderr, "[%s|%s|%d]" fmt, ORVEX_MODULE, func, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
// Information lines that go to standard output.
#define ORVEX_OUT_INFO(fmt, ...) \
  ::orvex::LogWrite(stdout, "[%s|%s|%d]" fmt, ORVEX_MODULE, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
