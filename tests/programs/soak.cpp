// soak: runs the camera's processes against one another for a while and
// kills them at random moments, then checks that the camera is whole.
//
//   soak [--seconds N] [--seed S]      (inside the simulated camera, with
//                                       ControlCenter and Syslog running)
//
// Four clients change configuration values in batches (two wait for the lock
// without limit, two with a time-out), post log records and ask the registry
// about ControlCenter; two processes save the boot environment while a third
// reloads it read-only. Clients and boot environment writers are killed with
// SIGKILL at random moments (inside a batch, a registry exchange or a log
// post, as chance has it) and started again; ControlCenter is killed and
// started again now and then. The faults that cameras meet are mixed in: a
// fifth client points a file item (metadata01.filterfile) at files that then
// vanish, ControlCenter's saves fail for a while now and then (its `save-fail`
// directive) and holders are killed while their request is with ControlCenter.
// Afterwards:
//   - every change a client was told succeeded is applied (or overwritten by
//     a later attempt of the same client),
//   - no lock is taken and no queue holds a message,
//   - no IPC object was left behind,
//   - every read of the boot environment found a valid copy with the seeded
//     serial number, and each writer's last saved value is on flash,
//   - once the save failures pass, every change a client was told of is in
//     the stored configuration (a vanished file's item is left out and said
//     so), and the values to expect after a reboot are written to
//     /tmp/soak/expected for `soak --verify`, which sim/soak runs in a camera
//     booted from this one's flash.
// Prints the figures and exits 0 when every check holds, 1 otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "orvex/BootEnv.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/ShmFunc.h"
#include "orvex/SysLogLib.h"
#include "orvex/inilib.h"
#include "runtime/LockRecovery.h"
#include "runtime/RegistryRecords.h"
#include "support/Process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kDir = "/tmp/soak";
constexpr const char* kSerial = "SOAK20261213";

struct Item {
  const char* section;
  const char* item;
};
// One item per client, so that each client's last word can be checked.
constexpr Item kItems[] = {
    {"system", "location"}, {"system", "contact"}, {"system", "loginmsg"}, {"system", "loginfailmsg"}};
constexpr int kClients = 4;
constexpr int kWriters = 2;
// The file item whose targets vanish.
constexpr Item kFileItem = {"metadata01", "filterfile"};
constexpr const char* kControl = "/tmp/simcam/ControlCenter.ctl";
constexpr const char* kSaves = "/tmp/simcam/ControlCenter.saves";
constexpr const char* kMainCopy = "/mnt/orvex_config/sys_configv2.ini";
constexpr const char* kExpected = "/tmp/soak/expected";

volatile sig_atomic_t g_stop = 0;
void OnTerm(int) { g_stop = 1; }

long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// Appends one line to a worker's log with a single write, so that a kill
// never leaves half a line behind.
void LogLine(const std::string& path, const std::string& line) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) < 0) perror("soak: log");
  close(fd);
}

std::vector<std::vector<std::string>> ReadLog(const std::string& path) {
  std::vector<std::vector<std::string>> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::vector<std::string> w;
    std::string word;
    while (words >> word) w.push_back(word);
    if (!w.empty()) lines.push_back(w);
  }
  return lines;
}

std::string ClientLog(int id) { return std::string(kDir) + "/client" + std::to_string(id) + ".log"; }
std::string WriterLog(int id) { return std::string(kDir) + "/writer" + std::to_string(id) + ".log"; }
std::string CheckerLog() { return std::string(kDir) + "/checker.log"; }

// ---- the workers -------------------------------------------------------------

int Client(int id) {
  signal(SIGTERM, OnTerm);
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 1;
  const Item& it = kItems[id];
  const int timeout = id < 2 ? 0 : 3000;
  for (int n = 0; !g_stop; ++n) {
    const std::string value = "c" + std::to_string(id) + "-" + std::to_string(getpid()) + "-" + std::to_string(n);
    LogLine(ClientLog(id), "try " + value);
    const auto start = Clock::now();
    if (ShmFunc_lockConfigSettingEx(timeout) != 0) {
      LogLine(ClientLog(id), "busy " + value);
      continue;
    }
    const long waited = MsSince(start);
    int rc = ShmFunc_setConfigValue(it.section, it.item, value.c_str(), 0);
    if (rc == 0) {
      // A kill from here on finds the batch with ControlCenter.
      LogLine(ClientLog(id), "send " + value);
      rc = ShmFunc_startProcess();
    } else {
      ShmFunc_resetConfigLock();
    }
    LogLine(ClientLog(id), (rc == 0 ? "ok " : "fail ") + value + " " + std::to_string(waited) + " " +
                               std::to_string(rc));
    SysLogLib_SendLog("soak", nullptr, nullptr, 6, 1, value.c_str());
    TaskRecord cc = orvex::MakeTaskRecord("ControlCenter");
    ResourceManagerLib_GetTaskInfo("soak", &cc);
  }
  ShmFunc_endConfigShareMemory();
  return 0;
}

