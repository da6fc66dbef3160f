// Feeds arbitrary command lines and argument vectors to Streamer_Msg_Sender.
#include "SenderFuzz.h"
#include "orvex/StreamerLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return orvex::fuzz::RunSender(Streamer_Msg_Sender, data, size);
}
