// Registry client against the registry stand-in, and the loader's entry.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "orvex/ConfigTypes.h"
#include "orvex/OrvexVersion.h"
#include "orvex/ResourceManagerLib.h"
#include "orvex/SemaphoreTool.h"
#include "runtime/RegistryRecords.h"
#include "support/Process.h"

using orvex::test::RunProgram;
using orvex::test::RunChild;

namespace {

TaskRecord MakeTask(const char* name) { return orvex::MakeTaskRecord(name, "V1.0"); }

using orvex::MakeResourceRecord;

int SemValue(const ResourceRecord& r) { return semctl(static_cast<int>(r.identifier), 0, GETVAL); }

// Value of the registry's own lock (1 = free).
int RegistryLockValue() { return semctl(semget(REGISTRY_SEM_KEY, 1, 0), 0, GETVAL); }

// Every System V attach of this process (the library's included) records the
// registry lock's value at that moment.
int g_lockAtAttach = -1;
extern "C" void* shmat(int id, const void* address, int flags) {
  using Shmat = void* (*)(int, const void*, int);
  static const auto real = reinterpret_cast<Shmat>(dlsym(RTLD_NEXT, "shmat"));
  g_lockAtAttach = RegistryLockValue();
  return real(id, address, flags);
}

std::string Format(const char* fmt, unsigned a, unsigned b) {
  char text[160];
  snprintf(text, sizeof text, fmt, a, b);
  return text;
}

// Whether the configuration database was built in this camera.
bool DatabaseBuilt() {
  ResourceRecord current = MakeResourceRecord(RESOURCE_SHM, "SHM_SYSTEM_CONFIG");
  return orvex::RegistryLookUpQuietly(&current) == 0;
}

// Run by hand, the loader answers without booting, and refuses to boot a
// camera whose configuration is in use unless told to.
TEST(Loader, AnswersHelpAndVersionWithoutBootingAndRefusesABootedCameraUnlessForced) {
  struct Case {
    const char* arg;
    int status;
    const char* out;  // start of standard output
  } cases[] = {
      {"--help", 0, "usage: OrvexLoader [--force]\n"},
      {"--version", 0, "OrvexLoader (orvex) " ORVEX_VERSION_STRING "\n"},
      {"--bogus", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    const auto r = RunProgram({"OrvexLoader", c.arg});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    EXPECT_FALSE(DatabaseBuilt());
  }

  ASSERT_EQ(RunProgram({"OrvexLoader"}).status, 1);
  ASSERT_TRUE(DatabaseBuilt());
  // In use: attached by this process, as by a camera's ControlCenter.
  TaskRecord me = MakeTask("LoaderCheck");
  ResourceRecord current = MakeResourceRecord(RESOURCE_SHM, "SHM_SYSTEM_CONFIG");
  ASSERT_GT(ResourceManagerLib_Get(&me, &current), 0);
  auto* records = static_cast<ConfigRecord*>(ResourceManagerLib_LocalAddress(&current));
  ASSERT_NE(records, nullptr);
  strcpy(records[1].pendingValue, "unsaved");
  const auto refused = RunProgram({"OrvexLoader"});
  EXPECT_EQ(refused.status, 255);
  EXPECT_NE(refused.err.find("already booted"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_STREQ(records[1].pendingValue, "unsaved");
  EXPECT_EQ(RunProgram({"OrvexLoader", "--force"}).status, 1);
}

TEST(Loader, NormalRunExitsOneAndLeavesReadySemaphoreTaken) {
  const auto r = RunProgram({"OrvexLoader"});
  EXPECT_EQ(r.status, 1) << r.err;

  TaskRecord me = MakeTask("LoaderCheck");
  ResourceRecord ready = MakeResourceRecord(RESOURCE_SEM, "ControlCenterReadySem", 1);
  ASSERT_GT(ResourceManagerLib_Get(&me, &ready), 0);
  EXPECT_EQ(SemValue(ready), 0);

  // The loader unregistered its task on the way out.
  TaskRecord loader = MakeTask("OrvexLoader");
  EXPECT_LT(ResourceManagerLib_GetTaskInfo("check", &loader), 0);
}

TEST(Loader, SecondRunAcceptsExistingTaskAndReadySemaphore) {
  ASSERT_EQ(RunProgram({"OrvexLoader"}).status, 1);
  TaskRecord loader = MakeTask("OrvexLoader");  // registered already: the loader gets -2
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&loader), 0);
  const auto second = RunProgram({"OrvexLoader"});
  EXPECT_EQ(second.status, 1) << second.err;
  EXPECT_EQ(second.err.find("[OrvexLoader] Register Fail"), std::string::npos) << second.err;
}

TEST(Tasks, RegisterTwiceGivesMinusTwoAndTheSameNumber) {
  TaskRecord a = MakeTask("TaskA");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&a), 0);
  EXPECT_NE(a.taskNumber, 0u);
  EXPECT_NE(a.taskNumber, 1u);
  EXPECT_NE(a.taskNumber, 2u);
  TaskRecord again = MakeTask("TaskA");
  EXPECT_EQ(ResourceManagerLib_RegisterTask(&again), -2);
  EXPECT_EQ(again.taskNumber, a.taskNumber);

