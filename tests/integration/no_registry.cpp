// simcam: --no-registry
// Behaviour when the registry service is not running.
#include <gtest/gtest.h>
#include <sys/msg.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "orvex/ResourceManagerLib.h"
#include "support/Process.h"

// Without a registry service, the loader's library initialisation fails at the semaphore lookup.
// The loader must then report its own registration failure and exit with status 255.
TEST(NoRegistry, LoaderReportsAndExits255) {
  const auto r = orvex::test::RunProgram({"OrvexLoader"});
  EXPECT_EQ(r.status, 255);
  // The search begins partway into the library's error tag, so only the rest of the line and its
  // blank line must match.
  EXPECT_NE(r.err.find("|Error][ResourceManagerLib_Initial] Get Semaphore ID Fail...\n\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[OrvexLoader] Register Fail....\n\n"), std::string::npos) << r.err;
}

TEST(NoRegistry, ClientCallsFailWithoutBlocking) {
  const auto r = orvex::test::RunChild([] {
    TaskRecord t{};
    ResourceRecord res{};
    // Every client call must return its failure value right away: -1 for all of them except
    // WaitTaskReady, which returns 0. The && chain stops at the first call that differs, and the
    // child then exits 1.
    const bool ok = ResourceManagerLib_Initial() == -1 && ResourceManagerLib_RegisterTask(&t) == -1 &&
                    ResourceManagerLib_Get(&t, &res) == -1 && ResourceManagerLib_WaitTaskReady("x", 1) == 0 &&
                    ResourceManagerLib_PostNotice() == -1;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  // The failed Initial leaves this line on the child's standard error.
  EXPECT_NE(r.err.find("ResourceManagerLib_Initial Error\n"), std::string::npos);
}

// The test plays the service's side: it owns the key-2000 lock and the
// key-3000 queue and takes the queue away before the request is sent, or
// while the client waits for its reply.
TEST(NoRegistry, LostQueueFailsTheExchangeAndFreesTheLock) {
  // Each case names the step that loses the queue. It says whether the queue is removed only after
  // the request has been queued, and gives the error line the client must print.
  struct Case {
    const char* name;
    bool afterRequest;
    const char* line;
  } cases[] = {
      {"send", false, "[SendFail]Result=-1 errorno = 22 Invalid argument\n"},
      {"receive", true, "[ReceiveFail]Result=-1 errorno = 43 Identifier removed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // IPC_EXCL fails the test if a lock or queue with these keys already exists, instead of
    // sharing a live one.
    const int sem = semget(REGISTRY_SEM_KEY, 1, IPC_CREAT | IPC_EXCL | 0600);
    const int queue = msgget(REGISTRY_MSG_KEY, IPC_CREAT | IPC_EXCL | 0600);
    ASSERT_GE(sem, 0);
    ASSERT_GE(queue, 0);
    // The lock starts free at 1 so the client can take it, and it must read 1 again once the
    // client has exited.
    ASSERT_EQ(semctl(sem, 0, SETVAL, 1), 0);
    // The pipe tells the parent that Initial has returned, so the queue is never removed before
    // the client has looked it up.
    int opened[2];
    ASSERT_EQ(pipe(opened), 0);
    FILE* out = tmpfile();
    FILE* err = tmpfile();
    const pid_t client = fork();
    if (client == 0) {
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(err), STDERR_FILENO);
      const int ok = ResourceManagerLib_Initial();
      (void)!write(opened[1], "o", 1);
      if (ok != 0) _exit(3);
      // In the send case the parent removes the queue during this 0.2 s pause, so the request
      // itself cannot be sent.
      if (!c.afterRequest) usleep(200000);  // the queue goes away meanwhile
      TaskRecord t{};
      // The task name leads the expected error line, e.g. "[SendFail]Result=-1 ...", which tells
      // the two cases apart.
      strcpy(t.name, c.afterRequest ? "ReceiveFail" : "SendFail");
      _exit(ResourceManagerLib_RegisterTask(&t) == -1 ? 0 : 1);
    }
    char o;
    ASSERT_EQ(read(opened[0], &o, 1), 1);
    close(opened[0]);
    close(opened[1]);
    if (c.afterRequest) {
      msqid_ds ds{};
      // Polls every 10 ms, at most 500 times (about five seconds), until the request is on the
      // queue or msgctl fails.
      for (int i = 0; i < 500 && msgctl(queue, IPC_STAT, &ds) == 0 && ds.msg_qnum == 0; ++i) usleep(10000);
      EXPECT_EQ(ds.msg_qnum, 1u);  // the request is in, the client waits
    }
    // Removing the queue makes the waiting receive fail with errno 43 in one case and the pending
    // send fail with errno 22 in the other.
    msgctl(queue, IPC_RMID, nullptr);
    int st = 0;
    waitpid(client, &st, 0);
    EXPECT_EQ(orvex::test::DecodeStatus(st), 0);
    EXPECT_EQ(semctl(sem, 0, GETVAL), 1);  // lock given back
    semctl(sem, 0, IPC_RMID);

    lseek(fileno(out), 0, SEEK_SET);
    lseek(fileno(err), 0, SEEK_SET);
    const std::string listing = orvex::test::ReadAll(fileno(out)), text = orvex::test::ReadAll(fileno(err));
    fclose(out);
    fclose(err);
    const size_t at = text.find(c.line);
    ASSERT_NE(at, std::string::npos) << text;
    // The last RegisterTask trace prefix before the match must begin the matched line, so the
    // error is printed by that function's own trace.
    EXPECT_EQ(text.rfind("[ResourceManagerLib|ResourceManagerLib_RegisterTask|", at), text.rfind('\n', at) + 1)
        << text;
    EXPECT_NE(listing.find("Message Queues"), std::string::npos) << listing;  // "ipcs" ran
  }
}
