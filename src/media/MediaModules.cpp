// The media accessor modules as data: for each module the fields of its
// record, which items fill them and which SetConfig writes, and the
// exported operations that every module shares.
#include "media/MediaModules.h"

#include <cstdio>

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
namespace {

#define T(Record, item, flags) ORVEX_TEXT_FIELD(Record, item, #item, flags)
#define I(Record, item, flags) ORVEX_INT_FIELD(Record, item, #item, flags)
constexpr uint8_t W = kWrite;

constexpr FieldRow kSeqSnapshotEventFields[] = {
    T(SeqSnapshotEventRecord, profiletoken, W), I(SeqSnapshotEventRecord, duration, W),
    I(SeqSnapshotEventRecord, enable, W), T(SeqSnapshotEventRecord, name, 0),
    I(SeqSnapshotEventRecord, mailenable, W), I(SeqSnapshotEventRecord, mailsecurity, W),
    T(SeqSnapshotEventRecord, mailserver, W), T(SeqSnapshotEventRecord, mailto, W),
    T(SeqSnapshotEventRecord, mailusername, W), T(SeqSnapshotEventRecord, mailpassword, W),
    T(SeqSnapshotEventRecord, mailreturn, W), I(SeqSnapshotEventRecord, ftpenable, W),
    T(SeqSnapshotEventRecord, ftpserverip, W), I(SeqSnapshotEventRecord, ftpport, W),
    T(SeqSnapshotEventRecord, ftpusername, W), T(SeqSnapshotEventRecord, ftppassword, W),
    T(SeqSnapshotEventRecord, ftpfolder, W), I(SeqSnapshotEventRecord, ftppasvmode, W),
    I(SeqSnapshotEventRecord, ftpconnectiontimeout, W), I(SeqSnapshotEventRecord, sftpenable, W),
    T(SeqSnapshotEventRecord, sftpserverip, W), I(SeqSnapshotEventRecord, sftpport, W),
    T(SeqSnapshotEventRecord, sftpusername, W), T(SeqSnapshotEventRecord, sftppassword, W),
    T(SeqSnapshotEventRecord, sftpfolder, W), I(SeqSnapshotEventRecord, sftpconnectiontimeout, W),
    I(SeqSnapshotEventRecord, all, W), I(SeqSnapshotEventRecord, sunenable, W),
    I(SeqSnapshotEventRecord, monenable, W), I(SeqSnapshotEventRecord, tueenable, W),
    I(SeqSnapshotEventRecord, wedenable, W), I(SeqSnapshotEventRecord, thuenable, W),
    I(SeqSnapshotEventRecord, frienable, W), I(SeqSnapshotEventRecord, satenable, W),
    T(SeqSnapshotEventRecord, sunbegin, W), T(SeqSnapshotEventRecord, monbegin, W),
    T(SeqSnapshotEventRecord, tuebegin, W), T(SeqSnapshotEventRecord, wedbegin, W),
    T(SeqSnapshotEventRecord, thubegin, W), T(SeqSnapshotEventRecord, fribegin, W),
    T(SeqSnapshotEventRecord, satbegin, W), T(SeqSnapshotEventRecord, sunend, W),
    T(SeqSnapshotEventRecord, monend, W), T(SeqSnapshotEventRecord, tueend, W),
    T(SeqSnapshotEventRecord, wedend, W), T(SeqSnapshotEventRecord, thuend, W),
    ORVEX_TEXT_FIELD(SeqSnapshotEventRecord, friend_, "friend", W), T(SeqSnapshotEventRecord, satend, W),
};
constexpr ModuleTable kSeqSnapshotEventTable{NamingModule::SeqSnapshotEvent, sizeof(SeqSnapshotEventRecord), kSeqSnapshotEventFields, SEQSNAPSHOTLIB_INVALID, false, nullptr};

constexpr FieldRow kVideoSourceFields[] = {
    T(VideoSourceRecord, token, 0), I(VideoSourceRecord, standard, W), I(VideoSourceRecord, width, W),
    I(VideoSourceRecord, height, W), I(VideoSourceRecord, framerate, W), I(VideoSourceRecord, modulation, W),
    I(VideoSourceRecord, actualmodulation, 0), I(VideoSourceRecord, videostatus, 0),
    I(VideoSourceRecord, flag, 0),
};
constexpr ModuleTable kVideoSourceTable{NamingModule::VideoSource, sizeof(VideoSourceRecord), kVideoSourceFields, VIDEOSOURCELIB_INVALID, false, nullptr};

constexpr FieldRow kVideoSourceCfgFields[] = {
    T(VideoSourceCfgRecord, token, 0), T(VideoSourceCfgRecord, name, W),
    T(VideoSourceCfgRecord, sourcetoken, W), I(VideoSourceCfgRecord, bndx, W), I(VideoSourceCfgRecord, bndy, W),
    I(VideoSourceCfgRecord, bndw, W), I(VideoSourceCfgRecord, bndh, W),
    I(VideoSourceCfgRecord, imprinttimestamp, W), T(VideoSourceCfgRecord, text, W),
    T(VideoSourceCfgRecord, codepage, W), I(VideoSourceCfgRecord, osdx, W), I(VideoSourceCfgRecord, osdy, W),
    I(VideoSourceCfgRecord, date, W), I(VideoSourceCfgRecord, time, W), I(VideoSourceCfgRecord, refwidth, W),
    I(VideoSourceCfgRecord, refheight, W), T(VideoSourceCfgRecord, osdmaptext, W),
    I(VideoSourceCfgRecord, enablebitmaposd, W), I(VideoSourceCfgRecord, flag, 0),
    I(VideoSourceCfgRecord, maxframe, 0), I(VideoSourceCfgRecord, corridor, W),
    I(VideoSourceCfgRecord, fovmode, W), T(VideoSourceCfgRecord, osdcfgtoken, W),
    T(VideoSourceCfgRecord, osdcfgtoken01, W),
};
constexpr ModuleTable kVideoSourceCfgTable{NamingModule::VideoSourceCfg, sizeof(VideoSourceCfgRecord), kVideoSourceCfgFields, VIDEOSOURCECFGLIB_INVALID, false, nullptr};

constexpr FieldRow kCamTamperFields[] = {
    T(CamTamperRecord, sourcecfgtoken, 0), I(CamTamperRecord, enable, W),
    I(CamTamperRecord, sensitivitylevel, W), I(CamTamperRecord, tamduration, W),
    I(CamTamperRecord, displaymode, W), I(CamTamperRecord, runningmessage, W),
    I(CamTamperRecord, tamperstatus, 0), I(CamTamperRecord, tampertrigger, 0),
    I(CamTamperRecord, cameratamper, 0), I(CamTamperRecord, learnstatus, 0),
};
constexpr ModuleTable kCamTamperTable{NamingModule::CamTamper, sizeof(CamTamperRecord), kCamTamperFields, CAMERATAMPERLIB_INVALID, false, nullptr};

constexpr FieldRow kProfilesFields[] = {
    T(ProfileRecord, token, W), T(ProfileRecord, name, W), I(ProfileRecord, fixed, 0),
    T(ProfileRecord, videosourceconfig, W), T(ProfileRecord, videoencoder, W),
    T(ProfileRecord, audiosourceconfig, W), T(ProfileRecord, audioencoder, W), T(ProfileRecord, analytics, W),
    T(ProfileRecord, metadata, W), I(ProfileRecord, videoappflag, W), I(ProfileRecord, audioappflag, W),
    I(ProfileRecord, audiooutappflag, W),
};
constexpr ModuleTable kProfilesTable{NamingModule::Profiles, sizeof(ProfileRecord), kProfilesFields, PROFILELIB_CONFIG_ACCESS_FAILED, false, nullptr};

constexpr FieldRow kAudioSourceFields[] = {
    T(AudioSourceRecord, token, 0), I(AudioSourceRecord, channel, 0), I(AudioSourceRecord, inputtype, W),
    I(AudioSourceRecord, inputlevel, W), I(AudioSourceRecord, mute, W),
};
constexpr ModuleTable kAudioSourceTable{NamingModule::AudioSource, sizeof(AudioSourceRecord), kAudioSourceFields, AUDIOSOURCELIB_INVALID, false, nullptr};

constexpr FieldRow kAudioSourceCfgFields[] = {
    T(AudioSourceCfgRecord, token, 0), T(AudioSourceCfgRecord, sourcetoken, W),
    T(AudioSourceCfgRecord, name, W),
};
constexpr ModuleTable kAudioSourceCfgTable{NamingModule::AudioSourceCfg, sizeof(AudioSourceCfgRecord), kAudioSourceCfgFields, AUDIOSOURCECFGLIB_INVALID, false, nullptr};

constexpr FieldRow kAudioEncoderFields[] = {
    T(AudioEncoderRecord, token, 0), T(AudioEncoderRecord, name, W), I(AudioEncoderRecord, encoding, W),
    I(AudioEncoderRecord, bitrate, W), I(AudioEncoderRecord, samplerate, W), T(AudioEncoderRecord, mlip, W),
    I(AudioEncoderRecord, mlport, W), I(AudioEncoderRecord, mlttl, W), I(AudioEncoderRecord, mlautostart, W),
    I(AudioEncoderRecord, sessiontimeout, W), I(AudioEncoderRecord, mlstatus, 0),
    I(AudioEncoderRecord, bitrateaac, W), I(AudioEncoderRecord, samplerateaac, W),
};
constexpr ModuleTable kAudioEncoderTable{NamingModule::AudioEncoder, sizeof(AudioEncoderRecord), kAudioEncoderFields, AUDIOENCODERLIB_INVALID, false, nullptr};

constexpr FieldRow kMetadataFields[] = {
    T(MetadataRecord, token, 0), T(MetadataRecord, name, W), T(MetadataRecord, filterfile, W),
    I(MetadataRecord, analytics, W), I(MetadataRecord, ptzfilerstatus, W),
    I(MetadataRecord, ptzfilerposition, W), T(MetadataRecord, evntfilter01, W),
    T(MetadataRecord, evntfilter02, W), T(MetadataRecord, evntfilter03, W), T(MetadataRecord, evntpolicy01, W),
    T(MetadataRecord, evntpolicy02, W), T(MetadataRecord, evntpolicy03, W), T(MetadataRecord, mlip, W),
    I(MetadataRecord, mlport, W), I(MetadataRecord, mlttl, W), I(MetadataRecord, mlautostart, W),
    I(MetadataRecord, sessiontimeout, W), I(MetadataRecord, mlstatus, 0),
};
constexpr ModuleTable kMetadataTable{NamingModule::Metadata, sizeof(MetadataRecord), kMetadataFields, METADATALIB_INVALID, false, nullptr};

constexpr FieldRow kAnalyticsFields[] = {
    T(AnalyticsRecord, token, 0), T(AnalyticsRecord, sourcetoken, 0), T(AnalyticsRecord, name, W),
    T(AnalyticsRecord, ruletype01, W), T(AnalyticsRecord, rulename01, W),
    T(AnalyticsRecord, motionregiontoken01, W), T(AnalyticsRecord, ruletype02, W),
    T(AnalyticsRecord, rulename02, W), T(AnalyticsRecord, motionregiontoken02, W),
    T(AnalyticsRecord, ruletype03, W), T(AnalyticsRecord, rulename03, W),
    T(AnalyticsRecord, motionregiontoken03, W),
};
constexpr ModuleTable kAnalyticsTable{NamingModule::Analytics, sizeof(AnalyticsRecord), kAnalyticsFields, ANALYTICSLIB_INVALID, false, nullptr};

constexpr FieldRow kPreAlarmFields[] = {
    I(PreAlarmRecord, enable, W), I(PreAlarmRecord, port, W), I(PreAlarmRecord, encoderidx, W),
    I(PreAlarmRecord, stop, 0), I(PreAlarmRecord, multiviewflag, 0),
};
constexpr ModuleTable kPreAlarmTable{NamingModule::PreAlarm, sizeof(PreAlarmRecord), kPreAlarmFields, PREALARMLIB_INVALID, false, nullptr};

constexpr FieldRow kMotionDetectFields[] = {
    I(MotionDetectRecord, enable, W), I(MotionDetectRecord, showalert, W),
    T(MotionDetectRecord, sourcecfgtoken, 0), I(MotionDetectRecord, winsensitivity, W),
    I(MotionDetectRecord, winsensitivityo, W), T(MotionDetectRecord, wintoken01, 0),
    I(MotionDetectRecord, winenable01, W), T(MotionDetectRecord, winname01, W),
    I(MotionDetectRecord, winleft01, W), I(MotionDetectRecord, wintop01, W),
    I(MotionDetectRecord, winwidth01, W), I(MotionDetectRecord, winheight01, W),
    I(MotionDetectRecord, winobjsize01, W), I(MotionDetectRecord, winalarm01, 0),
    T(MotionDetectRecord, wintoken02, 0), I(MotionDetectRecord, winenable02, W),
    T(MotionDetectRecord, winname02, W), I(MotionDetectRecord, winleft02, W),
    I(MotionDetectRecord, wintop02, W), I(MotionDetectRecord, winwidth02, W),
    I(MotionDetectRecord, winheight02, W), I(MotionDetectRecord, winobjsize02, W),
    I(MotionDetectRecord, winalarm02, 0), T(MotionDetectRecord, wintoken03, 0),
    I(MotionDetectRecord, winenable03, W), T(MotionDetectRecord, winname03, W),
    I(MotionDetectRecord, winleft03, W), I(MotionDetectRecord, wintop03, W),
    I(MotionDetectRecord, winwidth03, W), I(MotionDetectRecord, winheight03, W),
    I(MotionDetectRecord, winobjsize03, W), I(MotionDetectRecord, winalarm03, 0),
};
constexpr ModuleTable kMotionDetectTable{NamingModule::MotionDetect, sizeof(MotionDetectRecord), kMotionDetectFields, MOTIONDETECTIONLIB_INVALID, false, nullptr};

constexpr FieldRow kImageSettingFields[] = {
    T(OsdConfigRecord, token, W), T(OsdConfigRecord, name, W), T(OsdConfigRecord, sourcecfgtoken, 0),
    I(OsdConfigRecord, type, W), I(OsdConfigRecord, display, W), I(OsdConfigRecord, position, W),
    I(OsdConfigRecord, posx, W), I(OsdConfigRecord, posy, W), I(OsdConfigRecord, dateformat, W),
    I(OsdConfigRecord, timeformat, W), I(OsdConfigRecord, showdate, W), I(OsdConfigRecord, showtime, W),
    I(OsdConfigRecord, showtext, W), T(OsdConfigRecord, text, W),
};
constexpr ModuleTable kImageSettingTable{NamingModule::ImageSetting, sizeof(OsdConfigRecord), kImageSettingFields, IMAGESETTINGLIB_CONFIG_ACCESS_FAILED, false, nullptr};

constexpr FieldRow kPrivacyMaskFields[] = {
    I(PrivacyMaskRecord, enable, W), T(PrivacyMaskRecord, sourcecfgtoken, 0), I(PrivacyMaskRecord, count, 0),
    I(PrivacyMaskRecord, maskenable01, W), I(PrivacyMaskRecord, maskleft01, W),
    I(PrivacyMaskRecord, masktop01, W), I(PrivacyMaskRecord, maskwidth01, W),
    I(PrivacyMaskRecord, maskheight01, W), I(PrivacyMaskRecord, maskenable02, W),
    I(PrivacyMaskRecord, maskleft02, W), I(PrivacyMaskRecord, masktop02, W),
    I(PrivacyMaskRecord, maskwidth02, W), I(PrivacyMaskRecord, maskheight02, W),
    I(PrivacyMaskRecord, maskenable03, W), I(PrivacyMaskRecord, maskleft03, W),
    I(PrivacyMaskRecord, masktop03, W), I(PrivacyMaskRecord, maskwidth03, W),
    I(PrivacyMaskRecord, maskheight03, W),
};
constexpr ModuleTable kPrivacyMaskTable{NamingModule::PrivacyMask, sizeof(PrivacyMaskRecord), kPrivacyMaskFields, PRIVACYMASKLIB_INVALID, false, nullptr};

#undef T
#undef I

}  // namespace

