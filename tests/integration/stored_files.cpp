// simcam: --with ControlCenter
// The loader against stored files that are no regular files or that hold an
// item which no longer passes its check: it boots, says why, and keeps every
// value it can.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "config/ConfigImport.h"
#include "support/CatalogueProbe.h"
#include "support/Process.h"

namespace {

using orvex::test::RunProgram;
using orvex::test::WriteFile;

// A FIFO at any of these once stopped the loader for ever (it never signalled
// ready, so ControlCenter never served).
TEST(StoredFiles, LoaderBootsWhenNoStoredPathHoldsARegularFile) {
  const char* const fifos[] = {
      CONFIG_MAIN_FILE,
      CONFIG_BACKUP_FILE,
      CONFIG_BACKUP_MARKER,
      "/userdisk/VariableList.ini",
      "/mnt/orvex_config/VariableList.ini",
      "/userdisk/SeqSnapshotEvent.ini",
      "/userdisk/MediaSAL.ini",
      "/userdisk/IMAGE_TUNING.ini",
  };
  for (const char* p : fifos) ASSERT_EQ(mkfifo(p, 0600), 0) << p;
  const auto r = RunProgram({"OrvexLoader"}, 60);
  EXPECT_EQ(r.status, 1) << r.err;  // as after any boot in the camera; 142 would be the alarm
  for (const char* p : {"/userdisk/VariableList.ini", "/mnt/orvex_config/VariableList.ini",
                        "/userdisk/SeqSnapshotEvent.ini", "/userdisk/MediaSAL.ini", "/userdisk/IMAGE_TUNING.ini"}) {
    EXPECT_NE(r.err.find(std::string(p) + ": not a regular file, Skip\n"), std::string::npos) << p << "\n" << r.err;
  }
  for (const char* p : {CONFIG_MAIN_FILE, CONFIG_BACKUP_FILE}) {
    EXPECT_NE(r.err.find(std::string("Config File [") + p + "] Not Read: not a regular file\n"), std::string::npos)
        << p << "\n" << r.err;
  }
  EXPECT_NE(r.err.find("Marker [" CONFIG_BACKUP_MARKER "] Not Read: not a regular file\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" No available config file.\n"), std::string::npos) << r.err;
}

// A site variable list narrows "BasicString" to lower-case letters: the stored
// host name no longer passes, in both copies. Once the camera then came up on
// factory defaults; now only the host name keeps its default.
TEST(StoredFiles, NarrowedCharacterSetCostsOnlyTheItemsThatNoLongerPass) {
  ASSERT_TRUE(WriteFile("/userdisk/VariableList.ini",
                        "[BasicString]\nType=VT_STRING\nContent=abcdefghijklmnopqrstuvwxyz\n"));
  const std::string stored = "[system]\nhostname=Hall-7\ncontact=ops\n";
  ASSERT_TRUE(WriteFile(CONFIG_MAIN_FILE, stored));
  ASSERT_TRUE(WriteFile(CONFIG_BACKUP_FILE, stored));
  const std::string err = orvex::test::BootLoader();
  EXPECT_NE(err.find("No Config File Passes Whole: Importing " CONFIG_MAIN_FILE " Item By Item, 1 Item(s) Refused\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("Item system hostname Refused ("), std::string::npos) << err;
  const auto items = orvex::test::SectionItems("system");
  const std::map<std::string, std::string> values(items.begin(), items.end());
  EXPECT_EQ(values.at("contact"), "ops");
  EXPECT_EQ(values.at("hostname"), "Orvex K41-2 IP Camera");
}

}  // namespace
