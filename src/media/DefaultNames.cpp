// The media modules' default names: one table row per module and the code
// that checks ids and formats names from it.
#include "media/DefaultNames.h"

#include <unistd.h>

#include <cstdio>
#include <iterator>

#include "common/Log.h"
#include "media/MediaDescriptions.h"

namespace orvex::media {
namespace {

// How a module reports an id outside its range.
enum class IdMessage {
  Index,           // " Invalid index=%d\n"
  IndexBlankLine,  // " Invalid index=%d\n\n"
  Channel,         // " Invalid channel=%d\n"
  PidChannel,      // " PID[%d] Invalid channel=%d\n"
  ConfigIndex,     // " Invalid config index=%d\n"
  PidConfigIndex,  // " PID[%d] Invalid config index=%d\n"
  PidIndex,        // " PID[%d] Invalid index=%d\n"
};

// Each row describes one module: its id range, the formats its names are built from, and the codes
// it returns. Every format receives the id as its one argument, so a fixed format such as
// "prealarm" ignores it.
struct ModuleNames {
  const char* module;   // module field of the log lines
  int maxId;            // ids are 1..maxId
  const char* section;  // "%02d"-style format of the id, or a fixed name
  const char* token;    // null: the module has no default token
  const char* name;     // null: the module has no default name
  int publicTokenFrom;  // ids from here on get "<publicTokenPrefix>%02d"; 0: none
  const char* publicTokenPrefix;
  // Returned by every function here when the module's checks pass, for example 4096 for
  // ProfilesLib and 0 for most others.
  int success;
  // Returned on a bad id or buffer. For most modules this is 1 or -1; for the three with a base it
  // is one above success, for example 12289 for VideoEncoderLib.
  int invalid;
  IdMessage idMessage;
};

// Bases of the success codes of ProfilesLib, VideoEncoderLib and ImageSettingLib. Each of these
// modules returns its base plus one as its invalid code.
constexpr int kProfileBase = 4096;
constexpr int kVideoEncoderBase = 12288;
constexpr int kImageSettingBase = 53248;

// Indexed by NamingModule.
constexpr ModuleNames kModules[] = {
    {"SeqSnapshotEventLib", 1, "seqsnpevnt%02d", nullptr, "Channel %d", 0, nullptr, 0, -1,
     IdMessage::Channel},
    {"VideoSourceLib", 1, "videosource%02d", "capture%02d", nullptr, 0, nullptr, 0, 1, IdMessage::Index},
    {"VideoSourceCfgLib", 1, "videosourcecfg%02d", "videoSrcCfg%02d", "VideoSourceConfig%02d", 0, nullptr, 0,
     1, IdMessage::Index},
    {"CamTamperLib", 1, "ivatamper%02d", nullptr, nullptr, 0, nullptr, 0, 1, IdMessage::PidChannel},
    {"ProfilesLib", 8, "profile%02d", "def-profile%02d", "def-profile%02d", 4, "OrvexProfile", kProfileBase,
     kProfileBase + 1, IdMessage::Index},
    {"VideoEncoderLib", 4, "videoencoder%02d", "videoEnc%02d", "VideoEncoder%02d", 0, nullptr,
     kVideoEncoderBase, kVideoEncoderBase + 1, IdMessage::IndexBlankLine},
    {"AudioSourceLib", 1, "audiosource%02d", "audiosource%02d", nullptr, 0, nullptr, 0, 1, IdMessage::Index},
    {"AudioSourceCfgLib", 1, "audiosourcecfg%02d", "audioSrcCfg%02d", "AudioSrcCfg%02d", 0, nullptr, 0, 1,
     IdMessage::Index},
    {"AudioEncoderLib", 1, "audioencoder%02d", "audioEnc%02d", "AudioEncoder%02d", 0, nullptr, 0, 1,
     IdMessage::Index},
    {"MetadataLib", 1, "metadata%02d", "metadatacfg%02d", "MetadataCfg%02d", 0, nullptr, 0, -1,
     IdMessage::Index},
    {"AnalyticsLib", 1, "analytics%02d", "Analytics%02d", "Analytics%02d", 0, nullptr, 0, 1,
     IdMessage::Index},
    {"PreAlarmLib", 1, "prealarm", nullptr, nullptr, 0, nullptr, 0, -1, IdMessage::Index},
    {"MotionDetectLib", 1, "motiondetect%02d", nullptr, nullptr, 0, nullptr, 0, 1, IdMessage::PidConfigIndex},
    {"ImageTuningLib", 1, nullptr, nullptr, nullptr, 0, nullptr, 0, 1, IdMessage::Channel},
    {"ImageSettingLib", 1, "osdcfg%02d", "OSDConfig%02d", nullptr, 0, nullptr, kImageSettingBase,
     kImageSettingBase + 1, IdMessage::ConfigIndex},
    {"PrivacyMaskLib", 1, "privacymask%02d", nullptr, nullptr, 0, nullptr, 0, 1, IdMessage::Index},
};
// The table must hold exactly one row for each NamingModule value up to PrivacyMask, because Row
// indexes it by the enum's value.
static_assert(std::size(kModules) == static_cast<size_t>(NamingModule::PrivacyMask) + 1);

// Image tuning sections by section type.
constexpr const char* kImageTuningSections[] = {"scenewand", "imagetuning"};
// A code of its own for a section type out of range, distinct from the row's invalid code 1.
constexpr int kImageTuningBadType = 4;

// There is no range check here, so module must be one of the enumerators the table covers.
const ModuleNames& Row(NamingModule module) { return kModules[static_cast<int>(module)]; }

// The caller chooses the message, normally the row's idMessage; MotionWindowToken passes PidIndex
// for a bad window. Only the PID forms add the process id, and each line carries the function name
// the caller passed in.
void ReportBadId(const ModuleNames& m, IdMessage message, const char* function, int id) {
  const char* mod = m.module;
  switch (message) {
    case IdMessage::Index:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid index=%d\n", mod, function, __LINE__, id);
      break;
    case IdMessage::IndexBlankLine:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid index=%d\n\n", mod, function, __LINE__, id);
      break;
    case IdMessage::Channel:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid channel=%d\n", mod, function, __LINE__, id);
      break;
    case IdMessage::PidChannel:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] PID[%d] Invalid channel=%d\n", mod, function, __LINE__,
                      static_cast<int>(getpid()), id);
      break;
    case IdMessage::ConfigIndex:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid config index=%d\n", mod, function, __LINE__, id);
      break;
    case IdMessage::PidConfigIndex:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] PID[%d] Invalid config index=%d\n", mod, function, __LINE__,
                      static_cast<int>(getpid()), id);
      break;
    case IdMessage::PidIndex:
      orvex::LogWrite(stderr, "[%s|%s|%d|Error] PID[%d] Invalid index=%d\n", mod, function, __LINE__,
                      static_cast<int>(getpid()), id);
      break;
  }
}

