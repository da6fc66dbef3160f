// ImageTuningLib: the image tuning configuration of the single video channel
// (the scene selection in "scenewand", the scene's values in "imagetuning"),
// and its path to the sensor pipeline through ImageTuningIF_SetParam.
//
// The 24 scene items are one table (item name, field of ImageTuningIF_Param)
// that drives reading, defaults, writing and the element table.
#define ORVEX_MODULE "ImageTuningLib"
#include "orvex/ImageTuningLib.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "media/DefaultNames.h"
#include "media/MediaAccessor.h"
#include "orvex/ShmFuncLib.h"

namespace {

using orvex::media::NamingModule;

// Every per-channel array holds kChannels entries and is indexed by channel - 1, so the
// ImageTuning row's valid range must not exceed this count.
constexpr int kChannels = 1;
// This timeout applies to the configuration lock taken by SetConfig when lockAndCommit is set.
constexpr int kLockMs = 3000;
// A caller's itemName buffer must hold this many bytes, because SetConfig writes item names into
// it bounded by this size.
constexpr size_t kItemNameSize = 32;
constexpr const char* kModeItem = "mode";

// The field is a pointer-to-member into ImageTuningIF_Param. Index i in kSceneItems is the same
// index i in the element table's items array.
struct SceneItem {
  const char* item;
  int32_t ImageTuningIF_Param::*field;
};

// clang-format off
constexpr SceneItem kSceneItems[IMAGETUNINGLIB_ITEM_COUNT] = {
  {"saturation", &ImageTuningIF_Param::Saturation},
  {"contrast", &ImageTuningIF_Param::Contrast},
  {"sharpness", &ImageTuningIF_Param::Sharpness},
  {"brightness", &ImageTuningIF_Param::Brightness},
  {"appearance", &ImageTuningIF_Param::Appearance},
  {"agc", &ImageTuningIF_Param::AGC},
  {"flickerless", &ImageTuningIF_Param::Flickerless},
  {"flickerlessmode", &ImageTuningIF_Param::FlickerlessMode},
  {"nftype", &ImageTuningIF_Param::DNRType},
  {"nflevel", &ImageTuningIF_Param::DNRLevel},
  {"wdr", &ImageTuningIF_Param::WDR},
  {"autoexposure", &ImageTuningIF_Param::AutoExposure},
  {"autoexposuremode", &ImageTuningIF_Param::AutoExposureMode},
  {"autoexposurelevel", &ImageTuningIF_Param::AutoExposureLevel},
  {"autoexposurelevelrange", &ImageTuningIF_Param::AutoExposureLevelRange},
  {"aeminshutterspeed", &ImageTuningIF_Param::AEMinShutterSpeed},
  {"aemaxshutterspeed", &ImageTuningIF_Param::AEMaxShutterSpeed},
  {"autoexposuresensitivity", &ImageTuningIF_Param::AutoExposureSensitivity},
  {"autoexposurespeed", &ImageTuningIF_Param::AutoExposureSpeed},
  {"shutterspeed", &ImageTuningIF_Param::ShutterSpeed},
  {"awbmode", &ImageTuningIF_Param::AWBMode},
  {"ldc", &ImageTuningIF_Param::LDCMode},
  {"ldczoomlevel", &ImageTuningIF_Param::LDCZoomLevel},
  {"ldcfocallevel", &ImageTuningIF_Param::LDCFocalLevel},
};
// clang-format on

struct State {
  // This is set once the build succeeds and is never cleared, so element pointers and defaults are
  // computed once per process and then reused.
  bool built = false;
  // This is overwritten from the element texts by Refresh on every GetConfig and
  // ApplyVideoSetting.
  ImageTuningLib_Config current[kChannels];
  // Defaults are read from the catalogue at build time and are not re-read later.
  ImageTuningLib_Config defaults[kChannels];
  // An entry stays null where the database holds no such section or item.
  ImageTuningLib_ConfigPtr elements[kChannels];
};
State g_state;

// Parsing stops at the first non-digit and yields 0 for non-numeric text, e.g. "12abc" gives 12
// and "" gives 0.
int32_t Decimal(const char* text) { return static_cast<int32_t>(strtol(text, nullptr, 10)); }

// An item without a catalogue definition defaults to 0.
int32_t DefaultOf(const char* section, const char* item) {
  const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(section, item);
  return def != nullptr ? Decimal(def->defaultValue) : 0;
}

bool ValidChannel(const char* function, int channel) {
  return orvex::media::CheckId(NamingModule::ImageTuning, function, channel) == IMAGETUNINGLIB_SUCCESS;
}

// Builds the state when it is not built yet.
bool Ready(const char* function) {
  // Once built, the interface and shared-memory checks below are skipped entirely.
  if (g_state.built) return true;
  if (!orvex::media::InterfaceBound(ORVEX_MODULE, function)) return false;
  if (ShmFuncLib::ShmFunc_getConfigShareMemory() == nullptr) {
    ORVEX_LOG_ERR_AT(function, " Configuration segments not attached\n");
    return false;
  }
  // Resetting first leaves every field not assigned below at zero.
  g_state = State{};
  for (int ch = 1; ch <= kChannels; ++ch) {
    ImageTuningLib_Config& cur = g_state.current[ch - 1];
    ImageTuningLib_Config& def = g_state.defaults[ch - 1];
    ImageTuningLib_ConfigPtr& el = g_state.elements[ch - 1];
    cur.channel = def.channel = ch;
    // Type 0 names the scene-selection section, whose "mode" item holds SceneWandMode.
    orvex::media::ImageTuningSectionName(function, ch, 0, cur.sectionName, sizeof cur.sectionName);
    memcpy(def.sectionName, cur.sectionName, sizeof def.sectionName);
    ORVEX_LOG_INFO_AT(function, "[%s][%s]\n", cur.sectionName, kModeItem);
    // Passing a null item fetches the section element itself.
    el.sceneWandSection = ShmFuncLib::ShmFunc_getIniElement(cur.sectionName, nullptr);
    el.mode = ShmFuncLib::ShmFunc_getIniElement(cur.sectionName, kModeItem);
    def.SceneWandMode = DefaultOf(cur.sectionName, kModeItem);
    // Scene 0, the only scene with a record.
    orvex::media::ImageTuningSectionName(function, ch, 1, cur.scene.Section, sizeof cur.scene.Section);
    memcpy(def.scene.Section, cur.scene.Section, sizeof def.scene.Section);
    ORVEX_LOG_INFO_AT(function, "[SceneWandMode=%d][%s][%s]\n", 0, cur.sectionName, cur.scene.Section);
    el.sceneSection = ShmFuncLib::ShmFunc_getIniElement(cur.scene.Section, nullptr);
    // Each item gets both its element pointer and its catalogue default, kept in step by the
    // shared index i.
    for (size_t i = 0; i < IMAGETUNINGLIB_ITEM_COUNT; ++i) {
      el.items[i] = ShmFuncLib::ShmFunc_getIniElement(cur.scene.Section, kSceneItems[i].item);
      def.scene.*(kSceneItems[i].field) = DefaultOf(cur.scene.Section, kSceneItems[i].item);
    }
  }
  // The flag is set only after every channel is filled, so a failed check above leaves it unbuilt
  // for the next call to retry.
  g_state.built = true;
  return true;
}

// The current configuration from the items' current texts (elements that
// exist only).
void Refresh(int channel) {
  // Callers must have passed ValidChannel and Ready first, because this indexes the arrays
  // directly.
  ImageTuningLib_Config& cur = g_state.current[channel - 1];
  const ImageTuningLib_ConfigPtr& el = g_state.elements[channel - 1];
  // A missing element leaves that field at its previous value, which is zero if it was never read.
  if (el.mode != nullptr) cur.SceneWandMode = Decimal(el.mode->value);
  for (size_t i = 0; i < IMAGETUNINGLIB_ITEM_COUNT; ++i)
    if (el.items[i] != nullptr) cur.scene.*(kSceneItems[i].field) = Decimal(el.items[i]->value);
}

// Only scene 0 has a record: another scene selection applies it too.
const ImageTuningIF_Param& SceneOf(const char* function, const ImageTuningLib_Config& config) {
  // Any nonzero mode is only logged; the one stored scene is returned regardless.
  if (config.SceneWandMode != 0)
    ORVEX_LOG_INFO_AT(function, "SceneWandMode %d has no record of its own: scene 0 applied\n", config.SceneWandMode);
  return config.scene;
}

}  // namespace

