// The accessor of each media module (MediaModules.cpp, VideoEncoderLib.cpp),
// for the modules' own operations and for lookups across modules.
#pragma once

#include "media/MediaAccessor.h"

namespace orvex::media {

Accessor& SeqSnapshotEventAccessor();
Accessor& VideoSourceAccessor();
Accessor& VideoSourceCfgAccessor();
Accessor& CamTamperAccessor();
Accessor& ProfilesAccessor();
Accessor& AudioSourceAccessor();
Accessor& AudioSourceCfgAccessor();
Accessor& AudioEncoderAccessor();
Accessor& MetadataAccessor();
Accessor& AnalyticsAccessor();
Accessor& PreAlarmAccessor();
Accessor& MotionDetectAccessor();
Accessor& ImageSettingAccessor();
Accessor& PrivacyMaskAccessor();
Accessor& VideoEncoderAccessor();

// The fresh record of id after an id check; null (logged) otherwise.
void* FreshRecord(Accessor& accessor, const char* function, int id);
// The corridor mode ("corridor") of video source configuration `id`, read
// from the element table without the configuration lock; 0 when it cannot be
// read (the configuration interface not bound, no such item).
int VideoSourceCfgCorridorMode(const char* function, int id);
// The record on standard output; a null record prints nothing.
void PrintRecord(const Accessor& accessor, const void* record);

}  // namespace orvex::media
