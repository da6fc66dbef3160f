// Dispatches numbered I/O items to get and set handlers kept in a fixed table. The first call to
// IOCtrlLib_GetValue or IOCtrlLib_SetValue opens the GPIO device and builds the table. Find then
// scans the table in order up to the first all-zero record, and the chosen handler receives the
// caller's argument, the value pointer and the record's index. Handlers reach the hardware three
// ways: GPIO pins through GPIOLib, PHY LED registers through MiiToolLib, and RTC and audio
// registers over I2C bus 0. ResetIOCtrl clears the table and the ready flag so the next call
// starts over.
#define ORVEX_MODULE "IOCtrlLib"
#include "orvex/IOCtrlLib.h"

#include <unistd.h>

#include <array>
#include <cstdint>

#include "common/Log.h"
#include "orvex/GPIOLib.h"
#include "orvex/I2CLib.h"
#include "orvex/MiiToolLib.h"
#include "platform/BoardIoHooks.h"

namespace {

using Handler = int (*)(int argument, int* value, int index);

struct ItemRecord {
  int32_t item;
  Handler get;
  Handler set;
};

// The table has room for 43 records, well above the 11 items listed, so at least one all-zero
// record always follows the last item.
constexpr int kMaxItems = 43;

// --- GPIO items ----------------------------------------------------------------

// Only channel 0 exists for the button and the digital input.
bool SingleChannel(int argument, const char* func) {
  if (argument == 0) return true;
  ORVEX_LOG_ERR_AT(func, " index %d exceed range (%d to %d)\n", argument, 0, 0);
  return false;
}

int ReadInverted(int group, int pin, int* value) {
  int level = 0;
  if (GPIOLib_GetValue(group, pin, &level) < 0) return -1;
  // The pin reads active low: level 0 reports 1, and any other level reports 0.
  if (value) *value = level == 0 ? 1 : 0;
  return 0;
}

int IOCtrlPriv_Button_GetStatus(int argument, int* value, int) {
  if (!SingleChannel(argument, __func__)) return -1;
  return ReadInverted(0, 29, value);
}

int IOCtrlPriv_DI_GetStatus(int argument, int* value, int) {
  if (!SingleChannel(argument, __func__)) return -1;
  return ReadInverted(1, 8, value);
}

int IOCtrlPriv_SysLed_Get(int, int* value, int) { return GPIOLib_GetSysLed(value); }

// A null `value` turns the LED setting to 0, and the DO setter below does the same.
int IOCtrlPriv_SysLed_Set(int, int* value, int) { return GPIOLib_SetSysLed(value ? *value : 0); }

int IOCtrlPriv_DefaultStatus_Get(int, int* value, int) { return GPIOLib_GetDefaultStatus(value); }

int IOCtrlPriv_DO_Set(int, int* value, int) { return GPIOLib_SetValue(1, 6, value ? *value : 0); }

int IOCtrlPriv_Input_GetStatus(int, int* value, int) {
  int level = 0;
  if (GPIOLib_GetValue(1, 7, &level) < 0) return -1;
  // Not inverted, unlike ReadInverted: only level 1 reports 1.
  if (value) *value = level == 1 ? 1 : 0;
  return 0;
}

int IOCtrlPriv_ModelSelect_Get(int, int* value, int) { return GPIOLib_GetValue(1, 5, value); }

// --- Ethernet LEDs (PHY registers behind page 7) --------------------------------

constexpr int kPhyAddr = 1;
constexpr int kPageReg = 31;
constexpr int kLedReg = 17;
constexpr uint16_t kLedPage = 7;

// Switches to the LED page, lets `change` edit the LED register, and puts
// the page register back as it was.
template <typename Change>
int EditLedRegister(Change change, const char* func) {
  // The page register is saved first so that it can be restored at the end. Once page 7 is
  // selected, the restore runs even if reading or writing the LED register fails. If the first
  // read or the page switch fails, it returns -1 without restoring anything.
  uint16_t page = 0;
  if (MiiToolLib_ReadReg(kPhyAddr, kPageReg, &page) < 0) return -1;
  if (MiiToolLib_WriteReg(kPhyAddr, kPageReg, kLedPage) < 0) return -1;
  int rc = 0;
  uint16_t led = 0;
  if (MiiToolLib_ReadReg(kPhyAddr, kLedReg, &led) < 0) {
    rc = -1;
  } else {
    ORVEX_LOG_INFO_AT(func, "%04X\n", led);
    if (MiiToolLib_WriteReg(kPhyAddr, kLedReg, change(led)) < 0) rc = -1;
  }
  if (MiiToolLib_WriteReg(kPhyAddr, kPageReg, page) < 0) rc = -1;
  return rc;
}

int IOCtrlPriv_PhyLinkLed_Set(int, int* value, int) {
  // On ORs in 0x0030 and off clears the whole 0x00F0 nibble. For example, 0x1200 becomes 0x1230
  // when on, and 0x12F5 becomes 0x1205 when off.
  const bool on = value && *value != 0;
  return EditLedRegister(
      [on](uint16_t led) { return static_cast<uint16_t>(on ? (led | 0x0030) : (led & ~0x00F0)); }, __func__);
}

int IOCtrlPriv_PhyActiveLed_Set(int, int* value, int) {
  // On ORs in 0x0008 and off clears 0x000F. For example, 0x1200 becomes 0x1208 when on, and 0x123F
  // becomes 0x1230 when off.
  const bool on = value && *value != 0;
  return EditLedRegister(
      [on](uint16_t led) { return static_cast<uint16_t>(on ? (led | 0x0008) : (led & ~0x000F)); }, __func__);
}

// --- I2C items --------------------------------------------------------------------

constexpr int kRtcAddr = 0x6F;
constexpr uint32_t kRtcBootReg = 7;
constexpr unsigned char kBootFlag = 0x02;

// The RTC keeps a flag that the boot loader sets; reading it consumes it.
int IOCtrlPriv_BootMode_Get(int, int* value, int) {
  I2CHandle h{};
  if (I2CLib_Open(0, &h) < 0) {
    ORVEX_LOG_ERR("failed to start i2c device\n");
    return -1;
  }
  unsigned char reg = 0;
  if (I2CLib_Read(&h, kRtcAddr, kRtcBootReg, 1, &reg, 1) < 0) {
    I2CLib_Close(&h);
    return -1;
  }
  const bool flagged = (reg & kBootFlag) != 0;
  if (flagged) {
    // Only bit 0x02 is cleared and the other bits are written back as read. For example, 0x06 is
    // written back as 0x04.
    const unsigned char cleared = static_cast<unsigned char>(reg & ~kBootFlag);
    if (I2CLib_Write(&h, kRtcAddr, kRtcBootReg, 1, &cleared, 1) < 0) {
      ORVEX_LOG_ERR("Failed : RTC : I2C write\n\n");
    }
  }
  I2CLib_Close(&h);
  // A failed clearing write is only logged: the call still returns 0, with value 0 because the
  // flag was seen.
  if (value) *value = flagged ? 0 : 1;
  return 0;
}

constexpr int kAudioAddr = 0x2E;
constexpr uint32_t kGainReg = 0x22;
constexpr uint32_t kApplyReg = 0x21;
constexpr uint32_t kApplyWord = 0x01011000;
constexpr uint32_t kGainLatchBit = 0x10000000;
constexpr uint32_t kMuteGain = 0x0F000000;
constexpr std::array<uint8_t, 11> kVolumeGain = {0, 2, 5, 7, 8, 9, 10, 11, 12, 13, 14};  // volume 1..11

bool WriteWord(I2CHandle* h, uint32_t reg, uint32_t word) {
  // Low byte first: kApplyWord 0x01011000 goes out as 00 10 01 01 after the one-byte register
  // number.
  const unsigned char bytes[4] = {static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
                                  static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
  return I2CLib_Write(h, kAudioAddr, reg, 1, bytes, 4) == 0;
}

int IOCtrlPriv_AudioVol_Set(int, int* value, int) {
  const int volume = value ? *value : -1;
  ORVEX_LOG_INFO("Value=%d\n", volume);
  // Volume runs from 0 to 11, where 0 mutes and 1 to 11 index the gain table. A null `value`
  // counts as -1 and is rejected here.
  if (volume < 0 || volume > static_cast<int>(kVolumeGain.size())) {
    ORVEX_LOG_ERR("volume %d out of range (%d to %d)\n", volume, 0, static_cast<int>(kVolumeGain.size()));
    return -1;
  }
  I2CHandle h{};
  if (I2CLib_Open(0, &h) < 0) return -1;
  // The gain sits in the top byte. For example, volume 3 gives table entry 5, so 0x05000000, which
  // becomes 0x15000000 once the latch bit is added below.
  uint32_t gain = volume == 0 ? kMuteGain : static_cast<uint32_t>(kVolumeGain[volume - 1]) << 24;
  bool ok = true;
  // All four writes run even after a failure, and any single failure makes the call return -1.
  auto step = [&](uint32_t reg, uint32_t word) {
    if (!WriteWord(&h, reg, word)) {
      ORVEX_LOG_ERR_AT("IOCtrlPriv_AudioVol_Set", "Failed : Audio : I2C write\n\n");
      ok = false;
    }
  };
  ORVEX_LOG_INFO("WriteVlue=%08X\n", gain);
  step(kGainReg, gain);
  step(kApplyReg, kApplyWord);
  gain |= kGainLatchBit;
  ORVEX_LOG_INFO("WriteVlue=%08X\n", gain);
  step(kGainReg, gain);
  step(kApplyReg, kApplyWord);
  I2CLib_Close(&h);
  return ok ? 0 : -1;
}

// --- the item table ---------------------------------------------------------------

constexpr std::array<ItemRecord, kMaxItems> MakeTable() {
  std::array<ItemRecord, kMaxItems> t{};  // unused records stay all-zero: the end mark
  const ItemRecord items[] = {
      {IOCTRL_ITEM_BUTTON, IOCtrlPriv_Button_GetStatus, nullptr},
      {IOCTRL_ITEM_DI, IOCtrlPriv_DI_GetStatus, nullptr},
      {IOCTRL_ITEM_SYSLED, IOCtrlPriv_SysLed_Get, IOCtrlPriv_SysLed_Set},
      {IOCTRL_ITEM_DEFAULT_STATUS, IOCtrlPriv_DefaultStatus_Get, nullptr},
      {IOCTRL_ITEM_DO, nullptr, IOCtrlPriv_DO_Set},
      {IOCTRL_ITEM_INPUT, IOCtrlPriv_Input_GetStatus, nullptr},
      {IOCTRL_ITEM_MODEL_SELECT, IOCtrlPriv_ModelSelect_Get, nullptr},
      {IOCTRL_ITEM_PHY_LINK_LED, nullptr, IOCtrlPriv_PhyLinkLed_Set},
      {IOCTRL_ITEM_PHY_ACTIVE_LED, nullptr, IOCtrlPriv_PhyActiveLed_Set},
      {IOCTRL_ITEM_BOOT_MODE, IOCtrlPriv_BootMode_Get, nullptr},
      {IOCTRL_ITEM_AUDIO_VOLUME, nullptr, IOCtrlPriv_AudioVol_Set},
  };
  // Keeps at least one unused all-zero record after the list, so Find meets its end mark.
  static_assert(sizeof items / sizeof items[0] < kMaxItems);
  for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i) t[i] = items[i];
  return t;
}

std::array<ItemRecord, kMaxItems> g_table{};
bool g_initialised = false;

bool Initialise(const char* func) {
  // The table is built only after the GPIO device opens. A failed open leaves the state unready,
  // so the next call tries again.
  if (g_initialised) return true;
  if (GPIOLib_Initial(GPIOCTRL_DEVICE) < 0) {
    ORVEX_LOG_ERR_AT(func, " Initial Error...pid=%d\n", getpid());
    return false;
  }
  g_table = MakeTable();
  g_initialised = true;
  return true;
}

// Index of `item` in the table, or -1.
int Find(int item) {
  for (int i = 0; i < kMaxItems; ++i) {
    const ItemRecord& r = g_table[i];
    // The end mark needs item 0 and both handlers null, so an item numbered 0 that has handlers
    // would still be found.
    if (r.item == 0 && r.get == nullptr && r.set == nullptr) break;
    if (r.item == item) return i;
  }
  return -1;
}

}  // namespace

namespace orvex::boardio {
void ResetIOCtrl() {
  // Leaves the GPIO descriptor open; ResetGpio handles that one.
  g_initialised = false;
  g_table = {};
}
}  // namespace orvex::boardio

extern "C" {

int IOCtrlLib_GetValue(int item, int argument, int* value) {
  if (!Initialise(__func__)) return -1;
  const int i = Find(item);
  if (i < 0) {
    ORVEX_LOG_ERR(" Command %d Not Found, pid=%d\n", item, getpid());
    return -1;
  }
  if (g_table[i].get == nullptr) {
    ORVEX_LOG_ERR(" %d Not Support 'Get' pid=%d\n", item, getpid());
    return -1;
  }
  return g_table[i].get(argument, value, i);
}

int IOCtrlLib_SetValue(int item, int argument, int* value) {
  if (!Initialise(__func__)) return -1;
  const int i = Find(item);
  // An unknown item fails here without a log line, unlike IOCtrlLib_GetValue.
  if (i < 0) return -1;
  if (g_table[i].set == nullptr) {
    ORVEX_LOG_ERR(" %d Not Support 'Set' pid=%d\n", item, getpid());
    return -1;
  }
  return g_table[i].set(argument, value, i);
}

}  // extern "C"
