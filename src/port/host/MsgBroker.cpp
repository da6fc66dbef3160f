// Host message broker: one frame per message on the FIFO (layout in
// port/MsgBroker.h), written with one write() so that concurrent senders never
// interleave (frames stay far below PIPE_BUF).
#include "port/MsgBroker.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace {

void PutWord(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A reader that goes away between open and write would raise SIGPIPE, which
// ends the process by default: block it around the write and drop the signal
// if this write raised it.
ssize_t WriteWithoutSigpipe(int fd, const void* buf, size_t n) {
  sigset_t pipe_only, old;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t w = write(fd, buf, n);
  const int err = errno;
  if (w < 0 && err == EPIPE && !was_pending) {
    const timespec zero{};
    while (sigtimedwait(&pipe_only, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = err;
  return w;
}

}  // namespace

extern "C" int MsgBroker_SendMsg(const char* fifoPath, MsgBrokerEnvelope* envelope) {
  if (fifoPath == nullptr || envelope == nullptr) return -1;
  if (envelope->hostNameSize > 0 && envelope->hostName == nullptr) return -1;
  if (envelope->commandSize > 0 && envelope->command == nullptr) return -1;
  if (envelope->dataSize > 0 && envelope->data == nullptr) return -1;
  const uint32_t rest = 16 + envelope->hostNameSize + envelope->commandSize + envelope->dataSize;
  std::vector<uint8_t> frame;
  frame.reserve(4 + rest);
  PutWord(frame, rest);
  PutWord(frame, envelope->hostNameSize);
  PutWord(frame, envelope->commandSize);
  PutWord(frame, envelope->dataSize);
  PutWord(frame, envelope->flag);
  const auto append = [&frame](const void* p, uint32_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    if (n > 0) frame.insert(frame.end(), b, b + n);
  };
  append(envelope->hostName, envelope->hostNameSize);
  append(envelope->command, envelope->commandSize);
  append(envelope->data, envelope->dataSize);

  const int fd = open(fifoPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const ssize_t w = WriteWithoutSigpipe(fd, frame.data(), frame.size());
  close(fd);
  return w == static_cast<ssize_t>(frame.size()) ? 0 : -1;
}
