// Feeds arbitrary command lines and argument vectors to asc_host.
#include "SenderFuzz.h"
#include "orvex/StreamerLib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return orvex::fuzz::RunSender(asc_host, data, size);
}
