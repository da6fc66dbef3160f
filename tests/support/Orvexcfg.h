// Test support: running orvexcfg inside the simulated camera.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Process.h"

namespace orvex::test {

inline RunResult Cfg(std::vector<std::string> args) {
  args.insert(args.begin(), "orvexcfg");
  return RunProgram(args);
}

// "orvexcfg get NAME" without its line end; the run must succeed.
inline std::string Get(const std::string& name) {
  auto r = Cfg({"get", name});
  EXPECT_EQ(r.status, 0) << r.err;
  if (!r.out.empty() && r.out.back() == '\n') r.out.pop_back();
  return r.out;
}

}  // namespace orvex::test
