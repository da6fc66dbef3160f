// The media modules' descriptions against their records and the
// configuration's secret rule: every byte of a record after its header is
// one described field, and a field is secret exactly when the configuration
// treats its item as secret.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "media/MediaDescriptions.h"
#include "media/MediaModules.h"
#include "orvex/MediaModules.h"
#include "orvex/MotionDetectLib.h"
#include "orvex/SeqSnapshotEventLib.h"

namespace {

using orvex::media::Accessor;
using orvex::media::FieldKind;
using orvex::media::FieldRow;
using orvex::media::MediaModule;

// Pairs a label shown by SCOPED_TRACE with the module it names; the reference member means entries
// can only be built by aggregate initialization, as the const array below does.
struct Described {
  const char* name;
  const MediaModule& module;
};

// The fifteen modules checked by the two layout tests; a module left out of this list goes
// unchecked by both, although the secret-field test has its own accessor list.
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

// Walks each module's field table with a running offset that starts just past RecordHeader. Every
// field must begin exactly where the previous one ended, and the last must end at recordSize. For
// example, a field at offset 20 of size 4 forces the next field to 24. A gap, an overlap or
// trailing bytes fails the test.
TEST(MediaDescriptions, FieldsCoverTheRecordAfterItsHeaderInOrder) {
  for (const Described& d : kDescribed) {
    SCOPED_TRACE(d.name);
    size_t next = sizeof(orvex::media::RecordHeader);
    for (const FieldRow& f : d.module.table.fields) {
      // ASSERT rather than EXPECT, because a null item would otherwise be streamed into the
      // failure message; it ends the whole test, not just this module.
      ASSERT_NE(f.item, nullptr);
      EXPECT_EQ(f.offset, next) << f.item;
      next = f.offset + f.size;
    }
    EXPECT_EQ(next, d.module.table.recordSize);
  }
}

// Every catalogue item that takes record bytes must be either Derived, with no row name, or named
// by a row of the field table at the same offset. Each module must have at least one named item.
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
        // Strictly less than the size, so the terminator fits: a 32-byte text field allows
        // defaults of up to 31 characters.
        EXPECT_LT(strlen(item.row.value), item.field.size) << item.row.name;
      }
    }
    EXPECT_GT(named, 0u);
  }
}

// Every accessor's fields, the video encoder's translated ones included.
TEST(MediaDescriptions, SecretFieldsAreExactlyTheConfigurationsSecretItems) {
  // The same fifteen modules as kDescribed, reached through their accessor functions; the list
  // order does not matter to this test.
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
      // Both directions are checked: a flagged field that the name rule does not call secret
      // fails, and so does a secret-named field without kSecret.
      const bool flagged = (f.flags & orvex::media::kSecret) != 0;
      EXPECT_EQ(flagged, ConfigItemNameIsSecret(f.item, strlen(f.item)) != 0) << f.item;
      if (flagged) {
        ++secrets;
        // Secret fields must be text, since masking replaces a text value.
        EXPECT_EQ(f.kind, FieldKind::Text) << f.item;
      }
    }
  }
  // The total across all accessors, so a new secret field anywhere changes this count.
  EXPECT_EQ(secrets, 3);  // the snapshot channel's mail, FTP and SFTP passwords
}

// The motion configuration describes as many windows as the window tokens
// are named for: each window's items from wintoken01 up, and none past them.
TEST(MediaDescriptions, MotionWindowsAreTheNamedOnes) {
  const MediaModule& motion = orvex::media::kMotionDetectModule;
  // Builds the two-digit token name, for example window 3 gives "wintoken03", and looks for a
  // catalogue row with exactly that name.
  auto described = [&](int window) {
    char name[32];
    snprintf(name, sizeof name, "wintoken%02d", window);
    for (const orvex::media::MediaItem& item : motion.items)
      if (item.row.name != nullptr && strcmp(item.row.name, name) == 0) return true;
    return false;
  };
  char token[16];
  // Windows 1 through kMotionWindows must each have a catalogue row, and the library must also
  // give each one a default token name.
  for (int w = 1; w <= orvex::media::kMotionWindows; ++w) {
    SCOPED_TRACE(w);
    EXPECT_TRUE(described(w));
    EXPECT_EQ(MotionDetectionLib_GetDefaultWinTokenName(1, w, token, sizeof token), MOTIONDETECTIONLIB_SUCCESS);
  }
  // One past the limit must be missing from both the catalogue and the library, so the two bounds
  // agree.
  EXPECT_FALSE(described(orvex::media::kMotionWindows + 1));
  EXPECT_NE(MotionDetectionLib_GetDefaultWinTokenName(1, orvex::media::kMotionWindows + 1, token, sizeof token),
            MOTIONDETECTIONLIB_SUCCESS);
}