Accessor& SeqSnapshotEventAccessor() {
  static Accessor accessor(kSeqSnapshotEventTable);
  return accessor;
}
Accessor& VideoSourceAccessor() {
  static Accessor accessor(kVideoSourceTable);
  return accessor;
}
Accessor& VideoSourceCfgAccessor() {
  static Accessor accessor(kVideoSourceCfgTable);
  return accessor;
}
Accessor& CamTamperAccessor() {
  static Accessor accessor(kCamTamperTable);
  return accessor;
}
Accessor& ProfilesAccessor() {
  static Accessor accessor(kProfilesTable);
  return accessor;
}
Accessor& AudioSourceAccessor() {
  static Accessor accessor(kAudioSourceTable);
  return accessor;
}
Accessor& AudioSourceCfgAccessor() {
  static Accessor accessor(kAudioSourceCfgTable);
  return accessor;
}
Accessor& AudioEncoderAccessor() {
  static Accessor accessor(kAudioEncoderTable);
  return accessor;
}
Accessor& MetadataAccessor() {
  static Accessor accessor(kMetadataTable);
  return accessor;
}
Accessor& AnalyticsAccessor() {
  static Accessor accessor(kAnalyticsTable);
  return accessor;
}
Accessor& PreAlarmAccessor() {
  static Accessor accessor(kPreAlarmTable);
  return accessor;
}
Accessor& MotionDetectAccessor() {
  static Accessor accessor(kMotionDetectTable);
  return accessor;
}
Accessor& ImageSettingAccessor() {
  static Accessor accessor(kImageSettingTable);
  return accessor;
}
Accessor& PrivacyMaskAccessor() {
  static Accessor accessor(kPrivacyMaskTable);
  return accessor;
}

