// One description per media module of the catalogue's media and event areas: how many
// sections it has, how they and their tokens are named, and one row per item
// (name, type, default, limits, access bits and flags, the record field it
// fills, whether the accessor writes it and whether it is secret).
//
// The catalogue builds the media and event areas from the rows (in catalogue order);
// the accessor engine reads and writes the records through the same rows'
// fields (in record order).
#pragma once

#include <span>

#include "config/ItemRow.h"
#include "media/MediaAccessor.h"

namespace orvex::media {

// One item of a media module: its catalogue row and the record field it
// fills. A row without a name is a field the module computes (not in the
// catalogue); a field of size 0 means the item fills no record field.
struct MediaItem {
  config::ItemRow row;
  FieldRow field{};
};

// A naming operation of a module (section name, default token, default
// display name of id): the module's success code or another code.
using NameOperation = int (*)(int id, char* buffer, int size);

struct MediaModule {
  ModuleTable table;                 // the accessor's view: fields in record order
  std::span<const MediaItem> items;  // the catalogue's view: rows in catalogue order
  int count;                         // sections, ids 1..count
  NameOperation sectionName;
  NameOperation tokenName;    // null: the module has no default tokens
  NameOperation displayName;  // null: the module has no default display names
};

// Section counts that other code also sizes arrays or loops by.
inline constexpr int kProfileSections = 8;
inline constexpr int kCamTamperSections = 1;

// The media modules of the catalogue's media areas.
extern const MediaModule kProfilesModule;
extern const MediaModule kVideoSourceModule;
extern const MediaModule kVideoSourceCfgModule;
extern const MediaModule kVideoEncoderModule;
extern const MediaModule kAudioSourceModule;
extern const MediaModule kAudioSourceCfgModule;
extern const MediaModule kAudioEncoderModule;
extern const MediaModule kMetadataModule;
extern const MediaModule kAnalyticsModule;
extern const MediaModule kImageSettingModule;
extern const MediaModule kPrivacyMaskModule;
// The modules of the event areas.
extern const MediaModule kSeqSnapshotEventModule;
extern const MediaModule kCamTamperModule;
extern const MediaModule kPreAlarmModule;
extern const MediaModule kMotionDetectModule;

// Profiles 1..kFixedProfiles are the fixed ones with default tokens.
inline constexpr int kFixedProfiles = 3;
// Windows of each motion detection configuration.
inline constexpr int kMotionWindows = 3;
// OSD configurations of each video source (numbered across all sources).
inline constexpr int kOsdConfigsPerSource = 1;
// The largest picture of the video source (a number here, so that the
// defaults can be its text).
#define ORVEX_VIDEOSOURCE_MAX_WIDTH 2048
#define ORVEX_VIDEOSOURCE_MAX_HEIGHT 1536
inline constexpr int kVideoSourceMaxWidth = ORVEX_VIDEOSOURCE_MAX_WIDTH;
inline constexpr int kVideoSourceMaxHeight = ORVEX_VIDEOSOURCE_MAX_HEIGHT;

}  // namespace orvex::media