// Builds a snapshot record with two passwords and a user name and captures Print's output in
// memory through open_memstream.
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
  // fclose flushes the stream and makes text and size final; reading them before this could see an
  // incomplete buffer.
  fclose(out);
  const std::string printed(text, size);
  free(text);
  // Each password appears as a whole masked line, the user name stays in clear, and neither
  // password text appears anywhere in the output.
  EXPECT_NE(printed.find("mailpassword=***\n"), std::string::npos);
  EXPECT_NE(printed.find("ftppassword=***\n"), std::string::npos);
  EXPECT_NE(printed.find("mailusername=alice\n"), std::string::npos);
  EXPECT_EQ(printed.find("hunter2"), std::string::npos);
  EXPECT_EQ(printed.find("swordfish"), std::string::npos);
}

// ---- the modules by area name, for programs that handle any of them ----------

struct AreaOf {
  const char* area;
  Accessor& (*accessor)();
};

// The index order here must match the library's own module order, because the tests below compare
// kAreas[m] with module m; "osd" is the area name for the image-setting accessor.
const AreaOf kAreas[] = {
    {"seqsnapshot", orvex::media::SeqSnapshotEventAccessor},
    {"videosource", orvex::media::VideoSourceAccessor},
    {"videosourcecfg", orvex::media::VideoSourceCfgAccessor},
    {"camtamper", orvex::media::CamTamperAccessor},
    {"profile", orvex::media::ProfilesAccessor},
    {"videoencoder", orvex::media::VideoEncoderAccessor},
    {"audiosource", orvex::media::AudioSourceAccessor},
    {"audiosourcecfg", orvex::media::AudioSourceCfgAccessor},
    {"audioencoder", orvex::media::AudioEncoderAccessor},
    {"metadata", orvex::media::MetadataAccessor},
    {"analytics", orvex::media::AnalyticsAccessor},
    {"prealarm", orvex::media::PreAlarmAccessor},
    {"motiondetect", orvex::media::MotionDetectAccessor},
    {"osd", orvex::media::ImageSettingAccessor},
    {"privacymask", orvex::media::PrivacyMaskAccessor},
};

TEST(MediaModulesByName, EachAreaNamesItsModuleInAFixedOrder) {
  // ASSERT so that indexing kAreas by the library's count below cannot run past the array.
  ASSERT_EQ(MediaModules_Count(), static_cast<int>(std::size(kAreas)));
  for (int m = 0; m < MediaModules_Count(); ++m) {
    const AreaOf& a = kAreas[m];
    SCOPED_TRACE(a.area);
    EXPECT_STREQ(MediaModules_Name(m), a.area);
    EXPECT_EQ(MediaModules_Find(a.area), m);
    const Accessor& accessor = a.accessor();
    EXPECT_EQ(MediaModules_RecordSize(m), accessor.table().recordSize);
    EXPECT_EQ(MediaModules_SuccessCode(m), accessor.identity().success);
    EXPECT_EQ(MediaModules_CheckId(m, "test", 1), accessor.identity().success);
    // Whatever CheckId writes to stderr for the out-of-range id is captured and discarded, keeping
    // the test output clean.
    testing::internal::CaptureStderr();
    EXPECT_EQ(MediaModules_CheckId(m, "test", accessor.identity().maxId + 1), accessor.identity().invalid);
    testing::internal::GetCapturedStderr();
  }
  // -1 and the count lie just outside the valid range 0 to count-1; every by-index entry point
  // must return its empty result: null, 0 or -1.
  for (const int bad : {-1, MediaModules_Count()}) {
    EXPECT_EQ(MediaModules_Name(bad), nullptr);
    EXPECT_EQ(MediaModules_RecordSize(bad), 0u);
    EXPECT_EQ(MediaModules_SuccessCode(bad), -1);
    EXPECT_EQ(MediaModules_CheckId(bad, "test", 1), -1);
    EXPECT_EQ(MediaModules_GetConfig(bad, "test", 1, nullptr), -1);
    EXPECT_EQ(MediaModules_SetConfig(bad, "test", nullptr, nullptr, nullptr, 1), -1);
  }
  // Lookup is exact and case-sensitive: "VideoSource" does not match "videosource".
  EXPECT_EQ(MediaModules_Find("VideoSource"), -1);  // names are exact
  EXPECT_EQ(MediaModules_Find(""), -1);
  EXPECT_EQ(MediaModules_Find(nullptr), -1);
}

