// The exported default-naming operations of the media modules. Each picks
// its module's row of the naming table (DefaultNames.cpp).
#include "media/DefaultNames.h"
#include "orvex/AnalyticsLib.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/CamTamperLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/ImageTuningLib.h"
#include "orvex/MetadataLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/PrivacyMaskLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/SeqSnapshotEventLib.h"
#include "orvex/VideoEncoderLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/VideoSourceLib.h"

using orvex::media::CheckId;
using orvex::media::DefaultName;
using orvex::media::NameKind;
using orvex::media::NamingModule;

extern "C" {

// Each wrapper below passes its own `__func__`, so the log line for a bad id names the exported
// symbol the caller used, not the shared helper. The SeqSnapshotEvent row offers a section name
// and a display name here, but no token getter.
int SeqSnapshotLib_CheckId(int id) { return CheckId(NamingModule::SeqSnapshotEvent, __func__, id); }
// Per the header's pattern, the section name is built from the 1-based id. A too-small buffer
// still yields the success code with a truncated, terminated name, so the result cannot reveal
// truncation.
int SeqSnapshotLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::SeqSnapshotEvent, __func__, NameKind::Section, id, buffer, size);
}
int SeqSnapshotLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::SeqSnapshotEvent, __func__, NameKind::Name, id, buffer, size);
}

// The VideoSource row is exposed for section and token names only, with no display-name getter.
int VideoSourceLib_CheckId(int id) { return CheckId(NamingModule::VideoSource, __func__, id); }
int VideoSourceLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoSource, __func__, NameKind::Section, id, buffer, size);
}
int VideoSourceLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoSource, __func__, NameKind::Token, id, buffer, size);
}

// VideoSourceCfg is exposed for all three kinds: section, token and display name.
int VideoSourceCfgLib_CheckId(int id) { return CheckId(NamingModule::VideoSourceCfg, __func__, id); }
int VideoSourceCfgLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoSourceCfg, __func__, NameKind::Section, id, buffer, size);
}
int VideoSourceCfgLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoSourceCfg, __func__, NameKind::Token, id, buffer, size);
}
int VideoSourceCfgLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoSourceCfg, __func__, NameKind::Name, id, buffer, size);
}

// CamTamper has only a section-name getter, so callers have no default token or display name from
// this table.
int CameraTamperLib_CheckId(int id) { return CheckId(NamingModule::CamTamper, __func__, id); }
int CameraTamperLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::CamTamper, __func__, NameKind::Section, id, buffer, size);
}

// Profiles exposes all three kinds, each checked against the same Profiles id range as
// ProfileLib_CheckId.
int ProfileLib_CheckId(int id) { return CheckId(NamingModule::Profiles, __func__, id); }
int ProfileLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Profiles, __func__, NameKind::Section, id, buffer, size);
}
int ProfileLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Profiles, __func__, NameKind::Token, id, buffer, size);
}
int ProfileLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Profiles, __func__, NameKind::Name, id, buffer, size);
}

// For example, by the header's pattern, VideoEncoderLib_GetDefaultSectionNameById(1, buf, 8) fits
// only 7 characters of the section name plus the terminator into buf, and still returns the
// VideoEncoder success code.
int VideoEncoderLib_CheckId(int id) { return CheckId(NamingModule::VideoEncoder, __func__, id); }
int VideoEncoderLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoEncoder, __func__, NameKind::Section, id, buffer, size);
}
int VideoEncoderLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoEncoder, __func__, NameKind::Token, id, buffer, size);
}
int VideoEncoderLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::VideoEncoder, __func__, NameKind::Name, id, buffer, size);
}

// AudioSource, like VideoSource, has section and token getters but no display-name getter.
int AudioSourceLib_CheckId(int id) { return CheckId(NamingModule::AudioSource, __func__, id); }
int AudioSourceLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioSource, __func__, NameKind::Section, id, buffer, size);
}
int AudioSourceLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioSource, __func__, NameKind::Token, id, buffer, size);
}