std::string FileClientLog() { return std::string(kDir) + "/fileclient.log"; }

// Points the file item at a new file, then lets the file vanish now and then
// before the next change: the saves that follow must leave that item out and
// keep every other value.
int FileClient(int) {
  signal(SIGTERM, OnTerm);
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 1;
  std::mt19937 rng(static_cast<unsigned>(getpid()));
  for (int n = 0; !g_stop; ++n) {
    const std::string path = std::string(kDir) + "/filter." + std::to_string(getpid()) + "." + std::to_string(n);
    // Its own content: a file item changes only when the content does.
    const std::string content = path + "\n";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) return 1;
    close(fd);
    int rc = ShmFunc_lockConfigSettingEx(3000);
    if (rc == 0) {
      rc = ShmFunc_setConfigValue(kFileItem.section, kFileItem.item, path.c_str(), 0);
      rc = rc == 0 ? ShmFunc_startProcess() : (ShmFunc_resetConfigLock(), rc);
    }
    LogLine(FileClientLog(), (rc == 0 ? "ok " : "fail ") + path);
    usleep(std::uniform_int_distribution<int>(100000, 400000)(rng));
    if (std::uniform_int_distribution<int>(0, 1)(rng) == 0) {
      unlink(path.c_str());
      LogLine(FileClientLog(), "vanished " + path);
    }
    usleep(std::uniform_int_distribution<int>(100000, 400000)(rng));
  }
  ShmFunc_endConfigShareMemory();
  return 0;
}

// Steers ControlCenter's saves: failing while `fail`, else as usual. The
// file is replaced whole, so ControlCenter never reads half of it.
void SteerSaves(bool fail) {
  const std::string tmp = std::string(kControl) + ".soak";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << (fail ? "save-fail\n" : "# saves as usual\n");
  }
  rename(tmp.c_str(), kControl);
}

std::vector<std::string> Lines(const char* path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// `soak --verify`, in a camera booted from the soaked camera's flash: every
// value of /tmp/soak/expected is the current one.
int Verify() {
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) {
    printf("FAIL the rebooted camera has no configuration\n");
    return 1;
  }
  int checked = 0, bad = 0;
  // "SECTION ITEM VALUE", the value being the rest of the line.
  for (const std::string& line : Lines(kExpected)) {
    std::istringstream in(line);
    std::string section, item, value;
    if (!(in >> section >> item) || !std::getline(in >> std::ws, value)) continue;
    const char* current = ShmFunc_getConfigValue(section.c_str(), item.c_str(), 0, "");
    ++checked;
    if (value != current) {
      printf("FAIL after the reboot %s.%s=%s, expected %s\n", section.c_str(), item.c_str(), current, value.c_str());
      ++bad;
    }
  }
  printf("%s a camera booted from the final flash has every value told (%d checked)\n",
         bad == 0 && checked > 0 ? "ok  " : "FAIL", checked);
  ShmFunc_endConfigShareMemory();
  return bad == 0 && checked > 0 ? 0 : 1;
}

int Writer(int id) {
  signal(SIGTERM, OnTerm);
  const std::string name = "soak_b" + std::to_string(id);
  for (int n = 0; !g_stop; ++n) {
    const std::string value = std::to_string(getpid()) + "-" + std::to_string(n);
    LogLine(WriterLog(id), "try " + value);
    if (BootEnv_Set(name.c_str(), value.c_str()) != 0) {
      LogLine(WriterLog(id), "setfail " + value);
      continue;
    }
    LogLine(WriterLog(id), (BootEnv_Save() == 0 ? "ok " : "fail ") + value);
    usleep(20000);
  }
  return 0;
}

