// The corridor mode that the image-tuning composer needs from the video
// source configuration. The media accessors (src/media), above the device
// interfaces, install the reader when their module loads; the composer asks
// through this hook and reads 0 (no corridor) without a reader.
#pragma once

namespace orvex::devif {

// The corridor mode of `channel`'s video source configuration; `function`
// names the caller in error lines.
using CorridorModeReader = int (*)(const char* function, int channel);

void SetCorridorModeReader(CorridorModeReader reader);

int CorridorMode(const char* function, int channel);

}  // namespace orvex::devif