  TaskRecord b = MakeTask("TaskB");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&b), 0);
  EXPECT_NE(b.taskNumber, a.taskNumber);

  EXPECT_EQ(ResourceManagerLib_UnRegisterTask(&a), REGISTRY_TASK_SIZE);
  TaskRecord gone = MakeTask("TaskA");
  EXPECT_LT(ResourceManagerLib_UnRegisterTask(&gone), 0);
}

TEST(Tasks, WaitTaskReadyReportsReadyAndTimeout) {
  TaskRecord t = MakeTask("Waiter");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&t), 0);
  // Without a time-out a waiter keeps polling until the task is ready.
  FILE* patientErr = tmpfile();
  const pid_t patient = fork();
  if (patient == 0) {
    dup2(fileno(patientErr), STDERR_FILENO);
    _exit(ResourceManagerLib_WaitTaskReady("Waiter", 0));
  }
  // Time-out 1 ends only once the whole-second clock has moved on by 2,
  // that is after more than one second.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ResourceManagerLib_WaitTaskReady("Waiter", 1), 2);  // registered, not ready
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

  EXPECT_EQ(ResourceManagerLib_UpdateTaskState(&t, TASK_STATE_READY), REGISTRY_TASK_SIZE);
  EXPECT_EQ(t.state, TASK_STATE_READY);
  int st = 0;
  waitpid(patient, &st, 0);
  EXPECT_EQ(orvex::test::DecodeStatus(st), 1);
  lseek(fileno(patientErr), 0, SEEK_SET);
  const std::string err = orvex::test::ReadAll(fileno(patientErr));
  fclose(patientErr);
  EXPECT_NE(err.find("]Task Waiter Ready\n"), std::string::npos) << err;

  const auto timeout = RunChild([] { return ResourceManagerLib_WaitTaskReady("Nobody", 1); });
  EXPECT_EQ(timeout.status, 2);
  EXPECT_NE(timeout.err.find("Get Nobody Ready State Timeout"), std::string::npos) << timeout.err;
}