// Reads the boot environment from flash in a fresh process, as a booting
// camera would (orvexenv print): the values of `names`, or false when no
// valid copy was found or a name is absent.
bool FreshRead(const std::vector<std::string>& names, std::vector<std::string>& values, std::string* why = nullptr) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string errFile = std::string(kDir) + "/read." + std::to_string(getpid()) + ".err";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>("orvexenv"), const_cast<char*>("print")};
    for (const std::string& n : names) argv.push_back(const_cast<char*>(n.c_str()));
    argv.push_back(nullptr);
    execvp("orvexenv", argv.data());
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[256];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int st = 0;
  waitpid(pid, &st, 0);
  if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
    if (why != nullptr) {
      std::ifstream in(errFile);
      std::string first, line;
      while (std::getline(in, line)) first += line + " | ";
      *why = "status " + std::to_string(st) + ": " + first;
    }
    return false;
  }
  values.clear();
  std::istringstream lines(text);
  std::string line;
  for (const std::string& name : names) {
    if (!std::getline(lines, line) || line.rfind(name + "=", 0) != 0) return false;
    values.push_back(line.substr(name.size() + 1));
  }
  return true;
}

int Checker() {
  signal(SIGTERM, OnTerm);
  long loads = 0, bad = 0;
  std::vector<std::string> values;
  while (!g_stop) {
    std::string why;
    const bool read = FreshRead({"ser_num"}, values, &why);
    const bool ok = read && values[0] == kSerial;
    ++loads;
    if (!ok && ++bad <= 5) LogLine(CheckerLog(), "bad " + (read ? "ser_num=" + values[0] : why));
    usleep(5000);
  }
  LogLine(CheckerLog(), "loads " + std::to_string(loads) + " bad " + std::to_string(bad));
  return 0;
}

pid_t Spawn(int (*body)(int), int id) {
  fflush(stdout);
  fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The workers' own library lines would drown the report.
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    _exit(body(id));
  }
  return pid;
}

int CheckerBody(int) { return Checker(); }

// ---- the driver ------------------------------------------------------------------

pid_t ControlCenterPid() { return orvex::test::RegisteredPid("ControlCenter"); }

pid_t StartControlCenter(int generation) {
  const std::string ready = "/run/ControlCenter.soak" + std::to_string(generation) + ".ready";
  unlink(ready.c_str());
  const pid_t pid = fork();
  if (pid == 0) {
    const int log = open("/tmp/simcam/ControlCenter.soak.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    execlp("ControlCenter", "ControlCenter", "--ready-file", ready.c_str(), nullptr);
    _exit(127);
  }
  for (int i = 0; i < 1000 && access(ready.c_str(), F_OK) != 0; ++i) usleep(10000);
  return pid;
}

int IpcObjects() {
  int n = 0;
  for (const char* f : {"/proc/sysvipc/sem", "/proc/sysvipc/msg", "/proc/sysvipc/shm"}) {
    std::ifstream in(f);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) ++n;
  }
  return n;
}

int Identifier(uint32_t kind, const char* name) {
  TaskRecord me = orvex::MakeTaskRecord("soak");
  ResourceRecord r = orvex::MakeResourceRecord(kind, name);
  return ResourceManagerLib_Get(&me, &r) > 0 ? static_cast<int>(r.identifier) : -1;
}

