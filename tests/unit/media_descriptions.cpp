// The media modules' descriptions against their records and the
// configuration's secret rule: every byte of a record after its header is
// one described field, and a field is secret exactly when the configuration
// treats its item as secret.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "media/MediaDescriptions.h"
#include "media/MediaModules.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/SeqSnapshotEventLib.h"

namespace {

using orvex::media::Accessor;
using orvex::media::FieldKind;
using orvex::media::FieldRow;
using orvex::media::MediaModule;

struct Described {
  const char* name;
  const MediaModule& module;
};

const Described kDescribed[] = {
    {"Profiles", orvex::media::kProfilesModule},
    {"VideoSource", orvex::media::kVideoSourceModule},
    {"VideoSourceCfg", orvex::media::kVideoSourceCfgModule},
    {"VideoEncoder", orvex::media::kVideoEncoderModule},
    {"AudioSource", orvex::media::kAudioSourceModule},
    {"AudioSourceCfg", orvex::media::kAudioSourceCfgModule},
    {"AudioEncoder", orvex::media::kAudioEncoderModule},
    {"Metadata", orvex::media::kMetadataModule},
    {"Analytics", orvex::media::kAnalyticsModule},
    {"ImageSetting", orvex::media::kImageSettingModule},
    {"PrivacyMask", orvex::media::kPrivacyMaskModule},
    {"SeqSnapshotEvent", orvex::media::kSeqSnapshotEventModule},
    {"CamTamper", orvex::media::kCamTamperModule},
    {"PreAlarm", orvex::media::kPreAlarmModule},
    {"MotionDetect", orvex::media::kMotionDetectModule},
};

TEST(MediaDescriptions, FieldsCoverTheRecordAfterItsHeaderInOrder) {
  for (const Described& d : kDescribed) {
    SCOPED_TRACE(d.name);
    size_t next = sizeof(orvex::media::RecordHeader);
    for (const FieldRow& f : d.module.table.fields) {
      ASSERT_NE(f.item, nullptr);
      EXPECT_EQ(f.offset, next) << f.item;
      next = f.offset + f.size;
    }
    EXPECT_EQ(next, d.module.table.recordSize);
  }
}

TEST(MediaDescriptions, EveryCatalogueRowFillsItsNamesakeField) {
  for (const Described& d : kDescribed) {
    SCOPED_TRACE(d.name);
    size_t named = 0;
    for (const orvex::media::MediaItem& item : d.module.items) {
      if (item.field.size == 0) continue;  // a catalogue item the record does not hold
      if (item.row.name == nullptr) {
        EXPECT_EQ(item.field.kind, FieldKind::Derived);  // computed by the module
        continue;
      }
      ++named;
      bool found = false;
      for (const FieldRow& f : d.module.table.fields)
        if (strcmp(f.item, item.row.name) == 0) found = f.offset == item.field.offset;
      EXPECT_TRUE(found) << item.row.name;
      // A text field holds the longest default the row allows.
      if (item.field.kind == FieldKind::Text) {
        EXPECT_LT(strlen(item.row.value), item.field.size) << item.row.name;
      }
    }
    EXPECT_GT(named, 0u);
  }
}

// Every accessor's fields, the video encoder's translated ones included.
TEST(MediaDescriptions, SecretFieldsAreExactlyTheConfigurationsSecretItems) {
  Accessor* accessors[] = {
      &orvex::media::SeqSnapshotEventAccessor(), &orvex::media::VideoSourceAccessor(),
      &orvex::media::VideoSourceCfgAccessor(),   &orvex::media::CamTamperAccessor(),
      &orvex::media::ProfilesAccessor(),         &orvex::media::AudioSourceAccessor(),
      &orvex::media::AudioSourceCfgAccessor(),   &orvex::media::AudioEncoderAccessor(),
      &orvex::media::MetadataAccessor(),         &orvex::media::AnalyticsAccessor(),
      &orvex::media::PreAlarmAccessor(),         &orvex::media::MotionDetectAccessor(),
      &orvex::media::ImageSettingAccessor(),     &orvex::media::PrivacyMaskAccessor(),
      &orvex::media::VideoEncoderAccessor(),
  };
  int secrets = 0;
  for (Accessor* a : accessors) {
    for (const FieldRow& f : a->table().fields) {
      const bool flagged = (f.flags & orvex::media::kSecret) != 0;
      EXPECT_EQ(flagged, ConfigItemNameIsSecret(f.item, strlen(f.item)) != 0) << f.item;
      if (flagged) {
        ++secrets;
        EXPECT_EQ(f.kind, FieldKind::Text) << f.item;
      }
    }
  }
  EXPECT_EQ(secrets, 3);  // the snapshot channel's mail, FTP and SFTP passwords
}

// The motion configuration describes as many windows as the window tokens
// are named for: each window's items from wintoken01 up, and none past them.
TEST(MediaDescriptions, MotionWindowsAreTheNamedOnes) {
  const MediaModule& motion = orvex::media::kMotionDetectModule;
  auto described = [&](int window) {
    char name[32];
    snprintf(name, sizeof name, "wintoken%02d", window);
    for (const orvex::media::MediaItem& item : motion.items)
      if (item.row.name != nullptr && strcmp(item.row.name, name) == 0) return true;
    return false;
  };
  char token[16];
  for (int w = 1; w <= orvex::media::kMotionWindows; ++w) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(described(w));
    EXPECT_EQ(MotionDetectionLib_GetDefaultWinTokenName(1, w, token, sizeof token), MOTIONDETECTIONLIB_SUCCESS);
  }
  EXPECT_FALSE(described(orvex::media::kMotionWindows + 1));
  EXPECT_NE(MotionDetectionLib_GetDefaultWinTokenName(1, orvex::media::kMotionWindows + 1, token, sizeof token),
            MOTIONDETECTIONLIB_SUCCESS);
}

TEST(MediaDescriptions, PrintMasksSecretFields) {
  SeqSnapshotEventRecord r{};
  r.id = 1;
  strcpy(r.sectionName, "seqsnpevnt01");
  strcpy(r.mailpassword, "hunter2");
  strcpy(r.ftppassword, "swordfish");
  strcpy(r.mailusername, "alice");
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  ASSERT_NE(out, nullptr);
  orvex::media::SeqSnapshotEventAccessor().Print(&r, out);
  fclose(out);
  const std::string printed(text, size);
  free(text);
  EXPECT_NE(printed.find("mailpassword=***\n"), std::string::npos);
  EXPECT_NE(printed.find("ftppassword=***\n"), std::string::npos);
  EXPECT_NE(printed.find("mailusername=alice\n"), std::string::npos);
  EXPECT_EQ(printed.find("hunter2"), std::string::npos);
  EXPECT_EQ(printed.find("swordfish"), std::string::npos);
}

}  // namespace
