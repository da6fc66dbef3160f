// Stand-in for the camera's ControlCenter task: applies configuration change
// batches.
//
// At start it registers the task "ControlCenter" (state ready), creates the
// queue "ControlCenterControlQueue" and releases "ControlCenterReadySem" (the
// loader leaves it taken for this task; created here first, it starts taken
// too, so the semaphore reads 1 exactly when this task serves).
//
// It receives 152-byte change requests of its own task number. For each one
// it reads the control file, then applies the batch: every item of
// SHM_SYSTEM_CONFIG carrying the change mark 0x10000 gets its pending value
// copied into its current value, and all marks are cleared. A request with a
// reply type other than 0 is answered with a 152-byte reply of that type
// carrying the result.
//
//   ControlCenter [--ready-file PATH] [--control PATH] [--requests PATH] [--saves PATH]
//                 [--task-file PATH]
//
// Control file (default /tmp/simcam/ControlCenter.ctl), read before every
// request, one directive per line ('#' starts a comment):
//   result N      answer N; a negative N refuses the batch: nothing is
//                 applied and the marks are cleared (the batch is dropped)
//   delay-ms N    wait N milliseconds before handling the request
//   ext TEXT      follow the reply with an extension message carrying TEXT
//   ext-len N     announce N as the extension length (the message still
//                 carries TEXT, at most 1024 bytes)
//   junk          send a 16-byte message of the reply type before the reply
//   silent        apply but send no reply
//   once          remove the control file after this request
//   save-fail     saves fail (-1, nothing written) while this line is there,
//                 as a write to flash that fails for a while would
//   no-serials    apply without advancing the change serials, as a
//                 ControlCenter that does not know them would
//
// After applying a batch it advances the change serials of the sections it
// changed (ConfigWatch_MarkChanged), which wakes the processes waiting for
// them, before it answers.
//
// After a batch that changed values it saves the configuration to flash
// (ShmFunc_saveConfigFile), as the camera's ControlCenter does. Saves are
// coalesced to spare the flash: the save runs once no batch has come for
// 200 ms, or 2 s after the first unsaved batch at the latest, and before the
// task stops. Each save adds a line to the saves file (default
// /tmp/simcam/ControlCenter.saves): "batches=N result=R us=T". A save that
// fails keeps its batches: the changes are not yet on flash, and the line
// says so ("batches=N result=R us=T not-on-flash retry-ms=M"). It is tried
// again after a back-off that doubles from 200 ms up to 10 s, for as long as
// it fails (the causes of a failed write pass: a full or failing flash, a
// leftover temporary file), and once more as the task stops. A save that left
// out items whose values fail their checks (a positive result) saved the rest
// and is not retried ("... left-out").
//
// A reply that its addressee has not collected a few seconds after the last
// reply to the same task number is removed (a waiting requester polls every
// 100 ms, so its addressee has ended): replies to the dead must not fill the
// queue. Removing only once no younger reply to that number exists means a
// newer reply is never taken.
//
// Its task number is kept in the task file (default
// /tmp/simcam/ControlCenter.task), with the numbers of the ControlCenters
// before it and the addressees of replies not yet known to be collected. A
// ControlCenter started again registers under a fresh number, removes the
// requests still queued for earlier numbers (their requesters see the number
// change and give up; it does so again before every reply, for requesters
// that sent to an earlier number and died), and watches the replies its
// predecessor left as if it had sent them itself.
// On SIGTERM or SIGINT it unregisters its task.
//
// Every request is recorded as one line in the requests file (default
// /tmp/simcam/ControlCenter.requests):
//   "name=[..] detail=[..] command=0x10000 reply=N result=N applied=sec.item,..."
// Only item names are recorded, never values.
#define ORVEX_MODULE "ControlCenter"
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../common/StandIn.h"
#include "common/Log.h"
#include "orvex/ConfigSave.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ConfigWatch.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShmFunc.h"
#include "runtime/RegistryRecords.h"