TEST(Resources, CreateThenGetEachKind) {
  TaskRecord me = MakeTask("Creator");
  struct Case {
    uint32_t kind;
    const char* name;
    uint32_t size;
  } cases[] = {{RESOURCE_SHM, "SHM_T", 8192}, {RESOURCE_SEM, "SEM_T", 3}, {RESOURCE_MSG, "MSG_T", 0},
               {RESOURCE_PHYS_MEM, "PHYS_T", 4096}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResourceRecord r = MakeResourceRecord(c.kind, c.name, c.size);
    ASSERT_GT(ResourceManagerLib_Create(&me, &r, nullptr, nullptr), 0);
    ResourceRecord g = MakeResourceRecord(c.kind, c.name, 0);
    ASSERT_GT(ResourceManagerLib_Get(&me, &g), 0);
    EXPECT_EQ(g.identifier, r.identifier);
    if (c.kind == RESOURCE_SHM || c.kind == RESOURCE_PHYS_MEM) {
      auto* a = static_cast<char*>(ResourceManagerLib_LocalAddress(&r));
      auto* b = static_cast<char*>(ResourceManagerLib_LocalAddress(&g));
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_NE(a, b);  // each attachment is its own
      strcpy(a, "shared");
      EXPECT_STREQ(b, "shared");
    }
  }
  ResourceRecord missing = MakeResourceRecord(RESOURCE_SHM, "NO_SUCH", 0);
  const auto r = RunChild([&] {
    TaskRecord t = MakeTask("x");
    return ResourceManagerLib_Get(&t, &missing) < 0 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("[NO_SUCH]Reply Error Result="), std::string::npos) << r.err;
}

// A segment is attached before the registry lock is given back, so no other
// process can destroy it between the reply and the attach.
TEST(Resources, SegmentIsAttachedUnderTheRegistryLock) {
  TaskRecord me = MakeTask("Attacher");
  ResourceRecord created = MakeResourceRecord(RESOURCE_SHM, "SHM_LOCKED", 4096);
  g_lockAtAttach = -1;
  ASSERT_GT(ResourceManagerLib_Create(&me, &created, nullptr, nullptr), 0);
  EXPECT_EQ(g_lockAtAttach, 0);
  ResourceRecord got = MakeResourceRecord(RESOURCE_SHM, "SHM_LOCKED", 0);
  g_lockAtAttach = -1;
  ASSERT_GT(ResourceManagerLib_Get(&me, &got), 0);
  EXPECT_EQ(g_lockAtAttach, 0);
  EXPECT_EQ(RegistryLockValue(), 1);
}

// Every path that took the registry lock gives it back, and a failure the
// service reports reaches the caller unchanged without touching its record.
TEST(Resources, EveryOutcomeReleasesTheRegistryLock) {
  TaskRecord me = MakeTask("Locker");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&me), 0);
  ResourceRecord existing = MakeResourceRecord(RESOURCE_SEM, "SEM_THERE", 1);
  ASSERT_GT(ResourceManagerLib_Create(&me, &existing, nullptr, nullptr), 0);

  struct Case {
    const char* name;
    std::function<int()> call;
    int want;
  } cases[] = {
      {"create that the service refuses",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_SHM, "SHM_EMPTY", 0);
         return ResourceManagerLib_Create(&me, &r, nullptr, nullptr);
       },
       -1},
      {"create of an existing resource",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_SEM, "SEM_THERE", 1);
         return ResourceManagerLib_Create(&me, &r, nullptr, nullptr);
       },
       -2},
      {"create whose callback fails",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_SEM, "SEM_CB", 1);
         return ResourceManagerLib_Create(&me, &r, [](ResourceRecord*, void*) { return -9; }, nullptr);
       },
       -9},
      {"get of a missing resource",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_SHM, "NO_SUCH", 0);
         return ResourceManagerLib_Get(&me, &r);
       },
       -3},
      {"destroy of a missing resource",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_MSG, "NO_SUCH", 0);
         return ResourceManagerLib_Destroy(&me, &r);
       },
       -3},
      {"task information of an unknown task",
       [&] {
         TaskRecord t = MakeTask("Ghost");
         const int ret = ResourceManagerLib_GetTaskInfo("check", &t);
         return t.taskNumber == 0 ? ret : 1;
       },
       -3},
      {"state of an unknown task",
       [&] {
         TaskRecord t = MakeTask("Ghost");
         const int ret = ResourceManagerLib_UpdateTaskState(&t, TASK_STATE_READY);
         return t.state == 0 ? ret : 1;  // the reply is not copied back
       },
       -3},
      {"unregistering an unknown task",
       [&] {
         TaskRecord t = MakeTask("Ghost");
         t.taskNumber = 77;
         const int ret = ResourceManagerLib_UnRegisterTask(&t);
         return t.taskNumber == 77 ? ret : 1;
       },
       -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.want);
    EXPECT_EQ(RegistryLockValue(), 1);
  }
}

