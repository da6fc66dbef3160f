/* Records and codes of the configuration database shared by every process.
 * All records are byte-exact (little-endian, fixed offsets) because they live
 * in System V shared memory read by other processes of the camera. */
#ifndef ORVEX_CONFIGTYPES_H
#define ORVEX_CONFIGTYPES_H
#include <stddef.h>
#include <stdint.h>
#include "orvex/OrvexApi.h"
ORVEX_API_BEGIN
#ifdef __cplusplus
extern "C" {
#endif

/* Value type codes. */
enum {
  VT_NONE = 0,
  VT_BOOLEAN = 1,
  VT_INTEGER = 2,
  VT_STRING = 3,
  VT_IP = 4,
  VT_NETMASK_IP = 5,
  VT_ASSIGN_STRING = 6,
  VT_TIME_HM_24 = 7,
  VT_DATE = 8,
  VT_ASSIGN_INTEGER = 9,
  VT_TIME = 10,
  VT_STRING_HEX = 11,
  VT_FLOAT = 12,
  VT_MULTICAST_IP = 13,
  VT_EMAIL_STRING = 14,
  VT_HOSTURL = 15,
  VT_REMOTE_TCP_PORT = 16,
  VT_LOCAL_TCP_PORT = 17,
  VT_LOCAL_UDP_PORT = 18,
  VT_REMOTE_UDP_PORT = 19,
  VT_FILE = 20,
  VT_COORDINATE = 21,
  VT_IPV6 = 22,
  VT_GROUP_INTEGER = 23,
  VT_GROUP_STRING = 24,
  VT_LOCAL_PASSWORD = 25,
  VT_UTF8 = 26,
  VT_UINTEGER = 27,
  VT_PASSWORD = 28,
  VT_REAL_DATE = 29,
  VT_REAL_TIME = 30
};

/* Configuration error codes. */
enum {
  SHMFUNC_NO_ERROR = 0,
  SHMFUNC_INTERNAL_ERROR = -1,
  SHMFUNC_INVALID_PARAMETER = -2,
  SHMFUNC_ITEM_NOT_EXIST = -10,
  SHMFUNC_VALUETYPE_NOT_EXIST = -11,
  SHMFUNC_NOT_ALLOW_EMPTY = -12,
  SHMFUNC_READ_ONLY = -13,
  SHMFUNC_WRITE_ONLY = -14,
  SHMFUNC_NO_ACCESS = -15,
  SHMFUNC_INVALID_LENGTH = -16,
  SHMFUNC_OUT_OF_RANGE = -17,
  SHMFUNC_INVALID_INTEGER = -18,
  SHMFUNC_INVALID_BOOLEAN = -19,
  SHMFUNC_INVALID_STRING_LENGTH = -20,
  SHMFUNC_INVALID_STRING = -21,
  SHMFUNC_INVALID_IP = -22,
  SHMFUNC_INVALID_STRING_ELEMENT = -23,
  SHMFUNC_INVALID_INTEGER_ELEMENT = -24,
  SHMFUNC_INVALID_TIME_FORMAT = -25,
  SHMFUNC_INVALID_PORT = -26,
  SHMFUNC_USERNAME_DUPLICATE = -27,
  SHMFUNC_PORT_DUPLICATE = -28,
  SHMFUNC_INVALID_DATE_FORMAT = -29,
  SHMFUNC_INVALID_HEX_STRING = -30,
  SHMFUNC_INVALID_MULTICAST_IP = -31,
  SHMFUNC_DEPENDANCE_CHECK_ERROR = -32,
  SHMFUNC_INVALID_EMAIL_FORMAT = -33,
  SHMFUNC_INVALID_FILE_SIZE = -34,
  SHMFUNC_INVALID_HOST_ADDRESS = -35,
  SHMFUNC_INVALID_FLOAT = -36,
  SHMFUNC_INVALID_GROUP_STRING = -38,
  SHMFUNC_INVALID_PASSWORD_CHAR = -39,
  SHMFUNC_INVALID_UINTEGER = -40,
  SHMFUNC_INVALID_GROUP_INTEGER = -41,
  SHMFUNC_INVALID_COORDINATE = -42,
  SHMFUNC_FILE_NOT_EXIST = -43,
  SHMFUNC_BATCH_ERROR = -50
};

/* Longest configuration value text (without the terminator). */
#define ORVEX_CONFIG_VALUE_MAX 103

/* Names under which the registry knows the configuration segments and the
 * configuration lock. */
#define SHM_SYSTEM_DEFAULT_CONFIG_NAME "SHM_SYSTEM_DEFAULT_CONFIG"
#define SHM_SYSTEM_CONFIG_NAME "SHM_SYSTEM_CONFIG"
#define SEM_SYSTEM_CONFIG_NAME "SEM_SYSTEM_CONFIG"
#define SHM_SYSTEM_VARIABLE_LIST_NAME "SHM_SYSTEM_VARIABLE_LIST"

/* A record's flags word: the definition flags in the low 16 bits, the state
 * bits of a change in the high 16 bits. */
#define CONFIG_DEFINITION_MASK 0x0000FFFFu
#define CONFIG_STATE_MASK 0xFFFF0000u

/* Definition flags (low 16 bits) and state bits (high 16 bits). */
#define CONFIG_FLAG_SECTION 0x1u
#define CONFIG_FLAG_ITEM 0x2u
#define CONFIG_FLAG_STATUS 0x4u
#define CONFIG_FLAG_FIXED 0x10u
#define CONFIG_STATE_CHANGED 0x10000u
#define CONFIG_STATE_SETTER 0x40000u
/* Access bits. */
#define CONFIG_ACCESS_OTHER 0x1u
#define CONFIG_ACCESS_WRITE 0x2u
#define CONFIG_ACCESS_SECRET 0x20u /* value never written to a log or dump */
#define CONFIG_ACCESS_NOLOG 0x80u

/* One section header or item definition (176 bytes). */
typedef struct ConfigItemDef {
  uint32_t flags;
  char name[32];
  char defaultValue[104];
  uint32_t id;
  uint16_t valueType;
  uint8_t access;
  uint8_t reserved1;
  int32_t params[4];
  uint16_t allowEmpty;
  uint16_t reserved2;
  uint32_t classWord;
  uint32_t reserved3;
} ConfigItemDef;

/* One record of SHM_SYSTEM_CONFIG (356 bytes). */
typedef struct ConfigRecord {
  uint32_t flags;
  uint8_t access;
  char name[32];
  char value[208];
  char pendingValue[107];
  uint32_t nextSection;
} ConfigRecord;

/* Header of SHM_SYSTEM_DEFAULT_CONFIG (16 bytes). */
typedef struct DefaultConfigHeader {
  uint32_t ConfigCount;
  uint32_t VariableCount;
  uint32_t ConfigStartPos;
  uint32_t VariableStartPos;
} DefaultConfigHeader;

/* Section entry of SHM_SYSTEM_DEFAULT_CONFIG (12 bytes). */
typedef struct DefaultConfigSection {
  uint32_t recordCount;
  uint32_t firstRecordOffset;
  uint32_t nextSectionOffset;
} DefaultConfigSection;

/* Variable record of SHM_SYSTEM_DEFAULT_CONFIG (52 bytes). */
typedef struct DefaultConfigVariable {
  char name[32];
  uint32_t id;
  uint16_t type;
  uint16_t reserved;
  uint32_t dataLength;
  uint32_t count;
  uint32_t dataOffset;
} DefaultConfigVariable;

/* One variable of the variable list (84 bytes), in the process-local list and
 * in SHM_SYSTEM_VARIABLE_LIST. In the segment `data` is the offset of the data
 * from the segment start. A record returned by a lookup carries the absolute
 * data address on a 32-bit camera; on a 64-bit host it keeps the offset, and
 * VariableListLib_GetData resolves either form. */
typedef struct VariableInfo {
  char name[64];
  uint32_t id;
  uint32_t type;
  uint32_t elementLength;
  uint32_t elementCount;
  uint32_t data;
} VariableInfo;

#define VARIABLE_ID_BASE 13398u

/* Text shown instead of a value that must stay secret. */
#define CONFIG_SECRET_TEXT "***"

/* True when `name` (at most `size` bytes, NUL-terminated when shorter) is
 * exactly `want`. */
static inline int ConfigNameEquals(const char* name, size_t size, const char* want) {
  size_t i = 0;
  for (; i < size && want[i] != '\0'; ++i)
    if (name[i] != want[i]) return 0;
  return want[i] == '\0' && (i == size || name[i] == '\0');
}

/* Items whose value is a password or a key although the catalogue types them
 * as plain text: the snapshot channels' mail, FTP and SFTP passwords, the
 * SNMP communities (read and write), the SNMP privacy passphrase and the trap
 * communities ("trapcomm" followed by the server number). The catalogue's
 * bytes stay as they are; the rule knows these items by name. */
static inline int ConfigItemNameIsSecret(const char* name, size_t size) {
  static const char* const kNames[] = {"mailpassword", "ftppassword", "sftppassword",
                                       "rocomm",       "rwcomm",      "admindpvcy"};
  static const char kTrapCommunity[] = "trapcomm";
  size_t i;
  if (name == NULL) return 0;
  for (i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
    if (ConfigNameEquals(name, size, kNames[i])) return 1;
  for (i = 0; i + 1 < sizeof kTrapCommunity; ++i)
    if (i >= size || name[i] != kTrapCommunity[i]) return 0;
  if (i >= size || name[i] < '0' || name[i] > '9') return 0;
  for (; i < size && name[i] != '\0'; ++i)
    if (name[i] < '0' || name[i] > '9') return 0;
  return 1;
}

/* The one rule for values that never appear in a log line, a dump or a tool's
 * output: password items (by value type, or by name for the password and key
 * items typed as text), and items whose definition or record carries the
 * secret access bit. Either argument may be null. */
static inline int ConfigValueIsSecret(const ConfigItemDef* def, const ConfigRecord* record) {
  if (def != NULL) {
    if (def->valueType == VT_PASSWORD || def->valueType == VT_LOCAL_PASSWORD) return 1;
    if ((def->access & CONFIG_ACCESS_SECRET) != 0) return 1;
    if (ConfigItemNameIsSecret(def->name, sizeof def->name)) return 1;
  }
  if (record == NULL) return 0;
  return (record->access & CONFIG_ACCESS_SECRET) != 0 || ConfigItemNameIsSecret(record->name, sizeof record->name);
}

/* `value` as it may be shown: CONFIG_SECRET_TEXT for a secret item. */
static inline const char* ConfigShownValue(const char* value, const ConfigItemDef* def, const ConfigRecord* record) {
  return ConfigValueIsSecret(def, record) ? CONFIG_SECRET_TEXT : value;
}

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(ConfigItemDef) == 176);
static_assert(offsetof(ConfigItemDef, name) == 4);
static_assert(offsetof(ConfigItemDef, defaultValue) == 36);
static_assert(offsetof(ConfigItemDef, id) == 140);
static_assert(offsetof(ConfigItemDef, valueType) == 144);
static_assert(offsetof(ConfigItemDef, access) == 146);
static_assert(offsetof(ConfigItemDef, params) == 148);
static_assert(offsetof(ConfigItemDef, allowEmpty) == 164);
static_assert(offsetof(ConfigItemDef, classWord) == 168);
static_assert(sizeof(ConfigRecord) == 356);
static_assert(offsetof(ConfigRecord, access) == 4);
static_assert(offsetof(ConfigRecord, name) == 5);
static_assert(offsetof(ConfigRecord, value) == 37);
static_assert(offsetof(ConfigRecord, pendingValue) == 245);
static_assert(offsetof(ConfigRecord, nextSection) == 352);
static_assert(sizeof(DefaultConfigHeader) == 16);
static_assert(sizeof(DefaultConfigSection) == 12);
static_assert(sizeof(DefaultConfigVariable) == 52);
static_assert(offsetof(DefaultConfigVariable, id) == 32);
static_assert(offsetof(DefaultConfigVariable, type) == 36);
static_assert(offsetof(DefaultConfigVariable, dataLength) == 40);
static_assert(offsetof(DefaultConfigVariable, count) == 44);
static_assert(offsetof(DefaultConfigVariable, dataOffset) == 48);
static_assert(sizeof(VariableInfo) == 84);
static_assert(offsetof(VariableInfo, id) == 64);
static_assert(offsetof(VariableInfo, data) == 80);
#endif
ORVEX_API_END
#endif
