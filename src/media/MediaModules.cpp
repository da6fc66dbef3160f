// The media accessor modules as data: for each module the fields of its
// record, which items fill them and which SetConfig writes, and the
// exported operations that every module shares. Each module takes its
// fields from its description (MediaDescriptions.cpp).
#include "media/MediaModules.h"

#include <cstdio>

#include "media/MediaDescriptions.h"

#include "orvex/SeqSnapshotEventLib.h"
#include "orvex/VideoSourceLib.h"
#include "orvex/VideoSourceCfgLib.h"
#include "orvex/CamTamperLib.h"
#include "orvex/ProfilesLib.h"
#include "orvex/AudioSourceLib.h"
#include "orvex/AudioSourceCfgLib.h"
#include "orvex/AudioEncoderLib.h"
#include "orvex/MetadataLib.h"
#include "orvex/AnalyticsLib.h"
#include "orvex/PreAlarmLib.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/PrivacyMaskLib.h"

namespace orvex::media {

// A function-local static, built from the module's table on the first call and shared by every
// later caller. C++ makes that first construction happen once, even with concurrent callers.
Accessor& SeqSnapshotEventAccessor() {
  static Accessor accessor(kSeqSnapshotEventModule.table);
  return accessor;
}
Accessor& VideoSourceAccessor() {
  // Used by the module's exports below and by the video source token lookups.
  static Accessor accessor(kVideoSourceModule.table);
  return accessor;
}
// Also used by the encoder-to-configuration profile lookup and by VideoSourceCfgCorridorMode. It
// is built on first use, not when the hook is installed at load time.
Accessor& VideoSourceCfgAccessor() {
  static Accessor accessor(kVideoSourceCfgModule.table);
  return accessor;
}
// CameraTamperLib_GetConfigAll reaches this accessor once per channel through
// CameraTamperLib_GetConfigByIndex.
Accessor& CamTamperAccessor() {
  static Accessor accessor(kCamTamperModule.table);
  return accessor;
}
// The profile lookups read cached profile records through this accessor, while ProfileByItem reads
// the shared configuration directly.
Accessor& ProfilesAccessor() {
  static Accessor accessor(kProfilesModule.table);
  return accessor;
}
Accessor& AudioSourceAccessor() {
  static Accessor accessor(kAudioSourceModule.table);
  return accessor;
}
Accessor& AudioSourceCfgAccessor() {
  static Accessor accessor(kAudioSourceCfgModule.table);
  return accessor;
}
// Used by ProfileLib_GetAudioSourceIdbyAudioEncoderId for its id check and cached encoder token.
Accessor& AudioEncoderAccessor() {
  static Accessor accessor(kAudioEncoderModule.table);
  return accessor;
}
Accessor& MetadataAccessor() {
  static Accessor accessor(kMetadataModule.table);
  return accessor;
}
Accessor& AnalyticsAccessor() {
  static Accessor accessor(kAnalyticsModule.table);
  return accessor;
}
Accessor& PreAlarmAccessor() {
  static Accessor accessor(kPreAlarmModule.table);
  return accessor;
}
Accessor& MotionDetectAccessor() {
  static Accessor accessor(kMotionDetectModule.table);
  return accessor;
}
// The OSD configurations. The OSD lookup compares a record's section name, not its token.
Accessor& ImageSettingAccessor() {
  static Accessor accessor(kImageSettingModule.table);
  return accessor;
}
Accessor& PrivacyMaskAccessor() {
  static Accessor accessor(kPrivacyMaskModule.table);
  return accessor;
}

void* FreshRecord(Accessor& accessor, const char* function, int id) {
  // The id check is compared with the module's own success code, because each module defines its
  // own. An invalid id returns null without calling Fresh.
  if (accessor.CheckId(function, id) != accessor.identity().success) return nullptr;
  return accessor.Fresh(function, id);
}

void PrintRecord(const Accessor& accessor, const void* record) {
  // Printing goes to standard output.
  if (record != nullptr) accessor.Print(record, stdout);
}

}  // namespace orvex::media

using namespace orvex::media;