// A physical memory window is mapped with the fixed information lines, and a
// window the broker does not know fails with its message.
TEST(Resources, WindowMappingLines) {
  const auto r = RunChild([] {
    TaskRecord me = MakeTask("Mapper");
    ResourceRecord w = MakeResourceRecord(RESOURCE_PHYS_MEM, "PHYS_LINES", 0x2000);
    if (ResourceManagerLib_Create(&me, &w, nullptr, nullptr) <= 0) return 1;
    printf("%u %u\n", w.identifier,
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(ResourceManagerLib_LocalAddress(&w))));
    fflush(stdout);
    fputs("--unknown--\n", stderr);
    ResourceRecord bad = MakeResourceRecord(RESOURCE_PHYS_MEM, "PHYS_BAD", 0x1000);
    bad.identifier = 0x1000;  // never handed out
    return GetMmapShm(&bad) == -1 && bad.localAddress == 0 ? 0 : 2;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  unsigned phys = 0, virt = 0;
  ASSERT_EQ(sscanf(r.out.c_str(), "%u %u", &phys, &virt), 2) << r.out;
  const size_t split = r.err.find("--unknown--\n");
  ASSERT_NE(split, std::string::npos);
  const std::string mapped = r.err.substr(0, split), unknown = r.err.substr(split);

  const std::string lines[] = {
      "[ResourceManagerLib|GetMmapShm|",
      Format("]Name:[PHYS_LINES] PhyAddr: 0x%08X VirtAddr: 0x00000000 %08X\n", phys, 0x2000),
      "[SocWrapLib|SocWrapLib_GetMMAP_P2V|",
      Format("]PhyAddr: 0x%08X VirtAddr: 0x%08X\n[ResourceManagerLib|GetMmapShm|", phys, virt),
      Format("]PhyAddr: 0x%08X VirtAddr: 0x%08X\n", phys, virt),
  };
  size_t at = 0;
  for (const auto& line : lines) {
    at = mapped.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << mapped;
  }
  EXPECT_NE(unknown.find("[SocWrapLib|SocWrapLib_GetMMAP_P2V|"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("[ResourceManagerLib|GetMmapShm|"), std::string::npos) << unknown;
  size_t fails = 0;
  for (size_t p = unknown.find("|Error]GetMemory Fail....\n"); p != std::string::npos;
       p = unknown.find("|Error]GetMemory Fail....\n", p + 1))
    ++fails;
  EXPECT_EQ(fails, 2u) << unknown;  // the broker wrapper's line and the mapping's own
}

// Both children race to create one segment; the callback reports through a pipe.
TEST(Resources, ConcurrentCreationCreatesOnce) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto create = [&] {
    TaskRecord t = MakeTask("Racer");
    ResourceRecord r = MakeResourceRecord(RESOURCE_SHM, "SHM_RACE", 4096);
    const int ret = ResourceManagerLib_Create(
        &t, &r,
        [](ResourceRecord*, void* arg) -> int {
          const int fd = *static_cast<int*>(arg);
          return write(fd, "c", 1) == 1 ? 0 : -1;
        },
        &fds[1]);
    const bool attached = ResourceManagerLib_LocalAddress(&r) != nullptr;
    printf("%d %u %d\n", ret, r.identifier, attached ? 1 : 0);
    fflush(stdout);
    return 0;
  };
  std::string outs[2];
  pid_t pids[2];
  FILE* files[2];
  for (int i = 0; i < 2; ++i) {
    files[i] = tmpfile();
    pids[i] = fork();
    if (pids[i] == 0) {
      dup2(fileno(files[i]), STDOUT_FILENO);
      _exit(create());
    }
  }
  for (int i = 0; i < 2; ++i) {
    int st;
    waitpid(pids[i], &st, 0);
    lseek(fileno(files[i]), 0, SEEK_SET);
    outs[i] = orvex::test::ReadAll(fileno(files[i]));
    fclose(files[i]);
  }
  close(fds[1]);
  EXPECT_EQ(orvex::test::ReadAll(fds[0]), "c");  // callback ran exactly once
  close(fds[0]);

  int ret[2];
  unsigned id[2];
  int attached[2];
  for (int i = 0; i < 2; ++i) ASSERT_EQ(sscanf(outs[i].c_str(), "%d %u %d", &ret[i], &id[i], &attached[i]), 3);
  EXPECT_TRUE((ret[0] > 0 && ret[1] == -2) || (ret[1] > 0 && ret[0] == -2)) << ret[0] << " " << ret[1];
  EXPECT_EQ(id[0], id[1]);
  EXPECT_EQ(attached[0], 1);
  EXPECT_EQ(attached[1], 1);
}

TEST(Resources, FailingCallbackAbandonsTheCreation) {
  TaskRecord me = MakeTask("Creator");
  ResourceRecord r = MakeResourceRecord(RESOURCE_SEM, "SEM_FAIL", 1);
  EXPECT_EQ(ResourceManagerLib_Create(&me, &r, [](ResourceRecord*, void*) { return -7; }, nullptr), -7);
  // Never finished, so nobody can get it, and a new creation starts afresh.
  ResourceRecord g = MakeResourceRecord(RESOURCE_SEM, "SEM_FAIL", 1);
  const auto get = RunChild([&] { return ResourceManagerLib_Get(&me, &g) < 0 ? 0 : 1; });
  EXPECT_EQ(get.status, 0);
  int calls = 0;
  ResourceRecord again = MakeResourceRecord(RESOURCE_SEM, "SEM_FAIL", 1);
  EXPECT_GT(ResourceManagerLib_Create(
                &me, &again,
                [](ResourceRecord*, void* arg) {
                  ++*static_cast<int*>(arg);
                  return 0;
                },
                &calls),
            0);
  EXPECT_EQ(calls, 1);
}

TEST(Resources, DestroyRemovesTheObject) {
  TaskRecord me = MakeTask("Creator");
  ResourceRecord r = MakeResourceRecord(RESOURCE_MSG, "MSG_GONE", 0);
  ASSERT_GT(ResourceManagerLib_Create(&me, &r, nullptr, nullptr), 0);
  EXPECT_EQ(ResourceManagerLib_Destroy(&me, &r), REGISTRY_RESOURCE_SIZE);
  EXPECT_LT(ResourceManagerLib_Destroy(&me, &r), 0);
}

TEST(Notice, NeedsNoReplyAndLeavesTheServiceWorking) {
  EXPECT_EQ(ResourceManagerLib_PostNotice(), 0);
  TaskRecord t = MakeTask("AfterNotice");
  EXPECT_EQ(ResourceManagerLib_RegisterTask(&t), 0);
}


// ---- replies that belong to someone else -----------------------------------

int RegistryQueue() { return msgget(REGISTRY_MSG_KEY, 0); }

unsigned long QueuedOnRegistry() {
  msqid_ds ds{};
  return msgctl(RegistryQueue(), IPC_STAT, &ds) == 0 ? ds.msg_qnum : 999;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Replies of type 1 that no client will read: a task reply (228 bytes, longer
// than a resource reply) and a resource reply for another name.
void LeaveDeadClientsReplies() {
  RegistryMessage task{};
  task.type = REGISTRY_REPLY_TYPE;
  task.body.command = REGISTRY_CMD_REGISTER_TASK;
  strcpy(task.body.payload.task.name, "DeadClient");
  ASSERT_EQ(msgsnd(RegistryQueue(), &task, REGISTRY_TASK_SIZE, 0), 0);
  RegistryMessage resource{};
  resource.type = REGISTRY_REPLY_TYPE;
  resource.body.command = REGISTRY_CMD_GET;
  strcpy(resource.body.payload.resource.name, "SEM_OTHER");
  ASSERT_EQ(msgsnd(RegistryQueue(), &resource, REGISTRY_RESOURCE_SIZE, 0), 0);
}

// Requests of clients that died before reading the answer (they never took
// the lock): the service answers them while the next client waits.
constexpr int kRequestsInFlight = 40;
void SendRequestsNobodyReads() {
  for (int i = 0; i < kRequestsInFlight; ++i) {
    RegistryMessage m{};
    m.type = REGISTRY_REQUEST_TYPE;
    m.body.command = REGISTRY_CMD_GET_TASK;
    m.body.replyType = REGISTRY_REPLY_TYPE;
    strcpy(m.body.payload.task.name, "Ghost");
    ASSERT_EQ(msgsnd(RegistryQueue(), &m, REGISTRY_TASK_SIZE, 0), 0);
  }
}

// Each request takes its own answer, whatever other replies are waiting on
// the queue or arrive before it; none of those is left behind.
TEST(StaleReplies, EachRequestTakesItsOwnAnswer) {
  TaskRecord me = MakeTask("Survivor");
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&me), 0);
  ResourceRecord sem = MakeResourceRecord(RESOURCE_SEM, "SEM_MINE", 1);
  ASSERT_GT(ResourceManagerLib_Create(&me, &sem, nullptr, nullptr), 0);

  struct Call {
    const char* name;
    std::function<bool()> run;  // true when the answer is this request's
  } calls[] = {
      {"resource get",
       [&] {
         ResourceRecord r = MakeResourceRecord(RESOURCE_SEM, "SEM_MINE", 0);
         return ResourceManagerLib_Get(&me, &r) == REGISTRY_RESOURCE_SIZE && r.identifier == sem.identifier;
       }},
      {"task information",
       [&] {
         TaskRecord t = MakeTask("Survivor");
         return ResourceManagerLib_GetTaskInfo("check", &t) == 0 && t.taskNumber == me.taskNumber;
       }},
  };
  struct Leftover {
    const char* name;
    void (*leave)();
    int dropped;  // replies that the call must drop
  } leftovers[] = {
      {"replies waiting on the queue", LeaveDeadClientsReplies, 2},
      {"replies arriving while the call waits", SendRequestsNobodyReads, kRequestsInFlight},
  };
  for (const auto& call : calls) {
    for (const auto& left : leftovers) {
      SCOPED_TRACE(std::string(call.name) + ", " + left.name);
      left.leave();
      if (HasFatalFailure()) return;
      const auto r = RunChild([&] { return call.run() ? 0 : 1; });
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(Count(r.err, "]Stale Registry Reply Dropped") + Count(r.err, "]Reply For Another Request Dropped"),
                static_cast<size_t>(left.dropped))
          << r.err;
      EXPECT_EQ(QueuedOnRegistry(), 0u);
      EXPECT_EQ(RegistryLockValue(), 1);
    }
  }
}

// The registry stand-in's count of requests served.
unsigned long long RegistryRequests() {
  std::ifstream in("/tmp/simcam/registry.state");
  std::string word;
  unsigned long long n = 0;
  in >> word >> n;
  return word == "requests:" ? n : 0;
}

// A wait with a time-out asks the registry a few times per 10 ms at most
// instead of keeping it busy for the whole wait.
TEST(Tasks, WaitWithTimeOutPausesBetweenRounds) {
  TaskRecord t = MakeTask("Sleeper");  // registered, never ready
  ASSERT_EQ(ResourceManagerLib_RegisterTask(&t), 0);
  // The registry writes its state after it replied: wait for the count.
  unsigned long long before = 0;
  for (int i = 0; i < 200 && (before = RegistryRequests()) == 0; ++i) usleep(5000);
  ASSERT_GT(before, 0u);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ResourceManagerLib_WaitTaskReady("Sleeper", 1), 2);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const unsigned long long asked = RegistryRequests() - before;
  EXPECT_GE(asked, 2u);
  EXPECT_LE(asked, static_cast<unsigned long long>(ms / 5 + 2)) << asked << " requests in " << ms << " ms";
}

