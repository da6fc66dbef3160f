// The configuration-change entries of the system log, as the access
// interface posts them when a batch is handed over. Posting belongs to the
// system log (src/platform), which sits above the configuration: it installs
// its poster here when its module is loaded, and the interface calls it
// through this hook.
#pragma once

namespace orvex::config {

// Posts one entry: the origin's name and detail (null: none) and the text.
using ChangeLogPoster = void (*)(const char* originName, const char* originDetail, const char* text);

// Installs the poster (null removes it).
void SetChangeLogPoster(ChangeLogPoster poster);

// Posts through the installed poster; nothing without one.
void PostChangeLog(const char* originName, const char* originDetail, const char* text);

}  // namespace orvex::config
