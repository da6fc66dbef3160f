// simcam: --with ControlCenter,Syslog
// The configuration tool against a small database built by cfgtestdb, with
// the ControlCenter and Syslog stand-ins.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

#include "orvex/ShmFunc.h"
#include "support/Orvexcfg.h"
#include "support/Process.h"

using orvex::test::Cfg;
using orvex::test::Get;
using orvex::test::ReadFile;
using orvex::test::RunChild;
using orvex::test::RunProgram;
using orvex::test::WriteFile;

namespace {

constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kRequests = "/tmp/simcam/ControlCenter.requests";
constexpr const char* kRecords = "/tmp/simcam/Syslog.records";

// The Syslog records file once it holds `n` lines (up to about five seconds).
std::string Records(size_t n) {
  std::string s;
  // Polls every 10 ms, at most 500 times, and returns the last read even when it is short, so a
  // missing record fails the caller's find instead of hanging.
  for (int i = 0; i < 500; ++i) {
    s = ReadFile(kRecords);
    if (static_cast<size_t>(std::count(s.begin(), s.end(), '\n')) >= n) break;
    usleep(10000);
  }
  return s;
}

// The library's text for an error code; expected messages are built from it so the tests don't
// depend on its wording.
std::string ErrorText(int code) { return ShmFunc_getErrorString(code); }

// The database is rebuilt before every test, so values changed by one test (mtu 1400, hostname x1)
// start again at their defaults.
class OrvexCfg : public ::testing::Test {
 protected:
  void SetUp() override {
    // cfgtestdb must exit 0, or the test stops in SetUp before any command runs.
    const auto db = RunProgram({"cfgtestdb"});
    ASSERT_EQ(db.status, 0) << db.err;
  }
};

// No fixture here: every line must be refused during argument parsing, before the database or
// ControlCenter is used.
TEST(OrvexCfgUsage, BadCommandLinesExitTwoAndTouchNothing) {
  // The cases cover a missing command, an unknown command or option, a non-numeric -t, a missing
  // or extra argument, and a name lacking a section or item part such as "network", ".mtu" or
  // "network=5".
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"--bogus", "show"},
      {"-t", "abc", "show"},
      {"get"},
      {"get", "network"},
      {"get", "network.mtu", "extra"},
      {"get", ".mtu"},
      {"set"},
      {"set", "network.mtu"},
      {"set", "network=5"},
      {"set", "network.mtu=1400", "oops"},
      {"show", "a", "b"},
      {"default"},
      {"type", "network"},
      {"dump", "x"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c) line += a + " ";
    SCOPED_TRACE(line);
    const auto r = Cfg(c);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("usage: orvexcfg"), std::string::npos) << r.err;
  }
  // Checked once after all the cases, so no bad line reached ControlCenter.
  EXPECT_EQ(ReadFile(kRequests), "");  // nothing was sent to ControlCenter
  // --help prints the same usage on standard output and exits 0, unlike the usage errors, which
  // exit 2.
  const auto help = Cfg({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: orvexcfg"), std::string::npos);
}

TEST_F(OrvexCfg, ShowListsEverythingWithSecretsMasked) {
  // --all lists every item as section.item=value in the database's order, with each secret item
  // printed as ***.
  const auto r = Cfg({"show", "--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "network.ipaddress=192.168.0.100\n"
            "network.mtu=1500\n"
            "network.hostname=camera\n"
            "account.adminpass=***\n"
            "account.token=***\n"
            "account.localpass=***\n"
            "status.uptime=0\n");
  EXPECT_EQ(Cfg({"show"}).out, "network 3\naccount 3\nstatus 1\n");  // sections with their item counts
  const auto one = Cfg({"show", "status"});
  EXPECT_EQ(one.out, "status.uptime=0\n");
  // get masks secrets the same way show does.
  EXPECT_EQ(Get("account.adminpass"), "***");
  EXPECT_EQ(Get("account.token"), "***");
  EXPECT_EQ(Get("network.ipaddress"), "192.168.0.100");
}

TEST_F(OrvexCfg, SetIsOneBatchAppliedByControlCenterAndLogged) {
  const auto r = Cfg({"set", "network.mtu=1400", "network.hostname=cam-2", "account.adminpass=N3wSecret"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Get("network.mtu"), "1400");
  EXPECT_EQ(Get("network.hostname"), "cam-2");
  const std::string requests = ReadFile(kRequests);
  // Exactly one request line for the three values: they are sent as one batch.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), '\n'), 1);
  EXPECT_NE(requests.find("name=[orvexcfg]"), std::string::npos) << requests;
  // The request lists the applied items in the order they were given on the command line.
  EXPECT_NE(requests.find("result=0 applied=network.mtu,network.hostname,account.adminpass"), std::string::npos)
      << requests;
  // Records(1) waits for the Syslog line, which can arrive after orvexcfg has exited.
  const std::string records = Records(1);
  EXPECT_NE(records.find("category=22 level=7 name=[orvexcfg]"), std::string::npos) << records;
  EXPECT_NE(records.find("text=[Configuration change success.]"), std::string::npos) << records;
  // The new password appears nowhere in clear.
  const auto show = Cfg({"show", "--all"});
  // Checks the output of both commands, the ControlCenter request and the Syslog records.
  for (const std::string& text : {show.out, show.err, r.out, r.err, requests, records})
    EXPECT_EQ(text.find("N3wSecret"), std::string::npos) << text;
}

TEST_F(OrvexCfg, RefusedValueNamesTheItemAndAppliesNothing) {
  // mtu=99 lies outside mtu's range (576 to 1500, as the type test shows), so the whole batch
  // fails. hostname is left unchanged even though it was given first.
  const auto r = Cfg({"set", "network.hostname=ok", "network.mtu=99", "network.ipaddress=10.0.0.9"});
  EXPECT_EQ(r.status, 1);
  // A refused value is reported as "orvexcfg: <section.item>: <library text> (<code>)".
  EXPECT_NE(r.err.find("orvexcfg: network.mtu: " + ErrorText(-18) + " (-18)"), std::string::npos) << r.err;
  EXPECT_EQ(Get("network.hostname"), "camera");
  EXPECT_EQ(Get("network.ipaddress"), "192.168.0.100");
  EXPECT_EQ(ReadFile(kRequests), "");  // a batch with an error never reaches ControlCenter
  // A refused batch is still logged, with its own text.
  EXPECT_NE(Records(1).find("text=[Configuration value error.]"), std::string::npos);
  EXPECT_EQ(Cfg({"show", "--all"}).out.find("pending"), std::string::npos);  // marks were cleared

  const auto missing = Cfg({"set", "network.nosuch=1"});
  EXPECT_EQ(missing.status, 1);
  // An unknown item fails with the text for -10.
  EXPECT_NE(missing.err.find("orvexcfg: network.nosuch: " + ErrorText(-10)), std::string::npos) << missing.err;
}

TEST_F(OrvexCfg, RefusedCommitIsReportedAsDependency) {
  ASSERT_TRUE(WriteFile(kControl, "result -32\next interlock with ntp\n"));
  const auto r = Cfg({"set", "network.mtu=1000"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("orvexcfg: Dependency: " + ErrorText(-32) + " (-32)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("orvexcfg: ControlCenter: interlock with ntp\n"), std::string::npos) << r.err;
  // A commit refused by ControlCenter leaves the old value in place.
  EXPECT_EQ(Get("network.mtu"), "1500");
  EXPECT_NE(Records(1).find("text=[Configuration change fail.]"), std::string::npos);

  // A result without a text of its own is still reported with its code.
  ASSERT_TRUE(WriteFile(kControl, "result -5\n"));
  const auto plain = Cfg({"set", "network.mtu=1000"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("orvexcfg: Dependency: "), std::string::npos) << plain.err;
  EXPECT_NE(plain.err.find("-5"), std::string::npos) << plain.err;
}

TEST_F(OrvexCfg, NotWritableItemNeedsPrivilegedMode) {
  // status.uptime is refused with -13 unless privileged mode is set, and the mtu in the same batch
  // is not applied.
  const auto r = Cfg({"set", "network.mtu=1200", "status.uptime=5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("orvexcfg: status.uptime: " + ErrorText(-13)), std::string::npos) << r.err;
  EXPECT_EQ(Get("network.mtu"), "1500");
  EXPECT_EQ(ReadFile(kRequests), "");
  // A status item is never saved: even a privileged change of it is refused.
  const auto p = Cfg({"--privileged", "set", "network.mtu=1200", "status.uptime=5"});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("orvexcfg: status.uptime: a status item is never saved"), std::string::npos) << p.err;
  EXPECT_EQ(Get("status.uptime"), "0");
  EXPECT_EQ(Get("network.mtu"), "1500");
  EXPECT_EQ(ReadFile(kRequests), "");
}

TEST_F(OrvexCfg, ShowOfOneItem) {
  // Each case gives a name, the expected exit status and the expected standard output. Unknown
  // sections or items exit 1 with nothing on standard output.
  const struct {
    const char* name;
    int status;
    const char* out;
  } cases[] = {
      {"network.hostname", 0, "network.hostname=camera\n"},
      {"account.adminpass", 0, "account.adminpass=***\n"},
      {"status.uptime", 0, "status.uptime=0\n"},
      {"network.nosuch", 1, ""},
      {"nosuch.mtu", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Cfg({"show", c.name});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    if (c.status != 0) {
      EXPECT_NE(r.err.find(ErrorText(-10)), std::string::npos) << r.err;
    }
  }
}

// Options count wherever they stand; a mistyped option never becomes a file.
TEST_F(OrvexCfg, OptionsAnywhereAndNoFileNamedLikeAnOption) {
  // A fresh directory, so relative export names land here and the final listing shows only this
  // test's files.
  ASSERT_EQ(system("rm -rf /tmp/exports && mkdir /tmp/exports"), 0);
  ASSERT_EQ(chdir("/tmp/exports"), 0);
  const std::string secret = "adminpass=Adm1nSecret";
  // The last four cases are refused with usage status 2 and write no file: a name after -- that
  // looks like an option, an unknown short or long option, and "-" alone.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* file;  // the file written, or null for standard output
    // Whether the exported text holds secrets in clear, which only happens with -p or
    // --privileged.
    bool secrets;
  } cases[] = {
      {{"export", "-p"}, 0, nullptr, true},
      {{"export", "--privileged"}, 0, nullptr, true},
      {{"export", "a.ini", "-p"}, 0, "a.ini", true},
      {{"export", "--privileged", "b.ini"}, 0, "b.ini", true},
      {{"-p", "export", "c.ini"}, 0, "c.ini", true},
      {{"export", "d.ini"}, 0, "d.ini", false},
      {{"export", "--", "-p"}, 2, nullptr, false},
      {{"export", "-x"}, 2, nullptr, false},
      {{"export", "--bogus"}, 2, nullptr, false},
      {{"export", "-"}, 2, nullptr, false},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const auto r = Cfg(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // File cases read the named file from /tmp/exports; the other cases check standard output.
    const std::string text = c.file != nullptr ? ReadFile(std::string("/tmp/exports/") + c.file) : r.out;
    if (c.status == 0) {
      EXPECT_NE(text.find("[network]\n"), std::string::npos) << text;
      // Without privileged mode the secret is exported masked, so "adminpass=Adm1nSecret" must not
      // appear.
      EXPECT_EQ(text.find(secret) != std::string::npos, c.secrets) << text;
    }
  }
  // Only the named files were written.
  const auto files = RunProgram({"ls", "-A", "/tmp/exports"});
  // ls sorts its names, so this proves exactly the four named files exist and none is called "-p",
  // "-x" or "-".
  EXPECT_EQ(files.out, "a.ini\nb.ini\nc.ini\nd.ini\n");
  // Standard output also reaches a pipe in full.
  const auto direct = Cfg({"export"});
  // Exported through a shell pipe, the output must match the direct export byte for byte.
  const auto piped = RunProgram({"sh", "-c", "orvexcfg export | cat"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(piped.out, direct.out);
  EXPECT_NE(direct.out.find("[network]\n"), std::string::npos);
  // Options after the command's arguments, for reading commands too.
  EXPECT_EQ(Cfg({"get", "network.mtu", "-t", "100"}).out, "1500\n");
  // Returns to / so later tests do not run inside /tmp/exports.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(OrvexCfg, ShowMarksPendingChangesAndBusyLockFailsSet) {
  // Another process holds the lock with a batch in progress.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    // The holder takes the configuration lock (1000 as the wait argument) and stages two values
    // with 0 as the last argument. They stay pending while it waits.
    int ok = ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_lockConfigSettingEx(1000) == 0 &&
             ShmFunc_setConfigValue("network", "mtu", "1280", 0) == 0 &&
             ShmFunc_setConfigValue("account", "localpass", "Pend1ngSecret", 0) == 0;
    char c = ok ? 'y' : 'n';
    (void)!write(fds[1], &c, 1);
    (void)!read(go[0], &c, 1);
    ShmFunc_resetConfigLock();
    ShmFunc_endConfigShareMemory();
    _exit(ok ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');

  const auto show = Cfg({"show", "network"});
  // A pending value is shown after the current one, e.g. "network.mtu=1500 (pending: 1280)".
  EXPECT_NE(show.out.find("network.mtu=1500 (pending: 1280)\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("network.hostname=camera\n"), std::string::npos) << show.out;
  const auto acc = Cfg({"show", "account"});
  // A pending secret is masked just like the current one.
  EXPECT_NE(acc.out.find("account.localpass=*** (pending: ***)\n"), std::string::npos) << acc.out;
  EXPECT_EQ(acc.out.find("Pend1ngSecret"), std::string::npos);

  // -t 200 bounds the wait for the lock; the holder still owns it, so set fails.
  const auto busy = Cfg({"-t", "200", "set", "network.mtu=1000"});
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("locked by another process"), std::string::npos) << busy.err;
  EXPECT_EQ(busy.err.find("SEM_BUSY ****"), std::string::npos) << busy.err;  // the library's trace, -v only
  const auto busyVerbose = Cfg({"-v", "-t", "200", "set", "network.mtu=1000"});
  EXPECT_NE(busyVerbose.err.find("SEM_BUSY ****"), std::string::npos) << busyVerbose.err;

  (void)!write(go[1], "x", 1);
  int st = 0;
  waitpid(holder, &st, 0);
  // Exit status 0 means all four ShmFunc calls in the holder returned 0.
  EXPECT_EQ(WEXITSTATUS(st), 0);
  // After resetConfigLock the staged values are gone and mtu is still 1500: nothing was committed.
  EXPECT_EQ(Cfg({"show", "network"}).out.find("pending"), std::string::npos);
  EXPECT_EQ(Get("network.mtu"), "1500");
}

TEST_F(OrvexCfg, DefaultPutsDefaultsBack) {
  // Moves three network items away from their defaults first.
  ASSERT_EQ(Cfg({"set", "network.mtu=1000", "network.hostname=x1", "network.ipaddress=10.1.2.3"}).status, 0);
  // Defaulting one item restores only that item; hostname keeps x1.
  const auto one = Cfg({"default", "network.mtu"});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(Get("network.mtu"), "1500");
  EXPECT_EQ(Get("network.hostname"), "x1");
  // A section name restores every item in it.
  const auto all = Cfg({"default", "network"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(Get("network.hostname"), "camera");
  EXPECT_EQ(Get("network.ipaddress"), "192.168.0.100");
  // An unknown section or item exits 1.
  EXPECT_EQ(Cfg({"default", "nosuch"}).status, 1);
  EXPECT_EQ(Cfg({"default", "network.nosuch"}).status, 1);
}

TEST_F(OrvexCfg, LookupsOfMissingNamesFail) {
  // Each reading command given an unknown section or item must exit 1 and print the text for -10.
  for (const std::vector<std::string>& c : std::vector<std::vector<std::string>>{
           {"get", "network.nosuch"}, {"get", "nosuch.mtu"}, {"show", "nosuch"}, {"type", "network.nosuch"}}) {
    const auto r = Cfg(c);
    EXPECT_EQ(r.status, 1) << c[0] << " " << c[1];
    EXPECT_NE(r.err.find(ErrorText(-10)), std::string::npos) << r.err;
  }
}

TEST_F(OrvexCfg, TypeAndDump) {
  const auto t = Cfg({"type", "network.mtu"});
  ASSERT_EQ(t.status, 0) << t.err;
  // The type of an integer item gives its value type, allowempty and its allowed range [576,
  // 1500].
  EXPECT_EQ(t.out, "{\n\t\"type\":\"VT_INTEGER\",\n\t\"allowempty\": 0,\n\t\"arg\": [576, 1500]\n}\n");

  const auto d = Cfg({"dump"});
  ASSERT_EQ(d.status, 0) << d.err;
  // dump shows counts, defaults and the variable list.
  EXPECT_NE(d.out.find("ConfigCount=3 "), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("mtu Default=1500"), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("BasicString"), std::string::npos) << d.out;  // the variable list
  // The three secret values stored by cfgtestdb must not appear in the dump.
  for (const char* secret : {"Adm1nSecret", "TokenSecret", "LocalSecret"})
    EXPECT_EQ(d.out.find(secret), std::string::npos) << secret;
}

}  // namespace

namespace {

// The library's trace lines ("[module|function|line]...") seen on standard
// error.
bool HasLibraryTrace(const std::string& err) { return err.find("g_ControlCenterControlQueue.ID") != std::string::npos; }

TEST_F(OrvexCfg, QuietByDefaultTraceWithVerboseErrorsOnlyWithQuiet) {
  // A successful set without -v prints nothing on standard error.
  const auto plain = Cfg({"set", "network.mtu=1400"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.err, "");
  const auto verbose = Cfg({"-v", "set", "network.mtu=1300"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  // -v lets the library's trace through to standard error.
  EXPECT_TRUE(HasLibraryTrace(verbose.err)) << verbose.err;
  const auto d = Cfg({"default", "network.mtu"});
  EXPECT_EQ(d.status, 0);
  EXPECT_EQ(d.err, "");
  // -q: the tool's own errors still show.
  const auto refused = Cfg({"-q", "set", "network.mtu=5"});
  EXPECT_EQ(refused.status, 1);
  // With -q, standard error holds exactly the tool's own error line, with no library trace.
  EXPECT_EQ(refused.err, "orvexcfg: network.mtu: " + ErrorText(-18) + " (-18)\n");
}

TEST_F(OrvexCfg, GetOfSeveralItemsAndTheScriptForms) {
  // Several names print one value per line in the order given, with secrets masked.
  auto r = Cfg({"get", "network.mtu", "network.hostname", "account.adminpass"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1500\ncamera\n***\n");
  // One missing name fails the whole command before anything is printed.
  r = Cfg({"get", "network.mtu", "network.nosuch", "nosuch.x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("orvexcfg: network.nosuch: " + ErrorText(-10)), std::string::npos) << r.err;
  // Every missing name is reported, not only the first one.
  EXPECT_NE(r.err.find("orvexcfg: nosuch.x: " + ErrorText(-10)), std::string::npos) << r.err;

  // --uci prints section.item='value', one item per line.
  r = Cfg({"--uci", "get", "network.mtu", "account.token"});
  EXPECT_EQ(r.out, "network.mtu='1500'\naccount.token='***'\n");
  // Output options may also follow the command name.
  r = Cfg({"get", "--json", "network.mtu", "account.token"});
  EXPECT_EQ(r.out,
            "[\n"
            "  {\"section\": \"network\", \"item\": \"mtu\", \"value\": \"1500\"},\n"
            "  {\"section\": \"account\", \"item\": \"token\", \"value\": \"***\", \"secret\": true}\n"
            "]\n");
  // --uci and --json together are a usage error.
  EXPECT_EQ(Cfg({"--uci", "--json", "get", "network.mtu"}).status, 2);
  EXPECT_EQ(Cfg({"--json", "set", "network.mtu=1400"}).status, 2);  // not a reading command
  r = Cfg({"--uci", "show"});  // every item, as uci show
  EXPECT_EQ(r.out,
            "network.ipaddress='192.168.0.100'\nnetwork.mtu='1500'\nnetwork.hostname='camera'\n"
            "account.adminpass='***'\naccount.token='***'\naccount.localpass='***'\nstatus.uptime='0'\n");
  // A section name and an item name can be mixed; entries appear in the order given.
  r = Cfg({"--json", "show", "status", "network.mtu"});
  EXPECT_EQ(r.out,
            "[\n"
            "  {\"section\": \"status\", \"item\": \"uptime\", \"value\": \"0\"},\n"
            "  {\"section\": \"network\", \"item\": \"mtu\", \"value\": \"1500\"}\n"
            "]\n");
}

// Values with quotes, blanks and shell syntax come back unchanged through
// eval of the uci form and through a JSON reader's escapes.
TEST_F(OrvexCfg, ScriptFormsQuoteEveryValueSafely) {
  const std::string nasty = "a'b \"c\" $(touch /tmp/p) `id` \\";  // within the item's 32 bytes
  ASSERT_EQ(Cfg({"set", "network.hostname=" + nasty}).status, 0);
  const auto uci = Cfg({"--uci", "get", "network.hostname"});
  ASSERT_EQ(uci.status, 0) << uci.err;
  // Drops the trailing newline before the value is handed to sh.
  const std::string line = uci.out.substr(0, uci.out.size() - 1);
  // "network.hostname=" is 17 characters, so substr(17) is the quoted value. sh receives it as $1,
  // evals it as an assignment and prints the result back.
  ASSERT_EQ(line.rfind("network.hostname=", 0), 0u) << line;
  const auto back = RunProgram({"sh", "-c", "eval \"v=$1\"; printf '%s' \"$v\"", "sh", line.substr(17)});
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, nasty);
  // /tmp/p must not exist, showing that eval did not run the $(touch ...) inside the value.
  EXPECT_NE(access("/tmp/p", F_OK), 0);
  const auto json = Cfg({"--json", "get", "network.hostname"});
  // JSON escapes the double quotes and the backslash with a backslash, and leaves the single
  // quote, $ and backticks as they are.
  EXPECT_NE(json.out.find("\"value\": \"a'b \\\"c\\\" $(touch /tmp/p) `id` \\\\\""), std::string::npos)
      << json.out;
}

TEST_F(OrvexCfg, PendingValueOnItsOwnLineOrField) {
  // The same holder pattern as above: ready reports success, and go releases the lock.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t holder = fork();
  if (holder == 0) {
    const bool ok = ShmFunc_initConfigShareMemory(nullptr) == 0 && ShmFunc_lockConfigSettingEx(1000) == 0 &&
                    ShmFunc_setConfigValue("network", "mtu", "1280", 0) == 0;
    char c = ok ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(go[0], &c, 1);
    ShmFunc_resetConfigLock();
    _exit(ok ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // The uci form shows a pending value on a line of its own, under a ".pending" suffix.
  EXPECT_EQ(Cfg({"--uci", "show", "network.mtu"}).out, "network.mtu='1500'\nnetwork.mtu.pending='1280'\n");
  // The JSON form adds the pending value as a "pending" field of the same entry.
  EXPECT_EQ(Cfg({"--json", "get", "network.mtu"}).out,
            "[\n  {\"section\": \"network\", \"item\": \"mtu\", \"value\": \"1500\", \"pending\": \"1280\"}\n]\n");
  // An item with a pending value is listed even though its current value equals the default: it is
  // marked "# default" and followed by its pending line.
  EXPECT_EQ(Cfg({"changes"}).out, "network.mtu='1500'  # default\nnetwork.mtu.pending='1280'\n");
  (void)!write(go[1], "x", 1);
  int st = 0;
  waitpid(holder, &st, 0);
}

TEST_F(OrvexCfg, ChangesListsWhatDiffersFromDefaultsAndWhatIsNotOnFlash) {
  // The freshly built database holds no changes.
  EXPECT_EQ(Cfg({"changes"}).out, "");
  ASSERT_EQ(Cfg({"set", "network.mtu=1400", "account.adminpass=N3wSecret"}).status, 0);
  // ControlCenter saves after its batches: wait until the flash has them.
  std::string changes;
  // Polls every 20 ms, at most 300 times (about six seconds), until no line says "not saved".
  for (int i = 0; i < 300; ++i) {
    changes = Cfg({"changes"}).out;
    if (changes.find("not saved") == std::string::npos) break;
    usleep(20000);
  }
  // Only the changed items are listed, with the secret masked.
  EXPECT_EQ(changes, "network.mtu='1400'\naccount.adminpass='***'\n");
  EXPECT_EQ(Cfg({"changes", "account"}).out, "account.adminpass='***'\n");
  // Saves fail now: a new value is applied but not on flash.
  ASSERT_TRUE(WriteFile(kControl, "save-fail\n"));
  // mtu goes back to its default 1500 while the flash still holds 1400.
  ASSERT_EQ(Cfg({"set", "network.hostname=gate-7", "network.mtu=1500"}).status, 0);
  // Two kinds of line: a value equal to the default whose flash copy differs, and a changed value
  // that is not saved.
  EXPECT_EQ(Cfg({"changes", "network"}).out,
            "network.mtu='1500'  # default; not saved, flash has '1400'\n"
            "network.hostname='gate-7'  # not saved, flash has 'camera'\n");
  const auto json = Cfg({"--json", "changes", "network"});
  EXPECT_NE(json.out.find("{\"section\": \"network\", \"item\": \"hostname\", \"value\": \"gate-7\", \"default\": "
                          "\"camera\", \"saved\": false, \"flash\": \"camera\"}"),
            std::string::npos)
      << json.out;
  // An unknown section exits 1, while an item name where a section is expected is a usage error
  // (2).
  EXPECT_EQ(Cfg({"changes", "nosuch"}).status, 1);
  EXPECT_EQ(Cfg({"changes", "network.mtu"}).status, 2);
  // Removes the save-fail instruction so it cannot affect later tests.
  unlink(kControl);
}

TEST_F(OrvexCfg, DescribeSaysTypeLimitsValuesAndAccessInWords) {
  auto r = Cfg({"describe", "network.mtu"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "network.mtu\n"
            "  type:       integer (VT_INTEGER)\n"
            "  range:      576 to 1500\n"
            "  empty:      not allowed\n"
            "  default:    1500\n"
            "  value:      1500\n"
            "  access:     writable\n");
  // Several names are described in turn, separated by a blank line; a section name expands to its
  // items.
  r = Cfg({"describe", "account.token", "status"});
  EXPECT_EQ(r.out,
            "account.token\n"
            "  type:       text (VT_STRING)\n"
            "  format:     0 to 32 bytes\n"
            "  empty:      allowed\n"
            "  default:    ***\n"
            "  value:      ***\n"
            "  access:     writable\n"
            "  secret:     yes (the value is shown as ***)\n"
            "\n"
            "status.uptime\n"
            "  type:       integer (VT_INTEGER)\n"
            "  range:      0 to 1000000\n"
            "  empty:      not allowed\n"
            "  default:    0\n"
            "  value:      0\n"
            "  access:     status (never saved, cannot be set)\n");
  // The uci form gives each field as section.item.field='text'.
  r = Cfg({"--uci", "describe", "network.ipaddress"});
  EXPECT_EQ(r.out,
            "network.ipaddress.type='IPv4 address (VT_IP)'\n"
            "network.ipaddress.format='a unicast address, e.g. 192.168.0.10'\n"
            "network.ipaddress.empty='not allowed'\n"
            "network.ipaddress.default='192.168.0.100'\n"
            "network.ipaddress.value='192.168.0.100'\n"
            "network.ipaddress.access='writable'\n");
  EXPECT_EQ(Cfg({"describe", "network.nosuch"}).status, 1);
  EXPECT_EQ(Cfg({"describe"}).status, 2);
}

TEST_F(OrvexCfg, ImportDryRunStandardInputExclusionsAndMaskedSecrets) {
  // The two secret lines are exported-style comments (";name=***"), so import counts them as
  // masked secrets and skips them.
  const std::string file = "[network]\nmtu=1400\nhostname=yard\nipaddress=192.168.0.100\n"
                           "[account]\n;adminpass=***\n;token=***\nlocalpass=L0calNew\n";
  ASSERT_TRUE(WriteFile("/tmp/in.ini", file));
  // Dry run: mtu, hostname and localpass would change (3), ipaddress is unchanged (1), the two
  // ";...=***" lines are skipped, and nothing is written.
  auto r = Cfg({"import", "--dry-run", "/tmp/in.ini"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "network.mtu: 1500 -> 1400\n"
            "network.hostname: camera -> yard\n"
            "account.localpass: *** -> ***\n"
            "dry run of /tmp/in.ini: 3 value(s) would change, 1 unchanged, 2 masked secret(s) skipped; "
            "nothing changed\n");
  EXPECT_EQ(Get("network.mtu"), "1500");
  EXPECT_EQ(ReadFile(kRequests), "");

  // "-" reads standard input; --exclude network leaves out its three lines, so only localpass
  // changes.
  r = RunProgram({"sh", "-c", "orvexcfg import --exclude network - < /tmp/in.ini"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "imported standard input: 1 value(s) changed, 0 unchanged, 2 masked secret(s) skipped, 3 left out "
            "(network)\n");
  EXPECT_EQ(Get("network.mtu"), "1500");
  // The imported secret is not echoed in the summary.
  EXPECT_EQ(r.out.find("L0calNew"), std::string::npos);

  // A file of no item this camera knows is refused.
  ASSERT_TRUE(WriteFile("/tmp/other.ini", "[wifi]\nssid=x\n[radio]\nchannel=6\n"));
  // A file whose sections and items are all unknown is refused with status 1.
  r = Cfg({"import", "/tmp/other.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "orvexcfg: /tmp/other.ini holds no item this camera knows, nothing imported\n");
  // A refused value in a dry run: listed, exit 1.
  ASSERT_TRUE(WriteFile("/tmp/bad.ini", "[network]\nmtu=5\nhostname=ok\n"));
  // -n is the short form of --dry-run; a refused value still exits 1 and is named.
  r = Cfg({"import", "-n", "/tmp/bad.ini"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("orvexcfg: network.mtu: " + ErrorText(-18)), std::string::npos) << r.err;
  EXPECT_EQ(Cfg({"import", "--dry-run", "-o", "x", "/tmp/in.ini"}).status, 2);  // -o is export's
}

TEST_F(OrvexCfg, ExportOfSectionsToStandardOutputOrAFile) {
  auto r = Cfg({"export", "account"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Secrets are exported as ";name=***" comment lines, so their values never leave the camera.
  EXPECT_EQ(r.out, "; orvexcfg export\n[account]\n;adminpass=***\n;token=***\n;localpass=***\n");
  ASSERT_EQ(system("rm -rf /tmp/ex && mkdir /tmp/ex"), 0);
  // With -o the file receives the export and standard output stays empty.
  r = Cfg({"export", "network", "status", "-o", "/tmp/ex/n.ini"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadFile("/tmp/ex/n.ini"), "; orvex" "cfg export\n[network]\nipaddress=192.168.0.100\nmtu=1500\n"
                                       "hostname=camera\n");
  EXPECT_EQ(Cfg({"export", "-o", "-", "status"}).out, "; orvexcfg export\n");  // status items are never exported
  EXPECT_EQ(Cfg({"export", "nosuch"}).status, 1);
  // An option-like name after -o, or a positional name given together with -o, is a usage error.
  EXPECT_EQ(Cfg({"export", "-o", "-x"}).status, 2);
  EXPECT_EQ(Cfg({"export", "a.ini", "-o", "b.ini"}).status, 2);
  // Only n.ini was written into /tmp/ex.
  EXPECT_EQ(RunProgram({"ls", "-A", "/tmp/ex"}).out, "n.ini\n");
}

}  // namespace
