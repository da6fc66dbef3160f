// simcam: --with ControlCenter,Syslog
// Secrets of the camera's catalogue never shown or logged (every printer and
// logger asks one rule), long values cut in log lines, and files that the
// tools create at a path the caller names: never written through a link or
// a file another user planted, owned by the caller with a mode that fits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Orvexcfg.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using orvex::test::Cfg;
using orvex::test::Get;
using orvex::test::ReadFile;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kMainCopy = "/mnt/orvex_config/sys_configv2.ini";

// Every item of the catalogue whose value is a password or a key, with a
// value of its own that must never appear outside a privileged export.
struct Secret {
  const char* section;
  const char* item;
  const char* value;
};
const Secret kSecrets[] = {
    {"seqsnpevnt01", "mailpassword", "MailSecret1"}, {"seqsnpevnt01", "ftppassword", "FtpSecret1"},
    {"seqsnpevnt01", "sftppassword", "SftpSecret1"}, {"mqttclient", "password", "MqttSecret1"},
    {"security", "userpass01", "UserSecret1"},       {"snmp", "rocomm", "RoSecret1"},
    {"snmp", "rwcomm", "RwSecret1"},                 {"snmp", "admindpvcy", "PrivSecret1"},
    {"snmptrap", "trapcomm01", "TrapSecret1"},       {"snmptrap", "trapcomm02", "TrapSecret2"},
};

std::string StoredSecrets() {
  std::string text;
  std::string section;
  for (const Secret& s : kSecrets) {
    if (section != s.section) text += "[" + std::string(s.section) + "]\n";
    section = s.section;
    text += std::string(s.item) + "=" + s.value + "\n";
  }
  return text;
}

std::string Name(const Secret& s) { return std::string(s.section) + "." + s.item; }

// Every secret value found in `text`.
std::string Leaked(const std::string& text) {
  std::string found;
  for (const Secret& s : kSecrets)
    if (text.find(s.value) != std::string::npos) found += std::string(s.value) + " ";
  return found;
}

std::string StandInLogs() {
  std::string all;
  for (const auto& e : fs::directory_iterator("/tmp/simcam")) all += ReadFile(e.path());
  return all;
}

orvex::test::RunResult Boot() { return RunProgram({"OrvexLoader"}); }

