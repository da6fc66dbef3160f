// The auto-scene / exposure / white balance settings tool's options, named by
// what they set. The letters live in the tool's option table only; the
// composers write their command lines with these, so a letter changed there
// changes every composed line with it.
#pragma once
#include <cstdint>

namespace orvex::devif {

enum class AscOpt : uint8_t {
  SceneOption,         // the auto-scene library, and its option number
  ExposureOption,      // the auto-exposure library, and its option number
  WhiteBalanceOption,  // the auto white balance library, and its option number
  Index,               // the record's index
  Get,                 // read the option
  Set,                 // set the option to the values that follow
};

// The option's letter.
char Letter(AscOpt option);

}  // namespace orvex::devif
