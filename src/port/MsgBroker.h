// Board port: the chip maker's message broker, which delivers one command
// message to a media daemon listening on a named FIFO. On the camera it is the
// vendor library; the host backend writes every message as one frame so that
// stand-ins, tools and tests can read what was sent:
//
//   u32 rest      number of bytes that follow this word
//   u32 hostSize  envelope word 1 (host name length with its NUL)
//   u32 cmdSize   envelope word 3 (command name length with its NUL)
//   u32 dataSize  envelope word 5
//   u32 flag      envelope word 7 (always 1)
//   hostSize bytes of host name, cmdSize bytes of command name, dataSize bytes
//
// All integers are unsigned 32-bit little-endian; the frame is written with a
// single write() on a FIFO opened without blocking, so with no reader the send
// fails at once.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// The envelope handed to the broker: seven 32-bit words on the camera.
typedef struct MsgBrokerEnvelope {
  uint32_t hostNameSize;  // with the NUL
  char* hostName;
  uint32_t commandSize;  // with the NUL
  char* command;
  uint32_t dataSize;  // 0 for commands without data
  void* data;         // null when dataSize is 0
  uint32_t flag;      // always 1
} MsgBrokerEnvelope;

// 0 when the message was handed over, -1 otherwise.
int MsgBroker_SendMsg(const char* fifoPath, MsgBrokerEnvelope* envelope);
}

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(MsgBrokerEnvelope) == 28);
static_assert(offsetof(MsgBrokerEnvelope, hostName) == 4);
static_assert(offsetof(MsgBrokerEnvelope, commandSize) == 8);
static_assert(offsetof(MsgBrokerEnvelope, command) == 12);
static_assert(offsetof(MsgBrokerEnvelope, dataSize) == 16);
static_assert(offsetof(MsgBrokerEnvelope, data) == 20);
static_assert(offsetof(MsgBrokerEnvelope, flag) == 24);
#endif

namespace orvex::port {

// The host framing: header words in the order they are written.
struct MsgFrameHeader {
  uint32_t rest;
  uint32_t hostNameSize;
  uint32_t commandSize;
  uint32_t dataSize;
  uint32_t flag;
};
static_assert(sizeof(MsgFrameHeader) == 20);
static_assert(offsetof(MsgFrameHeader, hostNameSize) == 4);
static_assert(offsetof(MsgFrameHeader, commandSize) == 8);
static_assert(offsetof(MsgFrameHeader, dataSize) == 12);
static_assert(offsetof(MsgFrameHeader, flag) == 16);

}  // namespace orvex::port