// Every field of every module: written fields take a value of their kind,
// the rest are refused without a change to the record.
TEST(MediaModulesByName, SetFieldTakesWhatTheFieldHoldsAndNothingElse) {
  for (int m = 0; m < MediaModules_Count(); ++m) {
    const Accessor& accessor = kAreas[m].accessor();
    // Filled with 0x5A rather than zero, so an untouched record can be told apart from one a
    // refused call cleared.
    std::vector<unsigned char> record(MediaModules_RecordSize(m), 0x5A);
    for (const FieldRow& f : accessor.table().fields) {
      SCOPED_TRACE(std::string(kAreas[m].area) + "." + f.item);
      // The snapshot is retaken for each field, because earlier fields' successful writes stay in
      // the record.
      const std::vector<unsigned char> before = record;
      if ((f.flags & orvex::media::kWrite) == 0) {
        EXPECT_EQ(MediaModules_SetField(m, record.data(), f.item, "1"), MEDIAMODULES_NOT_WRITTEN);
        EXPECT_EQ(record, before);
        continue;
      }
      if (f.kind == FieldKind::Text) {
        // A text of exactly f.size characters leaves no room for the terminator and is refused.
        // For a 16-byte field, 16 'a' are refused and 15 'b' are stored.
        EXPECT_EQ(MediaModules_SetField(m, record.data(), f.item, std::string(f.size, 'a').c_str()),
                  MEDIAMODULES_TOO_LONG);
        EXPECT_EQ(record, before);
        const std::string longest(f.size - 1, 'b');
        ASSERT_EQ(MediaModules_SetField(m, record.data(), f.item, longest.c_str()), 0);
        EXPECT_EQ(std::string(orvex::media::TextAt(record.data(), f)), longest);
        continue;
      }
      // Rejects the empty text, trailing junk, INT32_MAX+1, INT32_MIN-1 and a lone blank, each
      // without touching the record; INT32_MIN itself must be accepted.
      for (const char* notNumber : {"", "12x", "2147483648", "-2147483649", " "}) {
        EXPECT_EQ(MediaModules_SetField(m, record.data(), f.item, notNumber), MEDIAMODULES_NOT_NUMBER) << notNumber;
        EXPECT_EQ(record, before);
      }
      ASSERT_EQ(MediaModules_SetField(m, record.data(), f.item, "-2147483648"), 0);
      EXPECT_EQ(*orvex::media::IntAt(record.data(), f), INT32_MIN);
    }
    EXPECT_EQ(MediaModules_SetField(m, record.data(), "no_such_item", "1"), MEDIAMODULES_NO_ITEM);
    // A null record is reported as MEDIAMODULES_NO_MODULE, the same code as a bad index.
    EXPECT_EQ(MediaModules_SetField(m, nullptr, accessor.table().fields[0].item, "1"), MEDIAMODULES_NO_MODULE);
  }
  std::vector<unsigned char> record(64);
  EXPECT_EQ(MediaModules_SetField(-1, record.data(), "id", "1"), MEDIAMODULES_NO_MODULE);
}

TEST(MediaModulesByName, PrintIsTheModulesOwn) {
  // ASSERT so that a missing name cannot pass -1 on to the calls below.
  const int m = MediaModules_Find("seqsnapshot");
  ASSERT_GE(m, 0);
  SeqSnapshotEventRecord r{};
  r.id = 1;
  strcpy(r.sectionName, "seqsnpevnt01");
  strcpy(r.mailpassword, "hunter2");
  // Runs any printing callable against an in-memory stream and returns what it wrote, closing the
  // stream before reading the buffer.
  auto printed = [](auto print) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    print(out);
    fclose(out);
    std::string s(text, size);
    free(text);
    return s;
  };
  const std::string own = printed([&](FILE* out) { orvex::media::SeqSnapshotEventAccessor().Print(&r, out); });
  // The by-index print must match the accessor's own output byte for byte, and a null record
  // prints nothing at all.
  EXPECT_EQ(printed([&](FILE* out) { MediaModules_Print(m, &r, out); }), own);
  EXPECT_EQ(printed([&](FILE* out) { MediaModules_Print(m, nullptr, out); }), "");
  EXPECT_EQ(own.find("hunter2"), std::string::npos);
}

}  // namespace