extern "C" {

// Copies the record for id into `out` through the accessor and returns the accessor's code
// unchanged.
int SeqSnapshotLib_GetConfigByIndex(int id, SeqSnapshotEventRecord* out) { return SeqSnapshotEventAccessor().GetConfig(__func__, id, out); }
// The pointer variant returns the accessor's fresh record rather than a copy, or null when the id
// fails the check.
SeqSnapshotEventRecord* SeqSnapshotLib_GetConfigPtrByIndex(int id) {
  return static_cast<SeqSnapshotEventRecord*>(FreshRecord(SeqSnapshotEventAccessor(), __func__, id));
}
// itemName, request and lockHeld are passed through unchanged; __func__ names the export in the
// accessor's logs.
int SeqSnapshotLib_SetConfig(const SeqSnapshotEventRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return SeqSnapshotEventAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void SeqSnapshotLib_Print(const SeqSnapshotEventRecord* config) { PrintRecord(SeqSnapshotEventAccessor(), config); }

// The same four exports as above, for video sources.
int VideoSourceLib_GetConfigByIndex(int id, VideoSourceRecord* out) { return VideoSourceAccessor().GetConfig(__func__, id, out); }
VideoSourceRecord* VideoSourceLib_GetConfigPtrByIndex(int id) {
  return static_cast<VideoSourceRecord*>(FreshRecord(VideoSourceAccessor(), __func__, id));
}
int VideoSourceLib_SetConfig(const VideoSourceRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return VideoSourceAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void VideoSourceLib_Print(const VideoSourceRecord* config) { PrintRecord(VideoSourceAccessor(), config); }

// For video source configurations; the profile lookup copies its records the same way GetConfig
// does here.
int VideoSourceCfgLib_GetConfigByIndex(int id, VideoSourceCfgRecord* out) { return VideoSourceCfgAccessor().GetConfig(__func__, id, out); }
VideoSourceCfgRecord* VideoSourceCfgLib_GetConfigPtrByIndex(int id) {
  return static_cast<VideoSourceCfgRecord*>(FreshRecord(VideoSourceCfgAccessor(), __func__, id));
}
int VideoSourceCfgLib_SetConfig(const VideoSourceCfgRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return VideoSourceCfgAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void VideoSourceCfgLib_Print(const VideoSourceCfgRecord* config) { PrintRecord(VideoSourceCfgAccessor(), config); }

// The per-channel call that CameraTamperLib_GetConfigAll loops over.
int CameraTamperLib_GetConfigByIndex(int id, CamTamperRecord* out) { return CamTamperAccessor().GetConfig(__func__, id, out); }
CamTamperRecord* CameraTamperLib_GetConfigPtrByIndex(int id) {
  return static_cast<CamTamperRecord*>(FreshRecord(CamTamperAccessor(), __func__, id));
}
int CameraTamperLib_SetConfig(const CamTamperRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return CamTamperAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void CameraTamperLib_Print(const CamTamperRecord* config) { PrintRecord(CamTamperAccessor(), config); }

// Profiles are numbered 1..kProfileSections; ids 1..kFixedProfiles are the fixed profiles with
// default tokens.
int ProfileLib_GetConfigByIndex(int id, ProfileRecord* out) { return ProfilesAccessor().GetConfig(__func__, id, out); }
ProfileRecord* ProfileLib_GetConfigPtrByIndex(int id) {
  return static_cast<ProfileRecord*>(FreshRecord(ProfilesAccessor(), __func__, id));
}
int ProfileLib_SetConfig(const ProfileRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return ProfilesAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void ProfileLib_Print(const ProfileRecord* config) { PrintRecord(ProfilesAccessor(), config); }

int AudioSourceLib_GetConfigByIndex(int id, AudioSourceRecord* out) { return AudioSourceAccessor().GetConfig(__func__, id, out); }
AudioSourceRecord* AudioSourceLib_GetConfigPtrByIndex(int id) {
  return static_cast<AudioSourceRecord*>(FreshRecord(AudioSourceAccessor(), __func__, id));
}
int AudioSourceLib_SetConfig(const AudioSourceRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return AudioSourceAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void AudioSourceLib_Print(const AudioSourceRecord* config) { PrintRecord(AudioSourceAccessor(), config); }

// AudioSourceCfgLib_GetAudioSourceIdByTokenName reads this module's cached records rather than
// copies.
int AudioSourceCfgLib_GetConfigByIndex(int id, AudioSourceCfgRecord* out) { return AudioSourceCfgAccessor().GetConfig(__func__, id, out); }
AudioSourceCfgRecord* AudioSourceCfgLib_GetConfigPtrByIndex(int id) {
  return static_cast<AudioSourceCfgRecord*>(FreshRecord(AudioSourceCfgAccessor(), __func__, id));
}
int AudioSourceCfgLib_SetConfig(const AudioSourceCfgRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return AudioSourceCfgAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void AudioSourceCfgLib_Print(const AudioSourceCfgRecord* config) { PrintRecord(AudioSourceCfgAccessor(), config); }

int AudioEncoderLib_GetConfigByIndex(int id, AudioEncoderRecord* out) { return AudioEncoderAccessor().GetConfig(__func__, id, out); }
AudioEncoderRecord* AudioEncoderLib_GetConfigPtrByIndex(int id) {
  return static_cast<AudioEncoderRecord*>(FreshRecord(AudioEncoderAccessor(), __func__, id));
}
int AudioEncoderLib_SetConfig(const AudioEncoderRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return AudioEncoderAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void AudioEncoderLib_Print(const AudioEncoderRecord* config) { PrintRecord(AudioEncoderAccessor(), config); }

int MetadataLib_GetConfigByIndex(int id, MetadataRecord* out) { return MetadataAccessor().GetConfig(__func__, id, out); }
MetadataRecord* MetadataLib_GetConfigPtrByIndex(int id) {
  return static_cast<MetadataRecord*>(FreshRecord(MetadataAccessor(), __func__, id));
}
int MetadataLib_SetConfig(const MetadataRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return MetadataAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void MetadataLib_Print(const MetadataRecord* config) { PrintRecord(MetadataAccessor(), config); }

int AnalyticsLib_GetConfigByIndex(int id, AnalyticsRecord* out) { return AnalyticsAccessor().GetConfig(__func__, id, out); }
AnalyticsRecord* AnalyticsLib_GetConfigPtrByIndex(int id) {
  return static_cast<AnalyticsRecord*>(FreshRecord(AnalyticsAccessor(), __func__, id));
}
int AnalyticsLib_SetConfig(const AnalyticsRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return AnalyticsAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void AnalyticsLib_Print(const AnalyticsRecord* config) { PrintRecord(AnalyticsAccessor(), config); }

// The pre-alarm configuration records; stopping the pre-alarm process goes through the
// "prealarm"/"stop" element instead.
int PreAlarmLib_GetConfigByIndex(int id, PreAlarmRecord* out) { return PreAlarmAccessor().GetConfig(__func__, id, out); }
PreAlarmRecord* PreAlarmLib_GetConfigPtrByIndex(int id) {
  return static_cast<PreAlarmRecord*>(FreshRecord(PreAlarmAccessor(), __func__, id));
}
int PreAlarmLib_SetConfig(const PreAlarmRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return PreAlarmAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void PreAlarmLib_Print(const PreAlarmRecord* config) { PrintRecord(PreAlarmAccessor(), config); }

// Reads and writes motion detection configuration records; the per-window event status items are
// reached through MotionEventItem instead.
int MotionDetectionLib_GetConfigByIndex(int id, MotionDetectRecord* out) { return MotionDetectAccessor().GetConfig(__func__, id, out); }
MotionDetectRecord* MotionDetectionLib_GetConfigPtrByIndex(int id) {
  return static_cast<MotionDetectRecord*>(FreshRecord(MotionDetectAccessor(), __func__, id));
}
int MotionDetectionLib_SetConfig(const MotionDetectRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return MotionDetectAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void MotionDetectionLib_Print(const MotionDetectRecord* config) { PrintRecord(MotionDetectAccessor(), config); }

// ImageSettingLib exports GetConfigByIndex, the pointer variant and Print here, with no SetConfig
// among them.
int ImageSettingLib_GetConfigByIndex(int id, OsdConfigRecord* out) { return ImageSettingAccessor().GetConfig(__func__, id, out); }
OsdConfigRecord* ImageSettingLib_GetConfigPtrByIndex(int id) {
  return static_cast<OsdConfigRecord*>(FreshRecord(ImageSettingAccessor(), __func__, id));
}
void ImageSettingLib_Print(const OsdConfigRecord* config) { PrintRecord(ImageSettingAccessor(), config); }

// The same read, pointer, write and print exports for privacy masks.
int PrivacyMaskLib_GetConfigByIndex(int id, PrivacyMaskRecord* out) { return PrivacyMaskAccessor().GetConfig(__func__, id, out); }
PrivacyMaskRecord* PrivacyMaskLib_GetConfigPtrByIndex(int id) {
  return static_cast<PrivacyMaskRecord*>(FreshRecord(PrivacyMaskAccessor(), __func__, id));
}
// Writes go through the same accessor SetConfig, with the lock state given by lockHeld.
int PrivacyMaskLib_SetConfig(const PrivacyMaskRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return PrivacyMaskAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void PrivacyMaskLib_Print(const PrivacyMaskRecord* config) { PrintRecord(PrivacyMaskAccessor(), config); }

}  // extern "C"