// AudioSourceCfg exposes all three kinds.
int AudioSourceCfgLib_CheckId(int id) { return CheckId(NamingModule::AudioSourceCfg, __func__, id); }
int AudioSourceCfgLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioSourceCfg, __func__, NameKind::Section, id, buffer, size);
}
int AudioSourceCfgLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioSourceCfg, __func__, NameKind::Token, id, buffer, size);
}
int AudioSourceCfgLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioSourceCfg, __func__, NameKind::Name, id, buffer, size);
}

// AudioEncoder exposes all three kinds.
int AudioEncoderLib_CheckId(int id) { return CheckId(NamingModule::AudioEncoder, __func__, id); }
int AudioEncoderLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioEncoder, __func__, NameKind::Section, id, buffer, size);
}
int AudioEncoderLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioEncoder, __func__, NameKind::Token, id, buffer, size);
}
int AudioEncoderLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::AudioEncoder, __func__, NameKind::Name, id, buffer, size);
}

// Metadata exposes all three kinds.
int MetadataLib_CheckId(int id) { return CheckId(NamingModule::Metadata, __func__, id); }
int MetadataLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Metadata, __func__, NameKind::Section, id, buffer, size);
}
int MetadataLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Metadata, __func__, NameKind::Token, id, buffer, size);
}
int MetadataLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Metadata, __func__, NameKind::Name, id, buffer, size);
}

// Analytics exposes all three kinds.
int AnalyticsLib_CheckId(int id) { return CheckId(NamingModule::Analytics, __func__, id); }
int AnalyticsLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Analytics, __func__, NameKind::Section, id, buffer, size);
}
int AnalyticsLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Analytics, __func__, NameKind::Token, id, buffer, size);
}
int AnalyticsLib_GetDefaultNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::Analytics, __func__, NameKind::Name, id, buffer, size);
}

// The check's exported symbol is spelled "PrealarmLib" while the section getter is "PreAlarmLib".
// Both select the PreAlarm row, and callers must link each name exactly as spelled.
int PrealarmLib_CheckId(int id) { return CheckId(NamingModule::PreAlarm, __func__, id); }
int PreAlarmLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::PreAlarm, __func__, NameKind::Section, id, buffer, size);
}

// Only the section name comes from the MotionDetect row. Window tokens are handled separately
// below.
int MotionDetectionLib_CheckId(int id) { return CheckId(NamingModule::MotionDetect, __func__, id); }
int MotionDetectionLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::MotionDetect, __func__, NameKind::Section, id, buffer, size);
}
// MotionWindowToken does not pass through the MotionDetect id row. Per the header, the token is
// just the window number in decimal, e.g. window 3 gives "3", and 1 is returned for a bad number
// or parameter.
int MotionDetectionLib_GetDefaultWinTokenName(int config, int window, char* buffer, int size) {
  return orvex::media::MotionWindowToken(__func__, config, window, buffer, size);
}

// The section getter for ImageSetting is named GetConfigDefaultSectionNameById, unlike every other
// module's getter, while the token getter follows the common pattern.
int ImageSettingLib_CheckId(int id) { return CheckId(NamingModule::ImageSetting, __func__, id); }
int ImageSettingLib_GetConfigDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::ImageSetting, __func__, NameKind::Section, id, buffer, size);
}
int ImageSettingLib_GetDefaultTokenNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::ImageSetting, __func__, NameKind::Token, id, buffer, size);
}

// PrivacyMask has only a section-name getter.
int PrivacyMaskLib_CheckId(int id) { return CheckId(NamingModule::PrivacyMask, __func__, id); }
int PrivacyMaskLib_GetDefaultSectionNameById(int id, char* buffer, int size) {
  return DefaultName(NamingModule::PrivacyMask, __func__, NameKind::Section, id, buffer, size);
}

// ImageTuning is addressed by channel and section type rather than by one id. Type 0 selects the
// scene-selection section and type 1 the scene-values section. Any other type returns 4, and a bad
// channel or parameter returns 1.
int ImageTuningLib_GetDefaultSectionNameById(int channel, int sectionType, char* buffer, int size) {
  return orvex::media::ImageTuningSectionName(__func__, channel, sectionType, buffer, size);
}

}  // extern "C"