namespace {

constexpr size_t kExtensionMax = SHMFUNC_EXT_DATA_SIZE;
constexpr auto kSaveQuiet = std::chrono::milliseconds(200);      // no batch for this long: save
constexpr auto kSaveLatest = std::chrono::milliseconds(2000);    // first unsaved batch this old: save
constexpr useconds_t kPollWhileUnsavedUs = 10 * 1000;
constexpr auto kReplyGrace = std::chrono::seconds(3);           // uncollected this long: addressee gone
constexpr auto kRetryFirst = std::chrono::milliseconds(200);    // back-off after a first failed save
constexpr auto kRetryLongest = std::chrono::milliseconds(10000);  // back-off never grows beyond this
constexpr int kSaveTriesAtStop = 3;
using Clock = std::chrono::steady_clock;


std::string Field(const char* p, size_t size) { return std::string(p, strnlen(p, size)); }

// What the control file asks for the next request.
struct Steering {
  int result = 0;
  long delayMs = 0;
  bool hasExtension = false;
  std::string extension;
  long extensionLength = -1;  // announced length; -1: the text's length
  bool junk = false;
  bool silent = false;
  bool once = false;
  bool saveFail = false;
  bool noSerials = false;
};

Steering ReadSteering(const char* path) {
  Steering s;
  std::ifstream in(path);
  if (!in) return s;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp);
    const std::string arg = sp == std::string::npos ? std::string() : line.substr(sp + 1);
    if (key == "result") {
      s.result = atoi(arg.c_str());
    } else if (key == "delay-ms") {
      s.delayMs = atol(arg.c_str());
    } else if (key == "ext") {
      s.hasExtension = true;
      s.extension = arg.substr(0, kExtensionMax);
    } else if (key == "ext-len") {
      s.hasExtension = true;
      s.extensionLength = atol(arg.c_str());
    } else if (key == "junk") {
      s.junk = true;
    } else if (key == "silent") {
      s.silent = true;
    } else if (key == "once") {
      s.once = true;
    } else if (key == "save-fail") {
      s.saveFail = true;
    } else if (key == "no-serials") {
      s.noSerials = true;
    } else {
      ORVEX_LOG_ERR("control file: unknown directive [%s]\n", key.c_str());
    }
  }
  return s;
}

// What a ControlCenter leaves for the next one: its task number, the
// numbers before it, and the addressees of its replies still watched.
struct TaskFile {
  uint32_t number = 0;
  std::vector<uint32_t> earlier;
  std::vector<long> watched;
};
constexpr size_t kEarlierKept = 16;

TaskFile ReadTaskFile(const char* path) {
  TaskFile t;
  FILE* f = fopen(path, "r");
  if (f == nullptr) return t;
  char word[16];
  long value = 0;
  unsigned number = 0;
  if (fscanf(f, "%u", &number) == 1) t.number = number;
  while (fscanf(f, "%15s %ld", word, &value) == 2) {
    if (strcmp(word, "earlier") == 0) t.earlier.push_back(static_cast<uint32_t>(value));
    if (strcmp(word, "reply") == 0) t.watched.push_back(value);
  }
  fclose(f);
  return t;
}

void WriteTaskFile(const char* path, const TaskFile& t) {
  const std::string tmp = std::string(path) + ".new";
  FILE* f = fopen(tmp.c_str(), "w");
  if (f == nullptr) return;
  fprintf(f, "%u\n", t.number);
  for (uint32_t e : t.earlier) fprintf(f, "earlier %u\n", e);
  for (long w : t.watched) fprintf(f, "reply %ld\n", w);
  if (fclose(f) == 0) rename(tmp.c_str(), path);
}

class ControlCenter {
 public:
  bool Start(const char* taskFile) {
    taskFile_ = taskFile;
    const TaskFile before = ReadTaskFile(taskFile);
    strncpy(task_.name, "ControlCenter", sizeof task_.name - 1);
    strncpy(task_.version, "V1.0", sizeof task_.version - 1);
    strncpy(task_.description, "Configuration change stand-in", sizeof task_.description - 1);
    const int reg = ResourceManagerLib_RegisterTask(&task_);
    if (reg < 0 && reg != REGISTRY_ALREADY_EXISTS) {
      ORVEX_LOG_ERR("register failed (%d)\n", reg);
      return false;
    }
    ResourceRecord queue = orvex::MakeResourceRecord(RESOURCE_MSG, CONTROLCENTER_QUEUE_NAME);
    const int q = ResourceManagerLib_Create(&task_, &queue, nullptr, nullptr);
    if (q < 0 && q != REGISTRY_ALREADY_EXISTS) {
      ORVEX_LOG_ERR("queue creation failed (%d)\n", q);
      return false;
    }
    queue_ = static_cast<int>(queue.identifier);
    // Requests left for an earlier ControlCenter would never be served.
    earlier_ = before.earlier;
    if (before.number != 0 && before.number != task_.taskNumber) earlier_.push_back(before.number);
    if (earlier_.size() > kEarlierKept) earlier_.erase(earlier_.begin(), earlier_.end() - kEarlierKept);
    DrainEarlierNumbers();
    // The predecessor's replies are watched as if they had just been sent.
    for (long w : before.watched)
      if (w != static_cast<long>(task_.taskNumber)) lastReply_[w] = Clock::now();
    SaveTaskFile();

    ResourceRecord ready = orvex::MakeResourceRecord(RESOURCE_SEM, "ControlCenterReadySem", 1);
    const int r = ResourceManagerLib_Create(&task_, &ready, TakenCallback, nullptr);
    if (r < 0 && r != REGISTRY_ALREADY_EXISTS) {
      ORVEX_LOG_ERR("ready semaphore not available (%d)\n", r);
      return false;
    }
    V_Sem(static_cast<int>(ready.identifier), 0);
    ResourceManagerLib_UpdateTaskState(&task_, TASK_STATE_READY);
    ORVEX_LOG_INFO("serving requests of type %u on queue %d\n", task_.taskNumber, queue_);
    return true;
  }

