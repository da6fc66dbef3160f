#define ORVEX_MODULE "ShmFunc"
#include <openssl/evp.h>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "config/ConfigSegments.h"
#include "config/ShmFuncState.h"
#include "orvex/MessageQueue.h"
#include "orvex/SemaphoreTool.h"
#include "orvex/ShmFunc.h"
#include "orvex/SysLogLib.h"
#include "orvex/SystemConfigLib.h"

using orvex::shmfunc::Module;

namespace {

constexpr const char kValueErrorText[] = "Configuration value error.";
constexpr int kPollMicros = 100000;

int LockId() { return static_cast<int>(Module().lock.identifier); }
int QueueId() { return static_cast<int>(Module().queue.identifier); }

// Hex MD5 of a file's contents; empty when the file cannot be read.
std::string FileMd5(const char* path) {
  std::string hex;
  FILE* f = fopen(path, "rb");
  if (f == nullptr) return hex;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx != nullptr && EVP_DigestInit_ex(ctx, EVP_md5(), nullptr) == 1;
  unsigned char buf[4096];
  size_t n;
  while (ok && (n = fread(buf, 1, sizeof buf, f)) > 0) ok = EVP_DigestUpdate(ctx, buf, n) == 1;
  ok = ok && ferror(f) == 0;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (ok && EVP_DigestFinal_ex(ctx, digest, &len) == 1) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (unsigned int i = 0; i < len; ++i) {
      hex.push_back(kHex[digest[i] >> 4]);
      hex.push_back(kHex[digest[i] & 0xF]);
    }
  }
  EVP_MD_CTX_free(ctx);
  fclose(f);
  return hex;
}

bool ValueChanges(const ConfigItemDef& def, const ConfigRecord& record, const char* value) {
  if (def.valueType == VT_FILE) {
    const std::string before = FileMd5(record.value);
    const std::string after = FileMd5(value);
    // Two unreadable files both have an empty digest: then the names decide,
    // so that clearing the path of a missing file is still a change.
    if (!before.empty() && !after.empty()) return before != after;
  }
  return strncmp(record.value, value, sizeof record.value) != 0;
}

// Records a refused value: the pending error, the result block and no marks.
int RefuseBatch(int error) {
  auto& st = Module();
  st.pendingError = error;
  st.result.code = error;
  memset(st.result.text, 0, sizeof st.result.text);
  memcpy(st.result.text, kValueErrorText, sizeof kValueErrorText);
  st.result.length = sizeof kValueErrorText;
  SystemConfigLib_ClearChangeMarks();
  return error;
}

void MarkChange(ConfigRecord& header, ConfigRecord& item, const orvex::config::CurrentSection& section, bool changed,
                int mode) {
  if (changed) {
    header.flags |= CONFIG_STATE_CHANGED;
    item.flags = (item.flags & 0xFFFFu) | CONFIG_STATE_CHANGED | ((mode & SHMFUNC_MODE_SETTER) ? CONFIG_STATE_SETTER : 0u);
    return;
  }
  item.flags &= 0xFFFFu;
  for (size_t i = 0; i < section.itemCount; ++i) {
    if ((section.firstItem[i].flags & CONFIG_STATE_CHANGED) != 0) return;
  }
  header.flags &= 0xFFFFu;
}

void CopyField(char* to, size_t size, const char* from) {
  memset(to, 0, size);
  if (from != nullptr) memcpy(to, from, strnlen(from, size - 1));
}

// Outcome of the batch into the caller's block (extension cut to its field).
void StoreResult(ShmFuncRequestBlock* request, int result, uint32_t length, const char* data) {
  if (request == nullptr) return;
  request->result = result;
  const uint32_t n = std::min<uint32_t>(length, sizeof request->data);
  request->length = n;
  if (n > 0 && data != nullptr) memcpy(request->data, data, n);
}