void ReportBadParameter(const ModuleNames& m, const char* function) {
  orvex::LogWrite(stderr, "[%s|%s|%d|Error] Invalid parameter\n", m.module, function, __LINE__);
}

// A null buffer or a size of 0 or less is refused, so the size_t conversions below never receive a
// negative size.
bool UsableBuffer(const char* buffer, int size) { return buffer != nullptr && size > 0; }

}  // namespace

// Example: ProfilesLib has maxId 8, so id 3 returns 4096, while id 9 logs "Invalid index=9" and
// returns 4097. Most rows have maxId 1, which leaves 1 as their only valid id.
int CheckId(NamingModule module, const char* function, int id) {
  const ModuleNames& m = Row(module);
  if (id < 1 || id > m.maxId) {
    ReportBadId(m, m.idMessage, function, id);
    return m.invalid;
  }
  return m.success;
}

int DefaultName(NamingModule module, const char* function, NameKind kind, int id, char* buffer, int size) {
  const ModuleNames& m = Row(module);
  // CheckId has already logged the bad id, so only the code is returned here.
  if (CheckId(module, function, id) != m.success) return m.invalid;
  if (!UsableBuffer(buffer, size)) {
    ReportBadParameter(m, function);
    return m.invalid;
  }
  const size_t room = static_cast<size_t>(size);
  // snprintf truncates a name that does not fit and terminates it within size.
  switch (kind) {
    case NameKind::Section:
      snprintf(buffer, room, m.section, id);
      break;
    case NameKind::Token:
      // Only ProfilesLib sets publicTokenFrom (4): id 2 gives def-profile02, and id 5 gives
      // OrvexProfile05.
      if (m.publicTokenFrom > 0 && id >= m.publicTokenFrom)
        snprintf(buffer, room, "%s%02d", m.publicTokenPrefix, id);
      else
        snprintf(buffer, room, m.token, id);
      break;
    case NameKind::Name:
      snprintf(buffer, room, m.name, id);
      break;
  }
  return m.success;
}

// The checks run in a fixed order: channel, then section type, then buffer. A bad channel
// therefore returns 1 even when the type is also out of range. Section type 0 gives scenewand and
// 1 gives imagetuning.
int ImageTuningSectionName(const char* function, int channel, int sectionType, char* buffer, int size) {
  const ModuleNames& m = Row(NamingModule::ImageTuning);
  if (CheckId(NamingModule::ImageTuning, function, channel) != m.success) return m.invalid;
  if (sectionType < 0 || sectionType >= static_cast<int>(std::size(kImageTuningSections))) {
    orvex::LogWrite(stderr, "[%s|%s|%d|Error]SectionType Error (SectionType:%d Channel=%d)\n", m.module,
                    function, __LINE__, sectionType, channel);
    return kImageTuningBadType;
  }
  if (!UsableBuffer(buffer, size)) {
    ReportBadParameter(m, function);
    return m.invalid;
  }
  snprintf(buffer, static_cast<size_t>(size), "%s", kImageTuningSections[sectionType]);
  return m.success;
}

// config goes through the MotionDetect row's check, where only 1 is valid. window is checked
// against kMotionWindows and written as a plain decimal, so 3 gives "3".
int MotionWindowToken(const char* function, int config, int window, char* buffer, int size) {
  const ModuleNames& m = Row(NamingModule::MotionDetect);
  if (CheckId(NamingModule::MotionDetect, function, config) != m.success) return m.invalid;
  if (window < 1 || window > kMotionWindows) {
    ReportBadId(m, IdMessage::PidIndex, function, window);
    return m.invalid;
  }
  if (!UsableBuffer(buffer, size)) {
    ReportBadParameter(m, function);
    return m.invalid;
  }
  snprintf(buffer, static_cast<size_t>(size), "%d", window);
  return m.success;
}

}  // namespace orvex::media

namespace orvex::media {

// Hands out the row's module name, id limit and both codes, so callers can test results without
// reading the table.
ModuleIdentity Identity(NamingModule module) {
  const ModuleNames& m = Row(module);
  return {m.module, m.maxId, m.success, m.invalid};
}

}  // namespace orvex::media
