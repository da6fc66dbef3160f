// orvexcfg media AREA ID [ITEM=VALUE ...]: the media accessors from a shell.
//
// Without assignments the record of AREA's configuration ID is printed as
// the module's Print shows it. With assignments the record is read, the
// items changed in it, and the record written back through the module's
// SetConfig (one batch, applied by ControlCenter). The accessors reach the
// configuration interface through the dynamic binding, as the camera's
// other processes do.
#include "media.h"
#include "store.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "orvex/ImageSettingLib.h"
#include "orvex/MediaModules.h"
#include "orvex/ShmFuncLib.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The area whose records are written with ImageSettingLib_SetConfigEx.
constexpr char kOsdArea[] = "osd";

int MediaUsage(const char* problem) {
  fprintf(stderr, "orvexcfg: %s\nusage: orvexcfg media AREA ID [ITEM=VALUE ...]\nAREA:", problem);
  for (int m = 0; m < MediaModules_Count(); ++m) fprintf(stderr, " %s", MediaModules_Name(m));
  fputc('\n', stderr);
  return kExitUsage;
}

// The media accessors reach the configuration interface through the
// ShmFuncLib pointers. They are bound to the library this program is linked
// with (already loaded: the binding finds it by its name, so the process
// holds one copy of the interface, whose locks the signal handler gives
// back), and the binding is closed on every way out.
class Binding {
 public:
  bool Open() {
    handle_ = ShmFuncLib_Open(ORVEX_LIBRARY_SONAME);
    return handle_ != nullptr && ShmFuncLib::ShmFunc_initConfigShareMemory(nullptr) == 0;
  }
  ~Binding() {
    if (handle_ != nullptr) ShmFuncLib_Close(handle_);
  }

 private:
  void* handle_ = nullptr;
};

// Puts "ITEM=VALUE" into the record; an error text, or empty.
std::string Assign(int module, void* record, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return "expected ITEM=VALUE: " + assignment;
  const std::string item = assignment.substr(0, eq);
  const std::string value = assignment.substr(eq + 1);
  switch (MediaModules_SetField(module, record, item.c_str(), value.c_str())) {
    case 0: return "";
    case MEDIAMODULES_NO_ITEM: return "no such item: " + item;
    case MEDIAMODULES_NOT_WRITTEN: return "not written by this area: " + item;
    case MEDIAMODULES_TOO_LONG: return "value too long: " + item;
    default: return "not a number: " + value;
  }
}

}  // namespace

int CmdMedia(const std::vector<std::string>& args) {
  if (args.size() < 2) return MediaUsage("media needs AREA and ID");
  const int module = MediaModules_Find(args[0].c_str());
  if (module < 0) return MediaUsage(("unknown area: " + args[0]).c_str());
  const char* area = MediaModules_Name(module);
  char* end = nullptr;
  const long id = strtol(args[1].c_str(), &end, 10);
  if (args[1].empty() || *end != '\0') return MediaUsage(("bad id: " + args[1]).c_str());
  const int success = MediaModules_SuccessCode(module);
  if (MediaModules_CheckId(module, "orvexcfg", static_cast<int>(id)) != success) return kExitUsage;

  std::vector<unsigned char> record(MediaModules_RecordSize(module));
  for (size_t i = 2; i < args.size(); ++i) {
    // Checked before anything is read, so a bad command line touches nothing.
    if (args[i].find('=') == std::string::npos) return MediaUsage(("expected ITEM=VALUE: " + args[i]).c_str());
  }
  Binding binding;
  if (!binding.Open()) {
    fprintf(stderr, "orvexcfg: cannot reach the configuration\n");
    return kExitFailed;
  }
  if (MediaModules_GetConfig(module, "orvexcfg", static_cast<int>(id), record.data()) != success) {
    fprintf(stderr, "orvexcfg: cannot read %s %ld\n", area, id);
    return kExitFailed;
  }
  if (args.size() == 2) {
    MediaModules_Print(module, record.data(), stdout);
    fflush(stdout);
    return kExitOk;
  }
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string problem = Assign(module, record.data(), args[i]);
    if (!problem.empty()) return MediaUsage(problem.c_str());
  }
  // The accessors hand the batch over to ControlCenter: bounded by --wait.
  BoundedWait wait;
  if (strcmp(area, kOsdArea) == 0) {
    const int ret = ImageSettingLib_SetConfigEx(reinterpret_cast<const OsdConfigRecord*>(record.data()), nullptr, 0);
    if (ret != IMAGESETTINGLIB_SUCCESS) {
      fprintf(stderr, "orvexcfg: media %s %ld refused (%d)\n", area, id, ret);
      return kExitFailed;
    }
    return kExitOk;
  }
  char item[MEDIAMODULES_ITEM_NAME_SIZE] = "";
  const int ret = MediaModules_SetConfig(module, "orvexcfg", record.data(), item, nullptr, 0);
  if (ret < 0) {
    fprintf(stderr, "orvexcfg: media %s %ld: item %s refused (%d)\n", area, id, item, ret);
    return kExitFailed;
  }
  return kExitOk;
}