void PostLog(const ShmFuncRequestBlock* request, const char* text) {
  char name[CONTROLCENTER_NAME_SIZE] = {};
  char detail[CONTROLCENTER_DETAIL_SIZE] = {};
  if (request != nullptr) {
    CopyField(name, sizeof name, request->name);
    CopyField(detail, sizeof detail, request->detail);
  }
  SysLogLib_SendLog(request != nullptr ? name : nullptr, request != nullptr ? detail : nullptr, nullptr,
                    SYSLOG_LEVEL_CONFIG, SYSLOG_CATEGORY_CONFIG, text);
}

// Walks the sections: whether any is marked, and whether the batch needs a
// log entry (a marked section whose first marked item is neither a status
// item nor flagged "no log").
void InspectMarks(bool& changed, bool& logged) {
  changed = false;
  logged = false;
  orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    if ((sec.header->flags & CONFIG_STATE_CHANGED) == 0) return true;
    changed = true;
    for (size_t i = 0; i < sec.itemCount; ++i) {
      const ConfigRecord& r = sec.firstItem[i];
      if ((r.flags & CONFIG_STATE_CHANGED) == 0) continue;
      if ((r.flags & CONFIG_FLAG_STATUS) == 0 && (r.access & CONFIG_ACCESS_NOLOG) == 0) logged = true;
      break;
    }
    return true;
  });
}

// Polls for a message of `type` every 100 ms. Returns the bytes received or
// -1 on a receive error other than "no message". With `waitingFunc` each
// empty poll is logged under that function's name.
int PollReceive(int queue, long type, void* buffer, int size, const char* waitingFunc) {
  for (;;) {
    const int n = ReceiveMSGBuffer(queue, type, buffer, size, IPC_NOWAIT | MSG_NOERROR);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != ENOMSG) return -1;
    if (waitingFunc != nullptr) ORVEX_LOG_ERR_AT(waitingFunc, "Wait Reply Ext Message...%d\n", n);
    usleep(kPollMicros);
  }
}

// ControlCenter's task number; asked again when it was not known at set-up
// (ControlCenter may have registered later).
uint32_t ControlCenterType() {
  auto& st = Module();
  if (st.controlCenter.taskNumber == 0) {
    TaskRecord cc{};
    strncpy(cc.name, "ControlCenter", sizeof cc.name - 1);
    if (ResourceManagerLib_GetTaskInfo("ControlCenter", &cc) == 0) st.controlCenter = cc;
  }
  return st.controlCenter.taskNumber;
}

// The hand-over of the startProcess family; `func` names the public
// operation in its log lines.
int HandOver(const char* func, ShmFuncRequestBlock* request, bool wait) {
  auto& st = Module();
  if (st.pendingError != 0) {
    // Refused as a whole: no mark of the batch may stay behind for a later
    // batch (a value refused by ShmFunc_checkValueValid left the marks of the
    // batch's earlier sets in place), and the block reports the refusal.
    RefuseBatch(st.pendingError);
    if (request != nullptr) {
      memset(&request->result, 0, sizeof request->result + sizeof request->length + sizeof request->data);
      StoreResult(request, st.result.code, st.result.length, st.result.text);
    }
    V_Sem(LockId(), 0);
    PostLog(request, kValueErrorText);
    return st.pendingError;
  }
  if (request != nullptr) {
    memset(&request->result, 0, sizeof request->result + sizeof request->length + sizeof request->data);
  }

  bool changed = false;
  bool logged = false;
  InspectMarks(changed, logged);

  int result = 0;
  uint32_t extLength = 0;
  static ControlCenterExtension ext;  // 1 KiB; kept off the stack
  if (!changed) {
    SystemConfigLib_ClearChangeMarks();
  } else {
    ControlCenterRequest msg{};
    msg.type = static_cast<long>(ControlCenterType());
    msg.body.command = CONTROLCENTER_COMMAND_APPLY;
    if (request != nullptr) {
      CopyField(msg.body.name, sizeof msg.body.name, request->name);
      CopyField(msg.body.detail, sizeof msg.body.detail, request->detail);
    }
    const uint32_t myType = st.task != nullptr ? st.task->taskNumber : 0;
    msg.body.replyType = wait ? myType : 0;
    ORVEX_LOG_INFO_AT(func, "-----2 g_ControlCenterControlQueue.ID=%d\n", QueueId());
    if (msg.type <= 0 || TransmitMSGBuffer(QueueId(), &msg, sizeof msg.body, IPC_NOWAIT) != 0) {
      result = -1;
    } else if (wait) {
      ControlCenterRequest reply{};
      for (;;) {
        // Received with room for more than a reply, so that a longer message
        // is recognised (and dropped) instead of being cut to reply size.
        memset(&ext, 0, sizeof ext);
        const int n = PollReceive(QueueId(), static_cast<long>(myType), &ext, sizeof ext.data, nullptr);
        if (n < 0) {
          result = -1;
          break;
        }
        if (n != static_cast<int>(sizeof reply.body)) continue;  // not a reply: dropped
        memcpy(&reply.body, ext.data, sizeof reply.body);
        result = reply.body.result;
        if (reply.body.extensionLength != 0) {
          ORVEX_LOG_INFO_AT(func, "-------------Wait Message Content\n");
          memset(&ext, 0, sizeof ext);
          const int m = PollReceive(QueueId(), static_cast<long>(myType), &ext, sizeof ext.data, func);
          if (m < 0) {
            result = -1;
          } else {
            extLength = std::min<uint32_t>(reply.body.extensionLength, static_cast<uint32_t>(m));
          }
        }
        break;
      }
    }
  }

  StoreResult(request, result, extLength, ext.data);
  if (logged) PostLog(request, result < 0 ? "Configuration change fail." : "Configuration change success.");
  V_Sem(LockId(), 0);
  return result;
}

}  // namespace