TEST(Secrets, EveryPasswordAndKeyShowsAsStarsInEveryPrinter) {
  ASSERT_TRUE(WriteFile(kMainCopy, StoredSecrets()));
  const auto boot = Boot();
  ASSERT_EQ(boot.status, 1) << boot.err;
  EXPECT_EQ(Leaked(boot.out + boot.err), "");
  // The values were imported: a privileged export holds them.
  const auto full = Cfg({"-p", "export"});
  ASSERT_EQ(full.status, 0) << full.err;
  for (const Secret& s : kSecrets) EXPECT_NE(full.out.find(std::string(s.item) + "=" + s.value + "\n"), std::string::npos) << Name(s);

  const auto all = Cfg({"show", "--all"});
  ASSERT_EQ(all.status, 0);
  const auto exported = Cfg({"export"});
  ASSERT_EQ(exported.status, 0);
  for (const Secret& s : kSecrets) {
    SCOPED_TRACE(Name(s));
    EXPECT_EQ(Get(Name(s)), "***");
    EXPECT_NE(all.out.find(Name(s) + "=***\n"), std::string::npos);
    const auto section = Cfg({"show", s.section});
    EXPECT_NE(section.out.find(Name(s) + "=***\n"), std::string::npos);
    EXPECT_EQ(Leaked(section.out + section.err), "");
    EXPECT_NE(exported.out.find(";" + std::string(s.item) + "=***\n"), std::string::npos);
  }
  EXPECT_EQ(Leaked(all.out + all.err), "");
  EXPECT_EQ(Leaked(exported.out + exported.err), "");
  const auto media = Cfg({"media", "seqsnapshot", "1"});
  ASSERT_EQ(media.status, 0) << media.err;
  for (const char* item : {"mailpassword", "ftppassword", "sftppassword"})
    EXPECT_NE(media.out.find(std::string(item) + "=***\n"), std::string::npos) << item;
  EXPECT_EQ(Leaked(media.out + media.err), "");
  const auto dump = Cfg({"dump"});
  EXPECT_EQ(Leaked(dump.out + dump.err), "");

  // A refused set names the item, never the value, in its output and in
  // the log lines of the library and the stand-ins.
  const auto refused = Cfg({"set", "snmp.rocomm=RoSecret1\"'<>", "seqsnpevnt01.ftppassword=FtpSecret1FtpSecret1"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(Leaked(refused.out + refused.err), "");
  const auto set = Cfg({"set", "seqsnpevnt01.ftppassword=FtpSecret9"});
  EXPECT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(Get("seqsnpevnt01.ftppassword"), "***");
  EXPECT_EQ((set.out + set.err).find("FtpSecret9"), std::string::npos);
  EXPECT_EQ(Leaked(StandInLogs()), "");
  EXPECT_EQ(StandInLogs().find("FtpSecret9"), std::string::npos);
}

TEST(Secrets, TheLoadersImportErrorLineMasksTheSecret) {
  // Longer than the item allows (16): the import refuses it and says which.
  ASSERT_TRUE(WriteFile(kMainCopy, "[seqsnpevnt01]\nftppassword=FtpSecretTooLong99\n"));
  const auto boot = Boot();
  EXPECT_NE(boot.err.find("|Error]Error....  -20  seqsnpevnt01 ftppassword ***\n"), std::string::npos) << boot.err;
  EXPECT_EQ(boot.err.find("FtpSecretTooLong99"), std::string::npos);
}

TEST(LogLines, ALongValueIsCutWithAMarker) {
  const std::string huge(100000, 'x');
  ASSERT_TRUE(WriteFile(kMainCopy, "[seqsnpevnt01]\nftpfolder=" + huge + "\n"));
  const auto boot = Boot();
  const std::string shown = "seqsnpevnt01 ftpfolder " + std::string(104, 'x') + "...(cut, 100000 bytes)\n";
  EXPECT_NE(boot.err.find(shown), std::string::npos) << boot.err.substr(0, 2000);
  std::istringstream lines(boot.out + boot.err);
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 400u) << line.substr(0, 200);
}

// ---- files created on request ------------------------------------------

struct Command {
  const char* what;
  std::vector<std::string> argv;  // FILE stands for the target
  mode_t mode;
  const char* starts;
};

enum class Plant { Link, ForeignFile };

TEST(CreatedFiles, PlantedLinksAndFilesNeverRedirectOrOwnTheResult) {
  ASSERT_EQ(RunProgram({"cfgtestdb"}).status, 0);
  const std::string dir = "/tmp/drop";
  const std::string victim = "/mnt/orvex_config/victim.ini";
  const Command commands[] = {
      {"orvexcfg export", {"orvexcfg", "export", "FILE"}, 0644, "; orvexcfg export\n["},
      {"orvexcfg -p export", {"orvexcfg", "-p", "export", "FILE"}, 0600, "; orvexcfg export\n["},
      {"orvexlog --export", {"orvexlog", "--export", "FILE"}, 0644, "Log count : "},
  };
  // The names a writer could be expected to use: the file itself and the
  // temporary name the tools used to write through.
  const char* names[] = {"out.ini", "out.ini.tmp"};
  for (const Command& c : commands) {
    for (const char* planted : names) {
      for (const Plant plant : {Plant::Link, Plant::ForeignFile}) {
        SCOPED_TRACE(std::string(c.what) + " with a " + (plant == Plant::Link ? "link" : "foreign file") + " at " +
                     planted);
        fs::remove_all(dir);
        ASSERT_TRUE(fs::create_directory(dir));
        fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);
        ASSERT_TRUE(WriteFile(victim, "precious\n"));
        const std::string plantPath = dir + "/" + planted;
        if (plant == Plant::Link) {
          fs::create_symlink(victim, plantPath);
        } else {
          ASSERT_TRUE(WriteFile(plantPath, "planted\n"));
          ASSERT_EQ(chown(plantPath.c_str(), 65534, 65534), 0);
          ASSERT_EQ(chmod(plantPath.c_str(), 0666), 0);
        }
        const std::string target = dir + "/out.ini";
        std::vector<std::string> argv = c.argv;
        for (auto& a : argv)
          if (a == "FILE") a = target;
        const auto r = RunProgram(argv, 60);
        ASSERT_EQ(r.status, 0) << r.err;

        EXPECT_EQ(ReadFile(victim), "precious\n");
        struct stat st {};
        ASSERT_EQ(lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(ReadFile(target).rfind(c.starts, 0), 0u);
        if (plantPath != target) {  // the planted thing is left as it was
          if (plant == Plant::Link) {
            EXPECT_TRUE(fs::is_symlink(plantPath));
          } else {
            EXPECT_EQ(ReadFile(plantPath), "planted\n");
            ASSERT_EQ(lstat(plantPath.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 65534u);
          }
        }
        size_t entries = 0;
        for (const auto& e : fs::directory_iterator(dir)) entries += e.path().filename().string()[0] != '.';
        EXPECT_EQ(entries, plantPath != target ? 2u : 1u);  // no temporary file left behind
      }
    }
  }
}

TEST(CreatedFiles, AFifoOrFolderAtTheTargetIsRefusedWithoutWaiting) {
  ASSERT_EQ(RunProgram({"cfgtestdb"}).status, 0);
  ASSERT_EQ(mkfifo("/tmp/fifo", 0666), 0);
  ASSERT_TRUE(fs::create_directory("/tmp/folder"));
  for (const char* target : {"/tmp/fifo", "/tmp/folder"}) {
    for (const auto& argv : std::vector<std::vector<std::string>>{{"orvexcfg", "export", target},
                                                                  {"orvexlog", "--export", target}}) {
      SCOPED_TRACE(argv[0] + " " + target);
      const auto r = RunProgram(argv, 60);
      EXPECT_EQ(r.status, 1) << r.err;
    }
  }
  EXPECT_TRUE(fs::is_fifo("/tmp/fifo"));
  EXPECT_TRUE(fs::is_empty("/tmp/folder"));
}

}  // namespace
