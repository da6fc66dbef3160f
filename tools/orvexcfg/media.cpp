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


#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/ShmFuncState.h"
#include "media/MediaModules.h"
#include "orvex/ImageSettingLib.h"
#include "orvex/ShmFuncLib.h"

namespace {

using orvex::media::Accessor;
using orvex::media::FieldKind;
using orvex::media::FieldRow;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Area {
  const char* name;
  Accessor& (*accessor)();
  bool osd;  // written with ImageSettingLib_SetConfigEx
};

const Area kAreas[] = {
    {"seqsnapshot", orvex::media::SeqSnapshotEventAccessor, false},
    {"videosource", orvex::media::VideoSourceAccessor, false},
    {"videosourcecfg", orvex::media::VideoSourceCfgAccessor, false},
    {"camtamper", orvex::media::CamTamperAccessor, false},
    {"profile", orvex::media::ProfilesAccessor, false},
    {"videoencoder", orvex::media::VideoEncoderAccessor, false},
    {"audiosource", orvex::media::AudioSourceAccessor, false},
    {"audiosourcecfg", orvex::media::AudioSourceCfgAccessor, false},
    {"audioencoder", orvex::media::AudioEncoderAccessor, false},
    {"metadata", orvex::media::MetadataAccessor, false},
    {"analytics", orvex::media::AnalyticsAccessor, false},
    {"prealarm", orvex::media::PreAlarmAccessor, false},
    {"motiondetect", orvex::media::MotionDetectAccessor, false},
    {"osd", orvex::media::ImageSettingAccessor, true},
    {"privacymask", orvex::media::PrivacyMaskAccessor, false},
};

int MediaUsage(const char* problem) {
  fprintf(stderr, "orvexcfg: %s\nusage: orvexcfg media AREA ID [ITEM=VALUE ...]\nAREA:", problem);
  for (const Area& a : kAreas) fprintf(stderr, " %s", a.name);
  fputc('\n', stderr);
  return kExitUsage;
}

// The media accessors reach the configuration interface through the
// ShmFuncLib pointers. This program links the library's internals, so the
// pointers are set to its own copy of the interface: one copy in the process,
// whose locks the signal handler gives back.
class Binding {
 public:
  bool Open() {
    orvex::shmfunc::BindLinked();
    bound_ = true;
    return ShmFuncLib::ShmFunc_initConfigShareMemory(nullptr) == 0;
  }
  ~Binding() {
    if (bound_) orvex::shmfunc::UnbindLinked();
  }

 private:
  bool bound_ = false;
};

const FieldRow* FindField(const Accessor& a, const std::string& item) {
  for (const FieldRow& f : a.table().fields)
    if (item == f.item) return &f;
  return nullptr;
}

// Puts "ITEM=VALUE" into the record; an error text, or empty.
std::string Assign(const Accessor& a, void* record, const std::string& assignment) {
  const size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return "expected ITEM=VALUE: " + assignment;
  const std::string item = assignment.substr(0, eq);
  const std::string value = assignment.substr(eq + 1);
  const FieldRow* f = FindField(a, item);
  if (f == nullptr) return "no such item: " + item;
  if ((f->flags & orvex::media::kWrite) == 0) return "not written by this area: " + item;
  if (f->kind == FieldKind::Text) {
    if (value.size() >= f->size) return "value too long: " + item;
    orvex::media::CopyText(orvex::media::TextAt(record, *f), f->size, value.c_str());
    return "";
  }
  char* end = nullptr;
  errno = 0;
  const long v = strtol(value.c_str(), &end, 10);
  if (value.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return "not a number: " + value;
  *orvex::media::IntAt(record, *f) = static_cast<int32_t>(v);
  return "";
}

}  // namespace

int CmdMedia(const std::vector<std::string>& args) {
  if (args.size() < 2) return MediaUsage("media needs AREA and ID");
  const Area* area = nullptr;
  for (const Area& a : kAreas)
    if (args[0] == a.name) area = &a;
  if (area == nullptr) return MediaUsage(("unknown area: " + args[0]).c_str());
  char* end = nullptr;
  const long id = strtol(args[1].c_str(), &end, 10);
  if (args[1].empty() || *end != '\0') return MediaUsage(("bad id: " + args[1]).c_str());
  Accessor& a = area->accessor();
  if (a.CheckId("orvexcfg", static_cast<int>(id)) != a.identity().success) return kExitUsage;

  std::vector<unsigned char> record(a.table().recordSize);
  for (size_t i = 2; i < args.size(); ++i) {
    // Checked before anything is read, so a bad command line touches nothing.
    if (args[i].find('=') == std::string::npos) return MediaUsage(("expected ITEM=VALUE: " + args[i]).c_str());
  }
  Binding binding;
  if (!binding.Open()) {
    fprintf(stderr, "orvexcfg: cannot reach the configuration\n");
    return kExitFailed;
  }
  if (a.GetConfig("orvexcfg", static_cast<int>(id), record.data()) != a.identity().success) {
    fprintf(stderr, "orvexcfg: cannot read %s %ld\n", area->name, id);
    return kExitFailed;
  }
  if (args.size() == 2) {
    a.Print(record.data(), stdout);
    fflush(stdout);
    return kExitOk;
  }
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string problem = Assign(a, record.data(), args[i]);
    if (!problem.empty()) return MediaUsage(problem.c_str());
  }
  // The accessors hand the batch over to ControlCenter: bounded by --wait.
  BoundedWait wait;
  if (area->osd) {
    const int ret = ImageSettingLib_SetConfigEx(reinterpret_cast<const OsdConfigRecord*>(record.data()), nullptr, 0);
    if (ret != IMAGESETTINGLIB_SUCCESS) {
      fprintf(stderr, "orvexcfg: media %s %ld refused (%d)\n", area->name, id, ret);
      return kExitFailed;
    }
    return kExitOk;
  }
  char item[64] = "";
  const int ret = a.SetConfig("orvexcfg", record.data(), item, nullptr, 0);
  if (ret < 0) {
    fprintf(stderr, "orvexcfg: media %s %ld: item %s refused (%d)\n", area->name, id, item, ret);
    return kExitFailed;
  }
  return kExitOk;
}