int failures = 0;
void Check(bool ok, const std::string& what) {
  printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// A worker's last word: the value it was last told was applied must be the
// current one, unless a later attempt of the same worker replaced it.
bool LastWordHolds(const std::vector<std::vector<std::string>>& log, const std::string& current, bool& anyOk) {
  size_t lastOk = log.size();
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i][0] == "ok" && log[i].size() > 1) lastOk = i;
  anyOk = lastOk != log.size();
  if (!anyOk) return true;
  if (log[lastOk][1] == current) return true;
  for (size_t i = lastOk + 1; i < log.size(); ++i)
    if (log[i].size() > 1 && log[i][1] == current) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--verify") == 0) return Verify();
  int seconds = 120;
  unsigned seed = static_cast<unsigned>(time(nullptr));
  for (int i = 1; i + 1 < argc; i += 2) {
    if (strcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
    if (strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(strtoul(argv[i + 1], nullptr, 10));
  }
  setvbuf(stdout, nullptr, _IOLBF, 0);
  printf("soak: %d s, seed %u\n", seconds, seed);
  std::mt19937 rng(seed);
  mkdir(kDir, 0755);

  if (orvex::test::RunProgram({"OrvexLoader"}).status != 1) {
    printf("FAIL the loader did not boot\n");
    return 1;
  }
  // The seeded identity every read of the boot environment must find.
  if (BootEnv_SetSerialNumber(kSerial) != 0 && BootEnv_SetSerialNumber(kSerial) != 0) return 1;
  if (BootEnv_Save() != 0) {
    printf("FAIL seeding the boot environment\n");
    return 1;
  }
  if (ShmFunc_initConfigShareMemory(nullptr) != 0) return 1;
  // Every named resource exists once a batch and a log post went through.
  if (ShmFunc_lockConfigSettingEx(3000) != 0 || ShmFunc_setConfigValue("system", "location", "soak", 0) != 0 ||
      ShmFunc_startProcess() != 0) {
    printf("FAIL a first batch did not go through\n");
    return 1;
  }
  SysLogLib_SendLog("soak", nullptr, nullptr, 6, 1, "soak starts");
  const int ipcBefore = IpcObjects();

  std::vector<pid_t> clients(kClients), writers(kWriters);
  for (int i = 0; i < kClients; ++i) clients[i] = Spawn(Client, i);
  for (int i = 0; i < kWriters; ++i) writers[i] = Spawn(Writer, i);
  const pid_t checker = Spawn(CheckerBody, 0);
  const pid_t fileClient = Spawn(FileClient, 0);

  long clientKills = 0, writerKills = 0, restarts = 0, killedInHandOver = 0, saveFailSpells = 0;
  bool savesFailing = false;
  auto nextSaveToggle = Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 3000)(rng));
  pid_t ownControlCenter = 0;
  const auto start = Clock::now();
  auto nextRestart = start + std::chrono::seconds(std::max(5, seconds / 4));
  while (MsSince(start) < seconds * 1000L) {
    usleep(std::uniform_int_distribution<int>(30000, 300000)(rng));
    const int pick = std::uniform_int_distribution<int>(0, kClients + kWriters - 1)(rng);
    // Writers die less often: a save is a long exchange with the flash.
    if (pick >= kClients && std::uniform_int_distribution<int>(0, 3)(rng) != 0) continue;
    std::vector<pid_t>& group = pick < kClients ? clients : writers;
    const int id = pick < kClients ? pick : pick - kClients;
    kill(group[id], SIGKILL);
    waitpid(group[id], nullptr, 0);
    if (pick < kClients) {
      const auto log = ReadLog(ClientLog(id));
      if (!log.empty() && log.back()[0] == "send") ++killedInHandOver;
    }
    group[id] = pick < kClients ? Spawn(Client, id) : Spawn(Writer, id);
    ++(pick < kClients ? clientKills : writerKills);

    // Saves fail for a while (a full or failing flash), then work again.
    if (Clock::now() >= nextSaveToggle) {
      savesFailing = !savesFailing;
      saveFailSpells += savesFailing;
      SteerSaves(savesFailing);
      nextSaveToggle =
          Clock::now() + std::chrono::milliseconds(std::uniform_int_distribution<int>(500, 3000)(rng));
    }

    if (Clock::now() >= nextRestart) {
      const pid_t cc = ControlCenterPid();
      if (cc > 0) {
        kill(cc, SIGKILL);
        if (cc == ownControlCenter) waitpid(cc, nullptr, 0);
        for (int i = 0; i < 200 && !orvex::ProcessGone(cc); ++i) usleep(10000);
        ownControlCenter = StartControlCenter(static_cast<int>(restarts));
        ++restarts;
      }
      nextRestart = Clock::now() + std::chrono::seconds(std::max(5, seconds / 4));
    }
  }

  // A quiet end: every worker finishes its step, then the stand-ins drain.
  for (pid_t p : clients) kill(p, SIGTERM);
  for (pid_t p : writers) kill(p, SIGTERM);
  kill(checker, SIGTERM);
  kill(fileClient, SIGTERM);
  for (pid_t p : clients) waitpid(p, nullptr, 0);
  for (pid_t p : writers) waitpid(p, nullptr, 0);
  waitpid(checker, nullptr, 0);
  waitpid(fileClient, nullptr, 0);
  SteerSaves(false);
  const size_t savesBefore = Lines(kSaves).size();
  const std::string lastValue0 = ShmFunc_getConfigValue(kItems[0].section, kItems[0].item, 0, "");
  // One more change, as the camera's next user would make: ControlCenter
  // serves it (and clears what dead requesters left), then gets time to drop
  // replies that were never collected (3 s).
  const bool lastBatch = ShmFunc_lockConfigSettingEx(0) == 0 &&
                         ShmFunc_setConfigValue("system", "location", "soak done", 0) == 0 && ShmFunc_startProcess() == 0;
  sleep(4);
  // The failures have passed: ControlCenter's retries (at most 10 s apart)
  // bring every applied change to flash.
  bool saved = false;
  for (int i = 0; i < 300 && !saved; ++i) {
    const auto lines = Lines(kSaves);
    saved = lines.size() > savesBefore && lines.back().find("not-on-flash") == std::string::npos;
    if (!saved) usleep(100000);
  }

  printf("\n");
  Check(lastBatch, "a change after the soak goes through");
  Check(saved, "once saves work again, ControlCenter saves what it applied");
  long batchesOk = 0, batchesFailed = 0, busy = 0, longestWait = 0;
  std::map<std::string, long> failedBy;  // result -> batches
  for (int i = 0; i < kClients; ++i) {
    const auto log = ReadLog(ClientLog(i));
    for (const auto& w : log) {
      if (w[0] == "ok") ++batchesOk;
      if (w[0] == "fail") ++batchesFailed, ++failedBy[w.back()];
      if (w[0] == "busy") ++busy;
      if ((w[0] == "ok" || w[0] == "fail") && w.size() > 2) longestWait = std::max(longestWait, atol(w[2].c_str()));
    }
    bool anyOk = false;
    const char* current = ShmFunc_getConfigValue(kItems[i].section, kItems[i].item, 0, "");
    if (i == 0) current = lastValue0.c_str();
    const bool holds = LastWordHolds(log, current, anyOk);
    Check(holds && anyOk, std::string("client ") + std::to_string(i) + ": the last change it was told of is applied (" +
                              kItems[i].section + "." + kItems[i].item + "=" + current + ")");
  }

  Check(semctl(Identifier(RESOURCE_SEM, SEM_SYSTEM_CONFIG_NAME), 0, GETVAL) == 1, "the configuration lock is free");
  Check(semctl(semget(REGISTRY_SEM_KEY, 1, 0), 0, GETVAL) == 1, "the registry lock is free");
  for (const char* sem : {"SysLogControlSem", "SysLogFileControlSem"})
    Check(semctl(Identifier(RESOURCE_SEM, sem), 0, GETVAL) == 1, std::string(sem) + " is free");
  // Syslog drains its queue on its own; give it a moment.
  for (int i = 0; i < 100; ++i) {
    msqid_ds ds{};
    if (msgctl(Identifier(RESOURCE_MSG, "SysLogAppMsg"), IPC_STAT, &ds) == 0 && ds.msg_qnum == 0) break;
    usleep(50000);
  }
  for (const auto& [what, id] :
       {std::pair<std::string, int>{"ControlCenterControlQueue", Identifier(RESOURCE_MSG, "ControlCenterControlQueue")},
        {"SysLogAppMsg", Identifier(RESOURCE_MSG, "SysLogAppMsg")},
        {"the registry queue", msgget(REGISTRY_MSG_KEY, 0)}}) {
    msqid_ds ds{};
    const bool empty = msgctl(id, IPC_STAT, &ds) == 0 && ds.msg_qnum == 0;
    Check(empty, what + " holds no message (" + std::to_string(ds.msg_qnum) + ")");
  }
  const int ipcAfter = IpcObjects();
  Check(ipcAfter == ipcBefore,
        "no IPC object left behind (" + std::to_string(ipcBefore) + " before, " + std::to_string(ipcAfter) + " after)");

  // The stored configuration holds every value a client was told of; a file
  // item whose file vanished is left out, and the save says so.
  IniListInfo* stored = inilib_getIniList(kMainCopy, nullptr);
  Check(stored != nullptr, "the stored configuration reads back");
  std::ofstream expected(kExpected, std::ios::trunc);
  auto storedValue = [&](const Item& it) -> std::string {
    const ItemList* found = stored != nullptr ? inilib_getSectionItem(stored, it.section, it.item) : nullptr;
    return found != nullptr && found->value != nullptr ? found->value : "(absent)";
  };
  for (int i = 0; i < kClients && stored != nullptr; ++i) {
    const std::string current = ShmFunc_getConfigValue(kItems[i].section, kItems[i].item, 0, "");
    Check(storedValue(kItems[i]) == current,
          std::string("client ") + std::to_string(i) + "'s value is on flash (" + current + ")");
    expected << kItems[i].section << " " << kItems[i].item << " " << current << "\n";
  }
  const std::string fileValue = ShmFunc_getConfigValue(kFileItem.section, kFileItem.item, 0, "");
  const bool fileThere = !fileValue.empty() && access(fileValue.c_str(), F_OK) == 0;
  long leftOutSaves = 0, failedSaves = 0;
  for (const std::string& line : Lines(kSaves)) {
    leftOutSaves += line.find("left-out") != std::string::npos;
    failedSaves += line.find("not-on-flash") != std::string::npos;
  }
  if (stored != nullptr && !fileValue.empty()) {
    if (fileThere) {
      Check(storedValue(kFileItem) == fileValue, "the file item's value is on flash (" + fileValue + ")");
      expected << kFileItem.section << " " << kFileItem.item << " " << fileValue << "\n";
    } else {
      Check(storedValue(kFileItem) == "(absent)" && leftOutSaves > 0,
            "the file item whose file vanished is left out of flash, and the save says so");
    }
  }
  long fileChanges = 0, vanished = 0;
  for (const auto& w : ReadLog(FileClientLog())) {
    fileChanges += w[0] == "ok";
    vanished += w[0] == "vanished";
  }
  Check(fileChanges > 0, "the file client's changes went through (" + std::to_string(fileChanges) + ")");
  if (stored != nullptr) inilib_freeIniList(stored);
  expected.close();

  long saves = 0;
  std::vector<std::string> env;
  const bool loaded = FreshRead({"ser_num", "soak_b0", "soak_b1"}, env);
  Check(loaded && env[0] == kSerial, "the boot environment has a valid copy with the seeded identity");
  for (int i = 0; i < kWriters && loaded; ++i) {
    const auto log = ReadLog(WriterLog(i));
    for (const auto& w : log) saves += w[0] == "ok";
    const std::string& value = env[1 + i];
    bool anyOk = false;
    Check(LastWordHolds(log, value, anyOk) && anyOk,
          "writer " + std::to_string(i) + ": its last saved value is on flash (" + value + ")");
  }
  const auto checker_log = ReadLog(CheckerLog());
  const bool checked = !checker_log.empty() && checker_log.back().size() == 4 && checker_log.back()[3] == "0";
  Check(checked, "every read of the boot environment found the seeded identity (" +
                     (checker_log.empty() ? std::string("no report") : checker_log.back()[1] + " reads, " +
                                                                            checker_log.back()[3] + " bad") +
                     ")");

  if (!checked) {
    std::ifstream in(CheckerLog());
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("bad ", 0) == 0) printf("     %s\n", line.c_str());
  }

  printf("\nbatches: %ld applied, %ld failed, %ld lock busy; kills: %ld clients, %ld boot environment writers; "
         "ControlCenter restarts: %ld; boot environment saves: %ld; longest lock wait: %ld ms\n",
         batchesOk, batchesFailed, busy, clientKills, writerKills, restarts, saves, longestWait);
  for (const auto& [result, n] : failedBy) printf("failed batches with result %s: %ld\n", result.c_str(), n);
  printf("faults: %ld clients killed with their request at ControlCenter; %ld spells of failing saves, "
         "%ld failed saves retried; %ld file item changes, %ld files vanished, %ld saves left an item out\n",
         killedInHandOver, saveFailSpells, failedSaves, fileChanges, vanished, leftOutSaves);
  printf("soak: %s\n", failures == 0 ? "passed" : "FAILED");
  if (ownControlCenter > 0) {
    kill(ownControlCenter, SIGTERM);
    waitpid(ownControlCenter, nullptr, 0);
  }
  return failures == 0 ? 0 : 1;
}
