// Internals of the configuration save, shared with orvexcfg (export), tests
// and benchmarks.
#pragma once

#include <string>

namespace orvex::config {

// Where a save writes; the camera's paths by default.
struct SavePaths {
  const char* mainFile;
  const char* backupFile;
  const char* marker;
};
const SavePaths& CameraSavePaths();

// What BuildConfigText puts in the text.
struct TextOptions {
  bool changedOnly = true;   // only values that differ from the default
  bool maskSecrets = false;  // secrets as a comment line ";name=***"
  bool checkValues = true;   // refuse values that fail their item's check
  // A refused value leaves its item out of the text (logged by name) instead
  // of failing the whole text.
  bool leaveOutRefused = false;
};

// The current configuration as INI text, checked: every value passes its
// item's check (unless !checkValues) and the text parses back to the same
// values. Returns 0, or the
// error of the first refused item, whose "section.item" goes to `refused`.
// With leaveOutRefused: the number of items left out (0 or more; their names,
// separated by blanks, in `refused`), or -1 when the text cannot be built.
int BuildConfigText(const TextOptions& options, std::string& text, std::string& refused);

// Writes `text` to the three files in the crash-safe order: the copies with
// mode kCopyMode (they hold every password), the marker (a path) 0644. 0 or -1.
int WriteConfigFiles(const SavePaths& paths, const std::string& text);
constexpr unsigned kCopyMode = 0600;

// How long a save waits for the savers' lock (and ShmFunc_saveConfigFile(0)
// for the configuration lock) unless its caller says otherwise.
inline constexpr int kSaveLockTimeoutMs = 3000;

// Build (items whose values fail their checks left out), add the integrity
// line, and write, serialised against other savers by a lock of the root-only
// lock folder, waited for at most `lockTimeoutMs` (< 0 without limit). The
// number of items left out (0: all saved), or -1 (also when the lock was not
// obtained).
int SaveConfigTo(const SavePaths& paths, int lockTimeoutMs = kSaveLockTimeoutMs);

// ShmFunc_saveConfigFile with the savers' lock waited for at most
// `lockTimeoutMs` (< 0 without limit).
int SaveConfigFile(int alreadyLocked, int lockTimeoutMs);

// Writes one file crash-safe: temporary file beside it, created with `mode`
// (and set to it before any content goes in), sync, rename, sync of the
// directory. Nothing is written when the file already holds `data` with that
// mode (0).
int WriteFileDurably(const char* path, const std::string& data, unsigned mode = 0644);

// Test hook: called after each step of a durable write with a running step
// number (from 1 per save) and the step's name. A test ends the process there
// to cut the save short. Null (the default) in the product.
using SaveStepHook = void (*)(int step, const char* what);
void SetSaveStepHook(SaveStepHook hook);

}  // namespace orvex::config
