/*
 * Hands each message either to an installed sink, passing its context, or to the broker as an
 * envelope whose host and command sizes count their NUL terminators. The FIFO name only chooses
 * which banner is printed first.
 */
#include "devif/MessageOut.h"

#include <cstdio>
#include <cstring>

#include "port/MsgBroker.h"

namespace orvex::devif {

namespace {
MessageSink g_sink = nullptr;
void* g_sink_context = nullptr;
}  // namespace

void SetMessageSink(MessageSink sink, void* context) {
  g_sink = sink;
  g_sink_context = context;
}

int SendMessage(const char* fifo, const char* host, const char* command, const void* data, uint32_t size) {
  const bool audio = strcmp(fifo, kAudioFifo) == 0;
  fputs(audio ? "[aenc_send_msg]\n" : "[send_msg]\n", stdout);
  // A zero size always travels with a null data pointer, to the sink and to the broker alike.
  if (size == 0) data = nullptr;
  if (g_sink != nullptr) {
    g_sink(g_sink_context, fifo, host, command, data, size);
    return 0;
  }
  MsgBrokerEnvelope env{};
  env.hostNameSize = static_cast<uint32_t>(strlen(host) + 1);
  env.hostName = const_cast<char*>(host);
  env.commandSize = static_cast<uint32_t>(strlen(command) + 1);
  env.command = const_cast<char*>(command);
  env.dataSize = size;
  env.data = const_cast<void*>(data);
  env.flag = 1;
  // Flushes the banner before the broker call.
  fflush(stdout);
  return MsgBroker_SendMsg(fifo, &env);
}

}  // namespace orvex::devif
