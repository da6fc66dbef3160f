// simcam: --no-registry
// Semaphore, queue and shared-memory wrappers, in a private IPC namespace.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <string>

#include "orvex/MessageQueue.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShareMemoryTool.h"
#include "orvex/SocWrapLib.h"
#include "support/Process.h"

using orvex::test::RunChild;

namespace {

// Makes a one-semaphore set under `key` and sets its value to 0, so every take fails or waits
// until the test posts it with V_Sem.
int TakenSemaphore(key_t key) {
  const int id = CreateSem(key, 1);
  EXPECT_GE(id, 0);
  EXPECT_EQ(SetSemVal(id, 0, 0), 0);
  return id;
}

TEST(Semaphores, CreatedOwnerAndGroupOnly) {
  const int id = CreateSem(0x5101, 2);
  ASSERT_GE(id, 0);
  semid_ds ds{};
  ASSERT_EQ(semctl(id, 0, IPC_STAT, &ds), 0);
  // Only the permission bits are compared; masking with 0777 drops any other mode bits the kernel
  // keeps.
  EXPECT_EQ(ds.sem_perm.mode & 0777, 0660u);
  EXPECT_EQ(OpenSem(0x5101, 2), id);
  EXPECT_EQ(CreateSem(0x5101, 2), -1);  // exclusive
  EXPECT_EQ(RemoveSem(id), 0);
}

TEST(Semaphores, OpenOfMissingObjectsFailsWithTheirMessages) {
  // Runs in a child so that its stderr can be captured; each open must fail with -1 for a key
  // nobody created.
  const auto r = RunChild([] { return OpenSem(0x5999, 1) == -1 && OpenMSG(0x5999) == -1 && OpenShm(0x5999, 16) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  // 22937 is the key 0x5999 printed in decimal (5*4096 + 9*256 + 9*16 + 9).
  EXPECT_NE(r.err.find("|Error]22937 EACCES=13   EEXIST=17 ENOENT=2 EINVAL=22 ENOMEM=12 ENOSPC=28\n\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("|Error]OpenSem Error!!!2  No such file or directory pid="), std::string::npos);
  EXPECT_NE(r.err.find("|Error]Warning : Open Message Error!!!\n"), std::string::npos);
  EXPECT_NE(r.err.find("|Error]OpenShm Error!!!\n"), std::string::npos);
  // Opening never creates.
  EXPECT_LT(semget(0x5999, 1, 0), 0);
  EXPECT_LT(msgget(0x5999, 0), 0);
}

TEST(Semaphores, NonBlockingTakesStaySilentOnATakenSemaphore) {
  const int id = TakenSemaphore(0x5102);
  const auto r = RunChild([id] {
    const auto start = std::chrono::steady_clock::now();
    // A timeout of 0 or below behaves as a non-blocking take: it must fail at once, well under the
    // 1000 ms bound, and print nothing, as the empty stderr check below requires.
    const bool ok = P_Sem_wait(id, 0, 0) == -1 && P_Sem_wait(id, 0, -5) == -1 && P_Sem_nw(id, 0) == -1;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    return ok && ms < 1000 ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // After one post the non-blocking take succeeds, which leaves the semaphore taken again before
  // removal.
  ASSERT_EQ(V_Sem(id, 0), 0);
  EXPECT_EQ(P_Sem_nw(id, 0), 0);
  RemoveSem(id);
}

TEST(Semaphores, TimedTakeWaitsThenFails) {
  const int id = TakenSemaphore(0x5103);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(P_Sem_wait(id, 0, 300), -1);
  // The 300 ms wait is checked against 250 ms to leave room for timer slack.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  V_Sem(id, 0);
  EXPECT_EQ(P_Sem_wait(id, 0, 300), 0);
  RemoveSem(id);
}

TEST(Semaphores, FailuresOnARemovedSetAreReported) {
  // The identifier goes stale once its set is removed, so each wrapper call below takes its
  // failure path and prints its own error line.
  const int id = CreateSem(0x5104, 1);
  RemoveSem(id);
  const auto r = RunChild([id] {
    return P_Sem_wait(id, 0, 0) == -1 && P_Sem_nw(id, 0) == -1 && V_Sem(id, 0) == -1 && P_Sem(id, 0) == -1 &&
                   SetSemVal(id, 0, 1) == -1
               ? 0
               : 1;
  });
  EXPECT_EQ(r.status, 0);
  for (const char* text : {"|Error]Error....", "|Error]P_Sem Error.....", "|Error]V_Sem Error.....",
                           "|Error]SetSemVal Error!!!", "E2BIG=7 EACCES=13  EAGAIN=11 EFAULT=14 EFBIG=27"})
    EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
}

// The handler does nothing; it only keeps SIGUSR1 from ending the child, so the signal just
// interrupts the blocking wait.
void NoOp(int) {}

TEST(Semaphores, BlockingTakeRetriesAfterASignal) {
  const int id = TakenSemaphore(0x5105);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  FILE* err = tmpfile();
  const pid_t child = fork();
  if (child == 0) {
    dup2(fileno(err), STDERR_FILENO);
    struct sigaction sa {};
    sa.sa_handler = NoOp;  // no SA_RESTART: the wait returns EINTR
    sigaction(SIGUSR1, &sa, nullptr);
    (void)!write(ready[1], "r", 1);
    // Exit status 0 means P_Sem went on waiting after the interrupted call and then got the
    // semaphore posted by the parent.
    _exit(P_Sem(id, 0) == 0 ? 0 : 1);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  // Gives the child time to enter P_Sem, so the signal lands during the wait and not before it.
  usleep(100000);
  kill(child, SIGUSR1);
  usleep(100000);
  // Only this post lets the child's retried wait succeed.
  V_Sem(id, 0);
  int st = 0;
  waitpid(child, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  // The child wrote through a duplicate of the same open file, so the shared offset sits at the
  // end and has to be rewound before reading.
  lseek(fileno(err), 0, SEEK_SET);
  const std::string text = orvex::test::ReadAll(fileno(err));
  // 4 is EINTR on Linux, the errno of the interrupted wait.
  EXPECT_NE(text.find("P_Sem Error.....4 pid="), std::string::npos) << text;
  fclose(err);
  RemoveSem(id);
}

TEST(Queues, RoundTripAndFailureLine) {
  const int id = CreateMSG(0x5201);
  ASSERT_GE(id, 0);
  EXPECT_EQ(CreateMSG(0x5201), id);  // not exclusive
  msqid_ds ds{};
  ASSERT_EQ(msgctl(id, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.msg_perm.mode & 0777, 0660u);
  struct {
    long type;
    char text[16];
  } msg{7, "hello"}, in{};
  // The size passed covers only the text and excludes the leading long type, as msgsnd expects.
  ASSERT_EQ(TransmitMSGBuffer(id, &msg, sizeof msg.text, 0), 0);
  // With IPC_NOWAIT a request for type 3 returns -1 at once instead of blocking, because the only
  // message queued has type 7.
  EXPECT_EQ(ReceiveMSGBuffer(id, 3, &in, sizeof in.text, IPC_NOWAIT), -1);  // wrong type
  EXPECT_EQ(ReceiveMSGBuffer(id, 7, &in, sizeof in.text, 0), static_cast<int>(sizeof in.text));
  EXPECT_STREQ(in.text, "hello");
  EXPECT_EQ(RemoveMSG(id), 0);
  // After removal the stale queue id makes the send fail with errno 22, EINVAL.
  const auto r = RunChild([&] { return TransmitMSGBuffer(id, &msg, sizeof msg.text, 0) == -1 ? 0 : 1; });
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("|Error]Warning : ret=-1 errno=22 Invalid argument\n"), std::string::npos) << r.err;
}

TEST(SharedMemory, CreateAttachShare) {
  const int id = CreateShm(0x5301, 4096);
  ASSERT_GE(id, 0);
  EXPECT_EQ(CreateShm(0x5301, 4096), -1);
  shmid_ds ds{};
  ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
  EXPECT_EQ(ds.shm_perm.mode & 0777, 0660u);
  EXPECT_EQ(OpenShm(0x5301, 4096), id);
  auto* a = static_cast<char*>(AttachShm(id));
  // Two attachments of one segment are separate mappings of the same memory, so a write through
  // `a` shows through `b`.
  auto* b = static_cast<char*>(AttachShm(id));
  ASSERT_NE(a, reinterpret_cast<char*>(-1));
  strcpy(a, "x");
  EXPECT_STREQ(b, "x");
  EXPECT_EQ(DetachShm(a), 0);
  EXPECT_EQ(DetachShm(b), 0);
  EXPECT_EQ(RemoveShm(id), 0);
  // Once both attachments are detached, the removed segment is gone and attaching its id fails.
  EXPECT_EQ(AttachShm(id), reinterpret_cast<void*>(-1));
}

// Physically contiguous memory through the broker wrappers: the block is
// found again by its physical address, and a refused request returns 0.
TEST(PhysicalMemory, BlockIsMappedByItsPhysicalAddress) {
  const auto r = RunChild([] {
    // The block is 0x3000 bytes; `b` maps its first 0x2000 and `a` maps 0x100 starting 0x1000 in,
    // so `a` and `b + 0x1000` overlap.
    const uint32_t phys = SocWrapLib_CreateMMAP_Revert(0x3000, 0);
    if (phys == 0) return 1;
    auto* a = static_cast<char*>(SocWrapLib_GetMMAP_P2V(phys + 0x1000, 0x100));
    auto* b = static_cast<char*>(SocWrapLib_GetMMAP_P2V(phys, 0x2000));
    if (a == nullptr || b == nullptr) return 2;
    strcpy(a, "window");
    if (strcmp(b + 0x1000, "window") != 0) return 3;
    // The physical address goes to stdout for the parent, and the marker on stderr separates the
    // messages of the refused calls.
    printf("%u\n", phys);
    fflush(stdout);
    fputs("--refused--\n", stderr);
    // A zero-sized block is refused with 0, and phys + 0x3000 lies just past the block, so it maps
    // nothing.
    return SocWrapLib_CreateMMAP_Revert(0, 0) == 0 && SocWrapLib_GetMMAP_P2V(phys + 0x3000, 16) == nullptr ? 0 : 4;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const unsigned phys = static_cast<unsigned>(std::stoul(r.out));
  // First line: the block's physical address and where this process sees it.
  const std::string first = r.err.substr(0, r.err.find('\n') + 1);
  char line[96];
  snprintf(line, sizeof line, "]PhyAddr: 0x%08X VirtAddr: 0x", phys);
  // rfind with position 0 only matches at the start, so this is a prefix check.
  EXPECT_EQ(first.rfind("[SocWrapLib|SocWrapLib_CreateMMAP_Revert|", 0), 0u) << first;
  const size_t text = first.find(line);
  ASSERT_NE(text, std::string::npos) << first;
  EXPECT_EQ(first.size() - text - strlen(line), 9u) << first;  // eight hex digits and the newline
  snprintf(line, sizeof line, "]PhyAddr: 0x%08X VirtAddr: 0x", phys + 0x1000);
  EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
  // Only the text after the marker is searched, so these checks match messages from the refused
  // calls alone.
  const std::string refused = r.err.substr(r.err.find("--refused--\n"));
  for (const char* func : {"SocWrapLib_CreateMMAP_Revert", "SocWrapLib_GetMMAP_P2V"})
    EXPECT_NE(refused.find(std::string("[SocWrapLib|") + func), std::string::npos) << func << "\n" << refused;
  EXPECT_NE(refused.find("|Error]GetMemory Fail....\n"), std::string::npos) << refused;
}

}  // namespace
