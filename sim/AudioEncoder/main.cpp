// Stand-in for the camera's audio encoder: the reading side of the audio
// command FIFO "/tmp/aenc/c0/command.fifo". It receives the frames of
// Audio_Msg_Sender and records one line per message in
// /tmp/simcam/AudioEncoder.messages (format in sim/common/FifoStandIn.h).
//
//   AudioEncoder [--ready-file PATH] [--fifo PATH] [--messages PATH] [--frames PATH]
//
// Each frame is also kept as received in /tmp/simcam/AudioEncoder.frames.
#include <cstddef>

#include "../common/FifoStandIn.h"
#include "orvex/StreamerLib.h"

namespace {

using orvex::sim::FieldDesc;
using orvex::sim::MessageDesc;
using K = orvex::sim::FieldKind;

#define I(f) FieldDesc{#f, K::Int, offsetof(AencParam, f)}

std::vector<MessageDesc> KnownMessages() {
  std::vector<MessageDesc> known = {
      {"ConfigChange",
       sizeof(AencParam),
       {I(Enable), I(SampleRate), I(CodecType), I(Bitrate), I(CompressionMode), I(ADTS), I(AACStereoMode),
        I(InputType), I(Volume), I(AoT)}},
  };
  for (const char* w : {"Volume", "InputType", "PrintDbgMsg", "PrintParam", "SavePCM", "SaveEnc"})
    known.push_back({w, 0, {}});
  return known;
}

}  // namespace

int main(int argc, char** argv) {
  return orvex::sim::RunFifoStandIn(argc, argv, "AudioEncoder", "/tmp/aenc/c0/command.fifo",
                                    "/tmp/simcam/AudioEncoder.messages",
                                    "/tmp/simcam/AudioEncoder.frames", KnownMessages());
}