// A task whose process has ended is no longer registered: its name can be
// registered again, under a fresh number (process ids, and with them task
// names, are reused).
TEST(Tasks, TaskOfAnEndedProcessIsGone) {
  const auto child = RunChild([] {
    TaskRecord t = MakeTask("Mortal");
    if (ResourceManagerLib_RegisterTask(&t) != 0) return 1;
    printf("%u\n", t.taskNumber);
    return 0;
  });
  ASSERT_EQ(child.status, 0) << child.err;
  const unsigned before = static_cast<unsigned>(std::stoul(child.out));
  TaskRecord asked = MakeTask("Mortal");
  EXPECT_LT(ResourceManagerLib_GetTaskInfo("check", &asked), 0);
  TaskRecord again = MakeTask("Mortal");
  EXPECT_EQ(ResourceManagerLib_RegisterTask(&again), 0);
  EXPECT_NE(again.taskNumber, before);
  // Registered by a live process, it stays.
  TaskRecord twice = MakeTask("Mortal");
  EXPECT_EQ(ResourceManagerLib_RegisterTask(&twice), -2);
  EXPECT_EQ(twice.taskNumber, again.taskNumber);

  // A process that has ended but is not yet reaped has ended all the same.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t zombie = fork();
  if (zombie == 0) {
    TaskRecord t = MakeTask("Zombie");
    const int ret = ResourceManagerLib_RegisterTask(&t);
    const char c = ret == 0 ? 'y' : 'n';
    (void)!write(fds[1], &c, 1);
    _exit(0);
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  close(fds[0]);
  ASSERT_EQ(c, 'y');
  for (int i = 0; i < 500; ++i) {  // until the child has ended
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT | WNOHANG) == 0 && info.si_pid == zombie)
      break;
    usleep(10000);
  }
  TaskRecord z = MakeTask("Zombie");
  EXPECT_LT(ResourceManagerLib_GetTaskInfo("check", &z), 0);
  waitpid(zombie, nullptr, 0);
}

}  // namespace
