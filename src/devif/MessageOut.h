// Delivery of the senders' messages to the media daemons' FIFOs through the
// message broker, with a replaceable sink for tests and benchmarks that want
// the messages without a FIFO.
#pragma once
#include <cstdint>

namespace orvex::devif {

inline constexpr const char* kVideoFifo = "/tmp/venc/c0/command.fifo";
inline constexpr const char* kAudioFifo = "/tmp/aenc/c0/command.fifo";

// Receives every message instead of the broker while installed.
using MessageSink = void (*)(void* context, const char* fifo, const char* host, const char* command,
                             const void* data, uint32_t size);
void SetMessageSink(MessageSink sink, void* context);

// Writes "[send_msg]" (video FIFO) or "[aenc_send_msg]" (audio FIFO) to
// standard output and hands the message to the broker (or the sink). The
// broker's result is returned; the senders ignore it.
int SendMessage(const char* fifo, const char* host, const char* command, const void* data, uint32_t size);

}  // namespace orvex::devif
