// Default names of the media modules' sections, tokens and names.
//
// Every media accessor module names its sections ("videoencoder01"), its
// default tokens ("videoEnc01") and its default display names
// ("VideoEncoder01") from the 1-based id, checks the id against its range and
// answers with its own status codes and messages. The modules differ only in
// data, so they are one table (DefaultNames.cpp) and one piece of code; the
// exported `<prefix>GetDefault...` functions only pick their row.
#pragma once

namespace orvex::media {

enum class NamingModule {
  SeqSnapshotEvent,
  VideoSource,
  VideoSourceCfg,
  CamTamper,
  Profiles,
  VideoEncoder,
  AudioSource,
  AudioSourceCfg,
  AudioEncoder,
  Metadata,
  Analytics,
  PreAlarm,
  MotionDetect,
  ImageTuning,
  ImageSetting,
  PrivacyMask,
};

enum class NameKind { Section, Token, Name };

// Checks `id` against the module's range: its success code, or its invalid
// code after the module's invalid-id message. `function` is the public
// operation named in the message.
int CheckId(NamingModule module, const char* function, int id);

// Formats the default name of `kind` for `id` into `buffer` (truncated to
// `size` bytes, always terminated). The module's success code, or its
// invalid code for a bad id, a null buffer or a size below 1.
int DefaultName(NamingModule module, const char* function, NameKind kind, int id, char* buffer, int size);

// The image tuning sections of a channel: type 0 "scenewand", type 1
// "imagetuning". 0; 1 for a bad channel or parameter; 4 for another type.
int ImageTuningSectionName(const char* function, int channel, int sectionType, char* buffer, int size);

// The token of motion window `window` of motion configuration `config`: the
// window number in decimal. 0, or 1 for a bad number or parameter.
int MotionWindowToken(const char* function, int config, int window, char* buffer, int size);

}  // namespace orvex::media

namespace orvex::media {

// What the accessors need from a module's naming row.
struct ModuleIdentity {
  const char* module;  // module field of the log lines
  int maxId;
  int success;
  int invalid;
};
ModuleIdentity Identity(NamingModule module);

}  // namespace orvex::media