extern "C" {

// This builds the state eagerly; every other operation also builds it on first use.
int ImageTuningLib_Initial(void) { return Ready(__func__) ? IMAGETUNINGLIB_SUCCESS : IMAGETUNINGLIB_INVALID; }

int ImageTuningLib_GetConfigPtr(int channel, ImageTuningLib_ConfigPtr** out) {
  if (!ValidChannel(__func__, channel)) return IMAGETUNINGLIB_INVALID;
  // A build failure yields a null pointer here, which is still written to *out.
  ImageTuningLib_ConfigPtr* p = Ready(__func__) ? &g_state.elements[channel - 1] : nullptr;
  if (out != nullptr) *out = p;
  // A null out and a failed build both report IMAGETUNINGLIB_NULL_POINTER.
  if (out == nullptr || p == nullptr) {
    orvex::LogWrite(stderr, "%s(%d)Error: %s == NULL\n", __func__, __LINE__, "*pConfigPtr");
    return IMAGETUNINGLIB_NULL_POINTER;
  }
  return IMAGETUNINGLIB_SUCCESS;
}

// The returned array has kChannels entries, indexed by channel - 1.
ImageTuningLib_ConfigPtr* ImageTuningLib_GetConfigPtrAll(void) {
  return Ready(__func__) ? g_state.elements : nullptr;
}

int ImageTuningLib_GetConfig(int channel, ImageTuningLib_Config* out) {
  if (!ValidChannel(__func__, channel) || out == nullptr || !Ready(__func__)) return IMAGETUNINGLIB_INVALID;
  // Refreshing re-reads the live item texts, so values written by others since the last read are
  // returned.
  Refresh(channel);
  *out = g_state.current[channel - 1];
  return IMAGETUNINGLIB_SUCCESS;
}

int ImageTuningLib_GetDefaultConfigAll(int channel, ImageTuningLib_Config* out) {
  if (!ValidChannel(__func__, channel) || out == nullptr || !Ready(__func__)) return IMAGETUNINGLIB_INVALID;
  *out = g_state.defaults[channel - 1];
  return IMAGETUNINGLIB_SUCCESS;
}

int ImageTuningLib_SetConfig(int channel, const ImageTuningLib_Config* config, char* itemName, int lockAndCommit) {
  if (!ValidChannel(__func__, channel)) return IMAGETUNINGLIB_INVALID;
  if (config == nullptr || !Ready(__func__)) return IMAGETUNINGLIB_INVALID;
  char local[kItemNameSize] = {};
  char* names = itemName != nullptr ? itemName : local;
  // Without lockAndCommit, the caller must already hold the lock and must commit the batch itself.
  if (lockAndCommit) {
    ORVEX_LOG_INFO("Lock\n");
    // A lock timeout returns a raw -1 rather than one of the library's codes.
    if (ShmFuncLib::ShmFunc_lockConfigSettingEx(kLockMs) != 0) return -1;
  }
  // The configuration's section names are terminated here whatever the caller left in them.
  char section[sizeof config->sectionName + 1];
  orvex::media::CopyText(section, sizeof section, config->sectionName);
  // itemName always holds the item being written, so after a failure it names the item that
  // failed.
  orvex::media::CopyText(names, kItemNameSize, kModeItem);
  ORVEX_LOG_INFO("%s %s\n", section, kModeItem);
  // The mode goes to the scene-selection section. The scene items are written only if this write
  // succeeded.
  int ret = ShmFuncLib::ShmFunc_setConfigValueInt(section, kModeItem, config->SceneWandMode, 0);
  if (ret >= 0) {
    char scene[sizeof config->scene.Section + 1];
    orvex::media::CopyText(scene, sizeof scene, config->scene.Section);
    // The element table built by Ready decides which items exist; the values themselves are
    // written by section and item name.
    const ImageTuningLib_ConfigPtr& el = g_state.elements[channel - 1];
    for (size_t i = 0; i < IMAGETUNINGLIB_ITEM_COUNT; ++i) {
      const SceneItem& s = kSceneItems[i];
      // The catalogue has no "autoexposuresensitivity" and "autoexposurespeed":
      // items the database does not hold are skipped rather than failing the
      // whole write (which would leave the items after them never written).
      if (el.items[i] == nullptr) continue;
      orvex::media::CopyText(names, kItemNameSize, s.item);
      ret = ShmFuncLib::ShmFunc_setConfigValueInt(scene, s.item, config->scene.*(s.field), 0);
      // Writing stops at the first refused item, leaving the later items unwritten.
      if (ret < 0) break;
    }
  }
  ORVEX_LOG_INFO("Result=%d\n", ret);
  if (lockAndCommit) {
    // The commit hands over the batch, and its result replaces the write's result.
    ret = ShmFuncLib::ShmFunc_startProcess();
    ORVEX_LOG_INFO("Result=%d\n", ret);
  }
  // Any nonzero result maps to IMAGETUNINGLIB_SET_FAILED, so a positive result such as 1 is
  // treated as a failure too.
  return ret != 0 ? IMAGETUNINGLIB_SET_FAILED : IMAGETUNINGLIB_SUCCESS;
}

int ImageTuningLib_SetConfigToDefault(int channel, char* itemName, int lockAndCommit) {
  if (!ValidChannel(__func__, channel) || !Ready(__func__)) return IMAGETUNINGLIB_INVALID;
  // A copy of the build-time defaults is taken, so the section names written are the ones Ready
  // computed.
  const ImageTuningLib_Config defaults = g_state.defaults[channel - 1];
  return ImageTuningLib_SetConfig(channel, &defaults, itemName, lockAndCommit);
}

// Preview never builds the state or touches the configuration; it goes straight to the pipeline. A
// null config gives SET_FAILED, not INVALID.
int ImageTuningLib_Preview(int channel, const ImageTuningLib_Config* config) {
  if (!ValidChannel(__func__, channel)) return IMAGETUNINGLIB_INVALID;
  if (config == nullptr) return IMAGETUNINGLIB_SET_FAILED;
  ORVEX_LOG_INFO("SceneWandMode=%d\n", config->SceneWandMode);
  ImageTuningIF_Param scene = SceneOf(__func__, *config);
  // The pipeline call's result is not checked, so success is reported either way.
  ImageTuningIF_SetParam(channel, &scene);
  return IMAGETUNINGLIB_SUCCESS;
}

int ImageTuningLib_ApplyVideoSetting(int channel) {
  ORVEX_LOG_INFO("\n");
  ORVEX_LOG_INFO(" Channel=%d\n", channel);
  if (!ValidChannel(__func__, channel) || !Ready(__func__)) return IMAGETUNINGLIB_INVALID;
  ORVEX_LOG_INFO("\n");
  // The live items are re-read first, so the pipeline receives what is stored now rather than the
  // last cached copy.
  Refresh(channel);
  ImageTuningLib_Config copy = g_state.current[channel - 1];
  ORVEX_LOG_INFO("\n");
  ORVEX_LOG_INFO("SceneWandMode %d\n", copy.SceneWandMode);
  ImageTuningIF_Param scene = SceneOf(__func__, copy);
  ImageTuningIF_SetParam(channel, &scene);
  ORVEX_LOG_INFO("\n");
  return IMAGETUNINGLIB_SUCCESS;
}

}  // extern "C"
