// simcam: --no-registry
// Behaviour when the registry service is not running.
#include <gtest/gtest.h>

#include "orvex/ResourceManagerLib.h"
#include "support/Process.h"

TEST(NoRegistry, LoaderReportsAndExits255) {
  const auto r = orvex::test::RunProgram({"OrvexLoader"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("|Error][ResourceManagerLib_Initial] Get Semaphore ID Fail...\n\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("[OrvexLoader] Register Fail....\n\n"), std::string::npos) << r.err;
}

TEST(NoRegistry, ClientCallsFailWithoutBlocking) {
  const auto r = orvex::test::RunChild([] {
    TaskRecord t{};
    ResourceRecord res{};
    const bool ok = ResourceManagerLib_Initial() == -1 && ResourceManagerLib_RegisterTask(&t) == -1 &&
                    ResourceManagerLib_Get(&t, &res) == -1 && ResourceManagerLib_WaitTaskReady("x", 1) == 0 &&
                    ResourceManagerLib_PostNotice() == -1;
    return ok ? 0 : 1;
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("ResourceManagerLib_Initial Error\n"), std::string::npos);
}
