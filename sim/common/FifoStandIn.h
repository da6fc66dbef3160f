// What the media daemons' stand-ins share: the command FIFO, the framing of
// the host message broker, and one record line per message received.
//
// A frame is: a word holding the number of bytes that follow; the host name
// length (with its NUL), the command name length (with its NUL), the data
// size, a flag word; then the host name, the command name and the data. All
// words are unsigned 32-bit little-endian.
//
// A record line is
//   host=HOST command=COMMAND size=N FIELDS
// where FIELDS decodes the data field by field when the command is known
// ("name=value", arrays as "name=[a b c]", texts as "name=[text]"), and is
// "data=HEX" otherwise (nothing for an empty message). A frame whose lengths
// do not add up is recorded as "bad frame size=N" and skipped (one claiming
// more than 1 MiB also drops what was read with it). Every frame is
// also appended as it came, byte for byte, to the frames file.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "StandIn.h"

namespace orvex::sim {

enum class FieldKind : uint8_t { Int, Float, Text, Int8 };

// One field of a record: `count` > 1 makes an array (Text: its byte size).
struct FieldDesc {
  const char* name;
  FieldKind kind;
  uint32_t offset;
  uint32_t count = 1;
};

// One known message: its command name, the record size it must have (0: any
// multiple of four, decoded as words) and its fields.
struct MessageDesc {
  const char* command;
  uint32_t size;
  std::vector<FieldDesc> fields;
};

inline uint32_t LeWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline std::string Hex(const uint8_t* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

inline std::string FormatFloat(float f) {
  char buf[48];
  if (f == 3.40282347e+38F)
    snprintf(buf, sizeof buf, "FLT_MAX");
  else
    snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
  return buf;
}

inline std::string FormatField(const FieldDesc& f, const uint8_t* data) {
  const uint8_t* p = data + f.offset;
  std::string s = f.name;
  s += '=';
  if (f.kind == FieldKind::Text) {
    s += '[';
    s.append(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), f.count));
    return s + ']';
  }
  const uint32_t step = f.kind == FieldKind::Int8 ? 1 : 4;
  if (f.count > 1) s += '[';
  for (uint32_t i = 0; i < f.count; ++i) {
    if (i > 0) s += ' ';
    const uint8_t* q = p + i * step;
    if (f.kind == FieldKind::Int8) {
      s += std::to_string(static_cast<int8_t>(*q));
    } else if (f.kind == FieldKind::Float) {
      const uint32_t w = LeWord(q);
      float v;
      memcpy(&v, &w, 4);
      s += FormatFloat(v);
    } else {
      s += std::to_string(static_cast<int32_t>(LeWord(q)));
    }
  }
  if (f.count > 1) s += ']';
  return s;
}

// The record line of one message (without the newline).
inline std::string DescribeMessage(const std::vector<MessageDesc>& known, const std::string& host,
                                   const std::string& command, const uint8_t* data, uint32_t size) {
  std::string line = "host=" + host + " command=" + command + " size=" + std::to_string(size);
  if (size == 0) return line;
  for (const auto& m : known) {
    if (command != m.command) continue;
    if (m.size == 0 && size % 4 == 0) {
      line += " values=";
      line += FormatField({"", FieldKind::Int, 0, size / 4}, data).substr(1);
      return line;
    }
    if (m.size != size) break;
    for (const auto& f : m.fields) line += " " + FormatField(f, data);
    return line;
  }
  return line + " data=" + Hex(data, size);
}

// Creates the FIFO at `path` (replacing anything else there) and opens it for
// reading and writing, so that reads block instead of ending when the last
// writer closes. -1 on failure.
inline int OpenCommandFifo(const char* path) {
  struct stat st {};
  if (lstat(path, &st) == 0 && !S_ISFIFO(st.st_mode)) unlink(path);
  if (mkfifo(path, 0666) != 0 && errno != EEXIST) return -1;
  chmod(path, 0666);
  return open(path, O_RDWR | O_CLOEXEC);
}

// Frames are far smaller (the broker writes each in one write()).
inline constexpr uint32_t kMaxFrame = 1u << 20;

// Reads frames from `fd` until stopped and appends one line per message to
// `messages`. Returns 0 when stopped, 1 on a read error.
inline int ServeFrames(int fd, const char* messages, const char* frames, const std::vector<MessageDesc>& known) {
  std::vector<uint8_t> buf;
  uint8_t chunk[65536];
  while (!g_stop) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    buf.insert(buf.end(), chunk, chunk + n);
    size_t used = 0;
    while (buf.size() - used >= 4) {
      const uint8_t* f = buf.data() + used;
      const uint32_t rest = LeWord(f);
      if (rest > kMaxFrame) {
        // Not a frame of the broker's: nothing after it can be trusted.
        if (FILE* out = fopen(messages, "a")) {
          fprintf(out, "bad frame size=%u\n", rest);
          fclose(out);
        }
        used = buf.size();
        break;
      }
      if (buf.size() - used - 4 < rest) break;
      std::string line;
      const uint32_t hostSize = rest >= 16 ? LeWord(f + 4) : 0;
      const uint32_t commandSize = rest >= 16 ? LeWord(f + 8) : 0;
      const uint32_t dataSize = rest >= 16 ? LeWord(f + 12) : 0;
      const uint64_t total = 16ull + hostSize + commandSize + dataSize;
      if (rest < 16 || total != rest || hostSize == 0 || commandSize == 0) {
        line = "bad frame size=" + std::to_string(rest);
      } else {
        const char* host = reinterpret_cast<const char*>(f + 20);
        const char* command = host + hostSize;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(command + commandSize);
        line = DescribeMessage(known, std::string(host, strnlen(host, hostSize)),
                               std::string(command, strnlen(command, commandSize)), data, dataSize);
      }
      if (FILE* raw = fopen(frames, "ab")) {
        fwrite(f, 1, 4 + static_cast<size_t>(rest), raw);
        fclose(raw);
      }
      used += 4 + rest;
      if (FILE* out = fopen(messages, "a")) {
        fprintf(out, "%s\n", line.c_str());
        fclose(out);
      }
    }
    buf.erase(buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(used));
  }
  return 0;
}

// The whole stand-in: options, FIFO, ready file, serving.
inline int RunFifoStandIn(int argc, char** argv, const char* name, const char* defaultFifo,
                          const char* defaultMessages, const char* defaultFrames,
                          const std::vector<MessageDesc>& known) {
  const char* ready_file = nullptr;
  const char* frames = defaultFrames;
  const char* fifo = defaultFifo;
  const char* messages = defaultMessages;
  if (!ParsePathOptions(argc, argv, {{"--ready-file", &ready_file}, {"--fifo", &fifo}, {"--messages", &messages}, {"--frames", &frames}})) {
    fprintf(stderr, "usage: %s [--ready-file PATH] [--fifo PATH] [--messages PATH] [--frames PATH]\n", name);
    return 2;
  }
  InstallStopHandlers();
  const int fd = OpenCommandFifo(fifo);
  if (fd < 0) {
    fprintf(stderr, "%s: cannot create or open %s: %s\n", name, fifo, strerror(errno));
    return 1;
  }
  for (const char* file : {messages, frames})
    if (FILE* out = fopen(file, "a")) fclose(out);
  MarkReady(ready_file);
  const int rc = ServeFrames(fd, messages, frames, known);
  close(fd);
  unlink(fifo);
  return rc;
}

}  // namespace orvex::sim