  void Serve(const char* controlPath, const char* requestsPath, const char* savesPath) {
    while (!orvex::sim::g_stop) {
      ControlCenterRequest msg{};
      // With an unsaved change or a reply still to watch, poll so that the
      // save and the removal of uncollected replies run on time.
      const bool poll = unsavedBatches_ > 0 || !lastReply_.empty();
      const int flags = MSG_NOERROR | (poll ? IPC_NOWAIT : 0);
      const ssize_t n = msgrcv(queue_, &msg, sizeof msg.body, static_cast<long>(task_.taskNumber), flags);
      if (n < 0) {
        if (errno == ENOMSG) {
          RemoveUncollectedReplies();
          if (unsavedBatches_ > 0 && SaveDue()) {
            Save(savesPath, controlPath);
          } else {
            usleep(kPollWhileUnsavedUs);
          }
          continue;
        }
        if (errno == EINTR) continue;
        ORVEX_LOG_ERR("receive failed: %s\n", strerror(errno));
        break;
      }
      if (n != static_cast<ssize_t>(sizeof msg.body)) {
        ORVEX_LOG_ERR("dropped a message of %zd bytes\n", n);
        continue;
      }
      Handle(msg.body, controlPath, requestsPath);
    }
    // Changes applied but not yet saved must not be lost when the task stops:
    // a failing save is tried a few more times, without the long back-off.
    for (int i = 0; i < kSaveTriesAtStop && unsavedBatches_ > 0; ++i) {
      if (i > 0) usleep(static_cast<useconds_t>(100000 * i));
      Save(savesPath, controlPath);
    }
  }

  ~ControlCenter() {
    if (task_.name[0] != '\0') ResourceManagerLib_UnRegisterTask(&task_);
  }

 private:
  // A ready semaphore created here starts taken, as the loader leaves it.
  static int TakenCallback(ResourceRecord* record, void*) {
    return SetSemVal(static_cast<int>(record->identifier), 0, 0) < 0 ? -1 : 0;
  }

  void Handle(ControlCenterRequestBody& req, const char* controlPath, const char* requestsPath) {
    const Steering steer = ReadSteering(controlPath);
    if (steer.once) unlink(controlPath);
    if (steer.delayMs > 0) usleep(static_cast<useconds_t>(steer.delayMs) * 1000);

    std::string applied;
    int result = steer.result;
    if (req.command != CONTROLCENTER_COMMAND_APPLY) {
      ORVEX_LOG_ERR("unknown command 0x%x\n", req.command);
      result = -1;
    } else if (!Attach()) {
      result = -1;
    } else if (result < 0) {
      ClearMarks();
    } else {
      std::vector<std::string> sections;
      applied = Apply(sections);
      ClearMarks();
      if (!steer.noSerials)
        for (const std::string& name : sections) ConfigWatch_MarkChanged(name.c_str());
      if (!applied.empty()) NoteUnsaved();
    }
    Record(requestsPath, req, result, applied);
    if (req.replyType == 0 || steer.silent) return;

    const long type = static_cast<long>(req.replyType);
    // The addressee is watched in the task file before anything is sent to it,
    // so that a ControlCenter killed right after sending leaves its successor
    // the number to sweep. The grace time runs from here.
    lastReply_[type] = Clock::now();
    SaveTaskFile();
    if (steer.junk) {
      ControlCenterRequest junk{};
      junk.type = type;
      Send(&junk, 16);
    }
    const size_t extBytes = steer.extension.size();
    ControlCenterRequest reply{};
    reply.type = type;
    reply.body = req;
    reply.body.result = result;
    reply.body.extensionLength =
        steer.hasExtension ? static_cast<uint32_t>(steer.extensionLength >= 0 ? steer.extensionLength : extBytes) : 0;
    Send(&reply, sizeof reply.body);
    if (reply.body.extensionLength != 0) {
      ControlCenterExtension ext{};
      ext.type = type;
      memcpy(ext.data, steer.extension.data(), extBytes);
      Send(&ext, extBytes);
    }
    DrainEarlierNumbers();
  }