extern "C" int ShmFunc_lockConfigSetting(void) { return ShmFunc_lockConfigSettingEx(1000); }

extern "C" int ShmFunc_lockConfigSettingEx(int timeoutMs) {
  int ret;
  if (timeoutMs < 1) {
    ret = P_Sem(LockId(), 0);
  } else {
    do {
      ret = P_Sem_wait(LockId(), 0, timeoutMs);
    } while (ret != 0 && errno == EINTR);
  }
  if (ret != 0) {
    ORVEX_LOG_INFO("SEM_BUSY ************************************************ %d\n", static_cast<int>(getpid()));
    return -1;
  }
  auto& st = Module();
  st.result = {};
  st.pendingError = 0;
  return 0;
}

extern "C" int ShmFunc_unlockConfigSetting(void) { return V_Sem(LockId(), 0); }

extern "C" int ShmFunc_resetConfigLock(void) {
  SystemConfigLib_ClearChangeMarks();
  return V_Sem(LockId(), 0);
}

extern "C" int ShmFunc_setConfigValue(const char* section, const char* item, const char* value, int mode) {
  auto& st = Module();
  if (st.pendingError != 0) return st.pendingError;
  if (section == nullptr || item == nullptr || value == nullptr) {
    const ConfigItemDef* def =
        (section != nullptr && item != nullptr) ? ShmFunc_getDefaultConfig(section, item) : nullptr;
    ORVEX_LOG_ERR(" Invalid parameter: SectionName=%s, ItemName=%s, Value=%s\n", section != nullptr ? section : "(null)",
                  item != nullptr ? item : "(null)", orvex::shmfunc::LoggableValue(value, def, nullptr));
    return SHMFUNC_INVALID_PARAMETER;
  }

  char copy[ORVEX_CONFIG_VALUE_MAX + 1];
  const size_t len = strnlen(value, ORVEX_CONFIG_VALUE_MAX + 1);
  if (len > ORVEX_CONFIG_VALUE_MAX) return RefuseBatch(SHMFUNC_INVALID_LENGTH);
  memcpy(copy, value, len + 1);

  const ConfigItemDef* def = ShmFunc_getDefaultConfig(section, item);
  if (def == nullptr) return RefuseBatch(SHMFUNC_ITEM_NOT_EXIST);
  ConfigRecord* header = nullptr;
  ConfigRecord* record = orvex::config::FindConfigRecord(section, item, &header);
  if (record == nullptr || header == nullptr || record == header) return RefuseBatch(SHMFUNC_ITEM_NOT_EXIST);

  if ((def->access & CONFIG_ACCESS_WRITE) == 0 && (mode & SHMFUNC_MODE_PRIVILEGED) == 0) return 0;

  const int ret = orvex::config::CheckValue(*def, copy, record->value, orvex::shmfunc::ListVariables());
  if (ret != 0) {
    if (ret == orvex::config::kUnknownValueType) {
      ORVEX_LOG_ERR("SectionName = %s ItemName = %s Value = %s\n\n", section, item,
                    orvex::shmfunc::LoggableValue(copy, def, record));
    }
    return RefuseBatch(ret);
  }

  orvex::config::CurrentSection sec;
  orvex::config::CurrentSectionAt(static_cast<size_t>(header - orvex::config::Segments().records), sec);
  MarkChange(*header, *record, sec, ValueChanges(*def, *record, copy), mode);
  memset(record->pendingValue, 0, sizeof record->pendingValue);
  memcpy(record->pendingValue, copy, len);
  return 0;
}

