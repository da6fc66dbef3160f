// ImageSettingLib: the OSD configurations. Reading, caching and the item
// table are the accessor engine's (MediaModules.cpp); here are the writes
// with their own result codes and the way to the AV server.
#define ORVEX_MODULE "ImageSettingLib"
#include "orvex/ImageSettingLib.h"

#include <cstdlib>
#include <cstring>

#include "common/Log.h"
#include "media/MediaModules.h"
#include "orvex/IFAVServer.h"
#include "orvex/ShmFuncLib.h"

namespace {

using orvex::media::Accessor;
using orvex::media::ImageSettingAccessor;

// These are the public result codes. Read failures map to kAccessFailed; write, commit or AV
// server failures map to kWriteFailed.
constexpr int kSuccess = IMAGESETTINGLIB_SUCCESS;
constexpr int kInvalid = IMAGESETTINGLIB_INVALID;
constexpr int kAccessFailed = IMAGESETTINGLIB_CONFIG_ACCESS_FAILED;
constexpr int kWriteFailed = IMAGESETTINGLIB_WRITE_FAILED;

// WriteItems calls this after every item it writes. The item name parameter is ignored, so only
// the result reaches the debug log.
void LogResult(const char* function, const char*, int result) {
  orvex::LogWrite(stderr, "[DBG|%s|%s|%d]Result=%d\n", ORVEX_MODULE, function, __LINE__, result);
}

// Posts the record as command 4; `function` names the public operation.
int SendToAvServer(const char* function, const OsdConfigRecord* config) {
  // When there is no record to read the index from, index 0 is logged.
  if (config == nullptr) {
    ORVEX_LOG_ERR_AT(function, " Invalid parameter: index=%d\n", 0);
    return kInvalid;
  }
  // The message is zeroed so every argument slot and field not set below goes out as zero.
  AVServerMessage msg;
  memset(&msg, 0, sizeof msg);
  // The index travels twice: once in its argument slot and once inside the copied record.
  msg.body.args[AVSRV_IF_ARG_OSD_INDEX] = config->index;
  msg.body.osdConfig = *config;
  orvex::LogWrite(stderr, "[DBG|%s|%s|%d] index=%d, type=%d\n", ORVEX_MODULE, function, __LINE__, config->index,
                  config->type);
  // AVSRV_IF_ConfigChanged sets the request type and command, posts the message, and waits a
  // bounded time for a reply. Any reply counts as success, because its content is not inspected
  // here.
  if (AVSRV_IF_ConfigChanged(&msg) < 0) {
    ORVEX_LOG_ERR_AT(function, " AVSRV_IF_ConfigChanged() failed\n");
    return kWriteFailed;
  }
  orvex::LogWrite(stderr, "[DBG|%s|%s|%d] index=%d done\n", ORVEX_MODULE, function, __LINE__, config->index);
  return kSuccess;
}

}  // namespace

extern "C" {

int ImageSettingLib_SetConfigEx(const OsdConfigRecord* config, ShmFuncRequestBlock* request, int lockHeld) {
  Accessor& osd = ImageSettingAccessor();
  if (config == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return kInvalid;
  }
  // CheckId logs the bad index itself, so only the code is translated here.
  if (osd.CheckId(__func__, config->index) != kSuccess) return kInvalid;
  if (!orvex::media::InterfaceBound(ORVEX_MODULE, __func__)) return kWriteFailed;
  // Without the caller's lock, this blocks until the lock is won, retrying every 100 ms, and the
  // function then owns the commit.
  if (!lockHeld) orvex::media::LockRetrying();
  char item[32];
  const int last = osd.WriteItems(__func__, config, item, sizeof item, LogResult);
  // With the caller holding the lock, nothing is committed here, and any nonzero last item result,
  // even a positive one, is reported as kWriteFailed.
  if (lockHeld) return last != 0 ? kWriteFailed : kSuccess;
  // The commit's result decides; a refused item is still pending in the
  // batch, so the commit refuses it too.
  return ShmFuncLib::ShmFunc_startProcessEx(request) < 0 ? kWriteFailed : kSuccess;
}

// Apply and Preview both post the given record unchanged. Neither reads nor writes the stored
// configuration.
int ImageSettingLib_ApplyConfigEx(const OsdConfigRecord* config) { return SendToAvServer(__func__, config); }

int ImageSettingLib_PreviewEx(const OsdConfigRecord* config) {
  ORVEX_LOG_INFO("%d\n", config != nullptr ? config->index : 0);
  return SendToAvServer(__func__, config);
}

int ImageSettingLib_InitConfigEx(int index) {
  OsdConfigRecord config;
  // Any read failure, including an out-of-range index, becomes kAccessFailed rather than kInvalid.
  if (ImageSettingLib_GetConfigByIndex(index, &config) != kSuccess) return kAccessFailed;
  return SendToAvServer(__func__, &config);
}

int ImageSettingLib_GetEmptyConfigByVideoSrcTokenEx(const char* sourceCfgToken, OsdConfigRecord* out) {
  if (sourceCfgToken == nullptr || out == nullptr) {
    ORVEX_LOG_ERR(" Invalid parameter\n");
    return kInvalid;
  }
  Accessor& osd = ImageSettingAccessor();
  // Passing false makes Update take and release the configuration lock itself.
  if (!osd.Update(__func__, false)) return kAccessFailed;
  // The lowest matching id wins. For example, if ids 2 and 5 both have this source token and an
  // empty token, id 2 is returned.
  for (int id = 1; id <= osd.identity().maxId; ++id) {
    const auto* r = static_cast<const OsdConfigRecord*>(osd.Cached(id));
    if (strcmp(r->sourcecfgtoken, sourceCfgToken) == 0 && r->token[0] == '\0') {
      *out = *r;
      return kSuccess;
    }
  }
  // This is returned when no record matches or none is free; it is an access failure, not an
  // invalid parameter.
  return kAccessFailed;
}

int ImageSettingLib_DeleteConfigEx(int index, ShmFuncRequestBlock* request, int lockHeld) {
  Accessor& osd = ImageSettingAccessor();
  if (osd.CheckId(__func__, index) != kSuccess) return kInvalid;
  OsdConfigRecord config;
  if (ImageSettingLib_GetConfigByIndex(index, &config) != kSuccess) return kAccessFailed;
  // Every field from its item's default value.
  for (const orvex::media::FieldRow& f : osd.table().fields) {
    // An item with no default definition keeps the value just read.
    const ConfigItemDef* def = ShmFuncLib::ShmFunc_getDefaultConfig(config.sectionName, f.item);
    if (def == nullptr) continue;
    // Fields of kinds other than Text and Int keep their read value.
    if (f.kind == orvex::media::FieldKind::Text)
      orvex::media::CopyText(orvex::media::TextAt(&config, f), f.size, def->defaultValue);
    else if (f.kind == orvex::media::FieldKind::Int)
      *orvex::media::IntAt(&config, f) = atoi(def->defaultValue);
  }
  // An empty token marks the slot as free, which is what GetEmptyConfigByVideoSrcTokenEx looks
  // for.
  config.token[0] = '\0';
  // Writing through SetConfigEx applies the same id check, lock and commit path as a normal set.
  return ImageSettingLib_SetConfigEx(&config, request, lockHeld);
}

}  // extern "C"