  void DrainEarlierNumbers() {
    for (uint32_t e : earlier_) {
      if (e == task_.taskNumber) continue;
      const int dropped = Drain(static_cast<long>(e));
      if (dropped > 0) ORVEX_LOG_INFO("earlier task number %u: %d request(s) dropped\n", e, dropped);
    }
  }

  void SaveTaskFile() const {
    TaskFile t;
    t.number = task_.taskNumber;
    t.earlier = earlier_;
    for (const auto& [type, when] : lastReply_) t.watched.push_back(type);
    WriteTaskFile(taskFile_, t);
  }

  // Removes every message of `type`; returns how many there were.
  int Drain(long type) {
    int removed = 0;
    ControlCenterExtension any{};
    for (;;) {
      if (msgrcv(queue_, &any, sizeof any.data, type, IPC_NOWAIT | MSG_NOERROR) >= 0) {
        ++removed;
      } else if (errno != EINTR) {
        return removed;
      }
    }
  }

  // Messages of a task number whose last reply is older than the grace time
  // were all sent at least that long ago: whatever of them is still queued
  // was never collected, and no newer reply is among them.
  void RemoveUncollectedReplies() {
    const auto now = Clock::now();
    for (auto it = lastReply_.begin(); it != lastReply_.end();) {
      if (now - it->second < kReplyGrace) {
        ++it;
        continue;
      }
      const int removed = Drain(it->first);
      if (removed > 0) ORVEX_LOG_INFO("%d uncollected message(s) of type %ld removed\n", removed, it->first);
      it = lastReply_.erase(it);
      SaveTaskFile();
    }
  }

  void NoteUnsaved() {
    lastBatch_ = Clock::now();
    if (unsavedBatches_++ == 0) firstUnsaved_ = lastBatch_;
  }

  bool SaveDue() const {
    const auto now = Clock::now();
    if (failedSaves_ > 0) return now >= nextRetry_;
    return now - lastBatch_ >= kSaveQuiet || now - firstUnsaved_ >= kSaveLatest;
  }

  // This task alone changes current values and it is single-threaded, so the
  // values it saves cannot change under it: it saves without the
  // configuration lock, which a requester may hold while waiting for us.
  void Save(const char* savesPath, const char* controlPath) {
    const auto start = Clock::now();
    const int rc = ReadSteering(controlPath).saveFail ? -1 : ShmFunc_saveConfigFile(1);
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
    FILE* f = fopen(savesPath, "a");
    // A positive result counts the items left out because their values fail
    // their checks now (a vanished file): the rest is on flash, and retrying
    // cannot bring those back.
    if (rc >= 0) {
      if (f != nullptr)
        fprintf(f, rc == 0 ? "batches=%d result=%d us=%lld\n" : "batches=%d result=%d us=%lld left-out\n",
                unsavedBatches_, rc, us);
      unsavedBatches_ = 0;
      failedSaves_ = 0;
    } else {
      // The batches stay unsaved: the clients were told their changes were
      // applied, and only flash keeps them over a reboot.
      const auto backOff =
          std::min<Clock::duration>(kRetryFirst * (1LL << std::min(failedSaves_, 16)), kRetryLongest);
      ++failedSaves_;
      nextRetry_ = Clock::now() + backOff;
      const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(backOff).count();
      ORVEX_LOG_ERR(
          "saving the configuration failed (%d): %d batch(es) not yet on flash, tried again in %lld ms\n", rc,
          unsavedBatches_, ms);
      if (f != nullptr)
        fprintf(f, "batches=%d result=%d us=%lld not-on-flash retry-ms=%lld\n", unsavedBatches_, rc, us, ms);
    }
    if (f != nullptr) fclose(f);
  }