void* FreshRecord(Accessor& accessor, const char* function, int id) {
  if (accessor.CheckId(function, id) != accessor.identity().success) return nullptr;
  return accessor.Fresh(function, id);
}

void PrintRecord(const Accessor& accessor, const void* record) {
  if (record != nullptr) accessor.Print(record, stdout);
}

}  // namespace orvex::media

using namespace orvex::media;

extern "C" {

int SeqSnapshotLib_GetConfigByIndex(int id, SeqSnapshotEventRecord* out) { return SeqSnapshotEventAccessor().GetConfig(__func__, id, out); }
SeqSnapshotEventRecord* SeqSnapshotLib_GetConfigPtrByIndex(int id) {
  return static_cast<SeqSnapshotEventRecord*>(FreshRecord(SeqSnapshotEventAccessor(), __func__, id));
}
int SeqSnapshotLib_SetConfig(const SeqSnapshotEventRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return SeqSnapshotEventAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void SeqSnapshotLib_Print(const SeqSnapshotEventRecord* config) { PrintRecord(SeqSnapshotEventAccessor(), config); }

int VideoSourceLib_GetConfigByIndex(int id, VideoSourceRecord* out) { return VideoSourceAccessor().GetConfig(__func__, id, out); }
VideoSourceRecord* VideoSourceLib_GetConfigPtrByIndex(int id) {
  return static_cast<VideoSourceRecord*>(FreshRecord(VideoSourceAccessor(), __func__, id));
}
int VideoSourceLib_SetConfig(const VideoSourceRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return VideoSourceAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void VideoSourceLib_Print(const VideoSourceRecord* config) { PrintRecord(VideoSourceAccessor(), config); }

int VideoSourceCfgLib_GetConfigByIndex(int id, VideoSourceCfgRecord* out) { return VideoSourceCfgAccessor().GetConfig(__func__, id, out); }
VideoSourceCfgRecord* VideoSourceCfgLib_GetConfigPtrByIndex(int id) {
  return static_cast<VideoSourceCfgRecord*>(FreshRecord(VideoSourceCfgAccessor(), __func__, id));
}
int VideoSourceCfgLib_SetConfig(const VideoSourceCfgRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return VideoSourceCfgAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void VideoSourceCfgLib_Print(const VideoSourceCfgRecord* config) { PrintRecord(VideoSourceCfgAccessor(), config); }

int CameraTamperLib_GetConfigByIndex(int id, CamTamperRecord* out) { return CamTamperAccessor().GetConfig(__func__, id, out); }
CamTamperRecord* CameraTamperLib_GetConfigPtrByIndex(int id) {
  return static_cast<CamTamperRecord*>(FreshRecord(CamTamperAccessor(), __func__, id));
}
int CameraTamperLib_SetConfig(const CamTamperRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return CamTamperAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void CameraTamperLib_Print(const CamTamperRecord* config) { PrintRecord(CamTamperAccessor(), config); }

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

int PreAlarmLib_GetConfigByIndex(int id, PreAlarmRecord* out) { return PreAlarmAccessor().GetConfig(__func__, id, out); }
PreAlarmRecord* PreAlarmLib_GetConfigPtrByIndex(int id) {
  return static_cast<PreAlarmRecord*>(FreshRecord(PreAlarmAccessor(), __func__, id));
}
int PreAlarmLib_SetConfig(const PreAlarmRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return PreAlarmAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void PreAlarmLib_Print(const PreAlarmRecord* config) { PrintRecord(PreAlarmAccessor(), config); }

int MotionDetectionLib_GetConfigByIndex(int id, MotionDetectRecord* out) { return MotionDetectAccessor().GetConfig(__func__, id, out); }
MotionDetectRecord* MotionDetectionLib_GetConfigPtrByIndex(int id) {
  return static_cast<MotionDetectRecord*>(FreshRecord(MotionDetectAccessor(), __func__, id));
}
int MotionDetectionLib_SetConfig(const MotionDetectRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return MotionDetectAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void MotionDetectionLib_Print(const MotionDetectRecord* config) { PrintRecord(MotionDetectAccessor(), config); }

int ImageSettingLib_GetConfigByIndex(int id, OsdConfigRecord* out) { return ImageSettingAccessor().GetConfig(__func__, id, out); }
OsdConfigRecord* ImageSettingLib_GetConfigPtrByIndex(int id) {
  return static_cast<OsdConfigRecord*>(FreshRecord(ImageSettingAccessor(), __func__, id));
}
void ImageSettingLib_Print(const OsdConfigRecord* config) { PrintRecord(ImageSettingAccessor(), config); }

int PrivacyMaskLib_GetConfigByIndex(int id, PrivacyMaskRecord* out) { return PrivacyMaskAccessor().GetConfig(__func__, id, out); }
PrivacyMaskRecord* PrivacyMaskLib_GetConfigPtrByIndex(int id) {
  return static_cast<PrivacyMaskRecord*>(FreshRecord(PrivacyMaskAccessor(), __func__, id));
}
int PrivacyMaskLib_SetConfig(const PrivacyMaskRecord* config, char* itemName, ShmFuncRequestBlock* request, int lockHeld) {
  return PrivacyMaskAccessor().SetConfig(__func__, config, itemName, request, lockHeld);
}
void PrivacyMaskLib_Print(const PrivacyMaskRecord* config) { PrintRecord(PrivacyMaskAccessor(), config); }

}  // extern "C"
