// The audio encoder command tool's options, named by what they set. The
// letters and long names live in the tool's option table only; the composers
// write their command lines with these, so a letter changed there changes
// every composed line with it.
#pragma once
#include <cstdint>

namespace orvex::devif {

enum class AudioOpt : uint8_t {
  Enable,           // start (1) or stop (0) the encoder
  ConfigChange,     // apply the encoder parameters given on the line
  SampleRate,       // Hz
  CodecType,        // 0 AAC4, 1 G711, 2 G726
  Bitrate,          // bit/s
  CompressionMode,  // 0 u-law, 1 A-law
  Adts,             // 0 raw, 1 ADTS, 2 ADIF
  StereoMode,       // AAC: 0 stereo, 1 joint stereo, 3 mono
  InputType,        // in the parameters: 0 microphone, 1 line in
  Aot,              // 0 LC, 1 ELD
  Volume,           // in the parameters
  Help,
  ForceIntra,       // long options from here on: each sends its own message
  InputTypeNow,
  VolumeNow,
  DebugMessages,
  PrintParam,
  SavePcm,
  SaveEncoded,
};

// The option's letter; 0 for an option that has a long name only.
char Letter(AudioOpt option);
// The option's long name (without the dashes); null for a short option.
const char* LongName(AudioOpt option);

}  // namespace orvex::devif