  void Send(void* msg, size_t size) {
    while (msgsnd(queue_, msg, size, 0) < 0) {
      if (errno != EINTR || orvex::sim::g_stop) {
        ORVEX_LOG_ERR("send failed: %s\n", strerror(errno));
        return;
      }
    }
  }

  // The current segment, attached on the first request that finds it (the
  // loader may build it after this task has started).
  bool Attach() {
    if (records_ != nullptr) return true;
    ResourceRecord shm = orvex::MakeResourceRecord(RESOURCE_SHM, "SHM_SYSTEM_CONFIG");
    if (ResourceManagerLib_Get(&task_, &shm) < 0) return false;
    records_ = static_cast<ConfigRecord*>(ResourceManagerLib_LocalAddress(&shm));
    capacity_ = shm.size / sizeof(ConfigRecord);
    return records_ != nullptr;
  }

  // Copies the pending value of every marked item into its current value,
  // walking the section ring from record 0. Returns "section.item,..." of
  // the items applied; `sections` receives the names of their sections.
  std::string Apply(std::vector<std::string>& sections) {
    std::string applied;
    size_t header = 0;
    for (size_t steps = 0; steps < capacity_ && header < capacity_; ++steps) {
      ConfigRecord& h = records_[header];
      if (h.flags == 0 || (h.flags & CONFIG_FLAG_SECTION) == 0) break;
      for (size_t i = header + 1; i < capacity_; ++i) {
        ConfigRecord& item = records_[i];
        if (item.flags == 0 || (item.flags & CONFIG_FLAG_SECTION) != 0) break;
        if ((item.flags & CONFIG_STATE_CHANGED) == 0) continue;
        const size_t len = strnlen(item.pendingValue, sizeof item.pendingValue);
        const size_t n = len < sizeof item.value ? len : sizeof item.value - 1;
        memcpy(item.value, item.pendingValue, n);
        item.value[n] = '\0';
        if (!applied.empty()) applied += ',';
        const std::string section = Field(h.name, sizeof h.name);
        applied += section + "." + Field(item.name, sizeof item.name);
        if (sections.empty() || sections.back() != section) sections.push_back(section);
      }
      header = h.nextSection;
      if (header == 0) break;
    }
    return applied;
  }

  void ClearMarks() {
    for (size_t i = 0; i < capacity_ && records_[i].flags != 0; ++i) records_[i].flags &= 0xFFFFu;
  }

  static void Record(const char* path, const ControlCenterRequestBody& req, int result, const std::string& applied) {
    FILE* f = fopen(path, "a");
    if (f == nullptr) return;
    fprintf(f, "name=[%s] detail=[%s] command=0x%x reply=%u result=%d applied=%s\n",
            Field(req.name, sizeof req.name).c_str(),
            Field(req.detail, sizeof req.detail).c_str(), req.command, req.replyType, result,
            applied.c_str());
    fclose(f);
  }

  TaskRecord task_{};
  int queue_ = -1;
  ConfigRecord* records_ = nullptr;
  size_t capacity_ = 0;
  int unsavedBatches_ = 0;
  int failedSaves_ = 0;                          // failed saves in a row
  Clock::time_point nextRetry_{};                // after a failed save: when to try again
  std::map<long, Clock::time_point> lastReply_;  // time of the latest reply per addressee
  std::vector<uint32_t> earlier_;                // task numbers of the ControlCenters before this one
  const char* taskFile_ = nullptr;
  Clock::time_point firstUnsaved_{};
  Clock::time_point lastBatch_{};
};

}  // namespace

int main(int argc, char** argv) {
  const char* ready_file = nullptr;
  const char* control = "/tmp/simcam/ControlCenter.ctl";
  const char* requests = "/tmp/simcam/ControlCenter.requests";
  const char* saves = "/tmp/simcam/ControlCenter.saves";
  const char* taskFile = "/tmp/simcam/ControlCenter.task";
  if (!orvex::sim::ParsePathOptions(argc, argv,
                                    {{"--ready-file", &ready_file},
                                     {"--control", &control},
                                     {"--requests", &requests},
                                     {"--saves", &saves},
                                     {"--task-file", &taskFile}})) {
    fprintf(stderr,
            "usage: ControlCenter [--ready-file PATH] [--control PATH] [--requests PATH] [--saves PATH] "
            "[--task-file PATH]\n");
    return 2;
  }
  orvex::sim::InstallStopHandlers();

  ControlCenter cc;
  if (!cc.Start(taskFile)) return 1;
  orvex::sim::MarkReady(ready_file);
  cc.Serve(control, requests, saves);
  return 0;
}