extern "C" int ShmFunc_setConfigValueInt(const char* section, const char* item, int number, int mode) {
  char text[16];
  snprintf(text, sizeof text, "%d", number);
  return ShmFunc_setConfigValue(section, item, text, mode);
}

extern "C" int ShmFunc_setConfigValueUInt(const char* section, const char* item, unsigned int number, int mode) {
  char text[16];
  snprintf(text, sizeof text, "%u", number);
  return ShmFunc_setConfigValue(section, item, text, mode);
}

extern "C" int ShmFunc_setConfigValueDefault(const char* section, const char* item, int alreadyLocked) {
  ConfigRecord* header = nullptr;
  const bool wholeSection = item == nullptr;
  if (section == nullptr) return 0;
  ConfigRecord* record = orvex::config::FindConfigRecord(section, wholeSection ? "" : item, &header);
  if (record == nullptr) return 0;
  // A busy lock leaves everything as it is.
  if (!alreadyLocked && ShmFunc_lockConfigSettingEx(1000) != 0) return 0;

  int ret = 0;
  auto restore = [&](const char* name) {
    const ConfigItemDef* def = ShmFunc_getDefaultConfig(section, name);
    if (def != nullptr && (def->flags & CONFIG_FLAG_ITEM) != 0) {
      ret = ShmFunc_setConfigValue(section, name, def->defaultValue, SHMFUNC_MODE_PRIVILEGED);
    }
  };
  if (!wholeSection) {
    restore(item);
  } else {
    orvex::config::CurrentSection sec;
    if (orvex::config::CurrentSectionAt(static_cast<size_t>(header - orvex::config::Segments().records), sec)) {
      for (size_t i = 0; i < sec.itemCount && ret == 0; ++i) {
        char name[sizeof sec.firstItem[i].name + 1] = {};
        memcpy(name, sec.firstItem[i].name, sizeof sec.firstItem[i].name);
        restore(name);
      }
    }
  }
  if (alreadyLocked) return ret;
  if (ret != 0) {
    ShmFunc_resetConfigLock();
    return ret;
  }
  return ShmFunc_startProcess();
}

extern "C" int ShmFunc_startProcess(void) { return HandOver(__func__, nullptr, true); }

extern "C" int ShmFunc_startProcess_NoWait(void) { return HandOver(__func__, nullptr, false); }

extern "C" int ShmFunc_startProcessEx(ShmFuncRequestBlock* request) { return HandOver(__func__, request, true); }

extern "C" int ShmFunc_resetPendingError(void) {
  Module().pendingError = 0;
  return 0;
}

extern "C" int ShmFunc_clearChangeMarks(void) {
  SystemConfigLib_ClearChangeMarks();
  return 0;
}

extern "C" int ShmFunc_checkPendingError(void) {
  if (Module().pendingError == 0) return 0;
  SystemConfigLib_ClearChangeMarks();
  return SHMFUNC_BATCH_ERROR;
}
