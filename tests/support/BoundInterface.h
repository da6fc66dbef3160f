// Test support for processes that reach the configuration interface the way
// the media processes do: through the dynamic binding of liborvex
// (ShmFuncLib_Open), after the loader has booted the database.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "orvex/ShmFunc.h"
#include "orvex/ShmFuncLib.h"
#ifdef ORVEX_LINKS_INTERNALS
#include "config/ShmFuncState.h"
#endif
#include "support/Process.h"

namespace orvex::test {

// The camera's liborvex by its file name: the one this process has loaded,
// or the build's (found through the program's run path).
inline std::string LibraryPath() { return ORVEX_LIBRARY_SONAME; }

// Boots the loader (with `variables` as /userdisk/VariableList.ini when
// given), binds the interface and sets it up; closes the binding at the end.
// A test linked with the shared library binds it by path, as the media
// processes do; a test linked with the library's internals binds its own
// copy, so that the process holds one copy of the interface.
class BootedAndBound : public ::testing::Test {
 protected:
  void BootAndBind(const char* variables = nullptr) {
    if (variables != nullptr) {
      ASSERT_TRUE(WriteFile("/userdisk/VariableList.ini", variables));
    }
    const auto boot = RunProgram({"OrvexLoader"});
    ASSERT_EQ(boot.status, 1) << boot.err;
#ifdef ORVEX_LINKS_INTERNALS
    orvex::shmfunc::BindLinked();
    bound_ = true;
#else
    handle_ = ShmFuncLib_Open(LibraryPath().c_str());
    ASSERT_NE(handle_, nullptr);
#endif
    ASSERT_EQ(ShmFuncLib::ShmFunc_initConfigShareMemory(nullptr), 0);
  }
  void TearDown() override {
    if (handle_ != nullptr) ShmFuncLib_Close(handle_);
#ifdef ORVEX_LINKS_INTERNALS
    if (bound_) orvex::shmfunc::UnbindLinked();
#endif
  }
  void* handle_ = nullptr;
  bool bound_ = false;
};

}  // namespace orvex::test
