// asc_host: the auto-scene / auto-exposure / auto-white-balance settings tool.
// Its options are one table (letter, whether it takes a value, meaning); the
// value counts per (library, option) are a second; the record of each library
// is fixed in size (StreamerRecords.h).
#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "devif/AscOptions.h"
#include "devif/MessageOut.h"
#include "devif/OptionReader.h"
#include "devif/OptionTable.h"
#include "devif/StreamerRecords.h"
#include "orvex/StreamerLib.h"

namespace {

using namespace orvex::devif;

// The values index kLibraries and match the library column of kRules, so the three must stay in
// this order.
enum Library { kScene = 0, kExposure = 1, kWhiteBalance = 2 };

// One row per AscOpt, in enum order as the static_assert below checks; takesValue marks the
// letters that getopt must give an argument to.
struct AscOptionRow {
  AscOpt meaning;
  int code;
  bool takesValue;
};

// clang-format off
constexpr AscOptionRow kAscOptions[] = {
  {AscOpt::SceneOption, 'a', true},
  {AscOpt::ExposureOption, 'e', true},
  {AscOpt::WhiteBalanceOption, 'w', true},
  {AscOpt::Index, 'i', true},
  {AscOpt::Get, 'g', false},
  {AscOpt::Set, 's', true},
};
// clang-format on
static_assert(RowsFollowEnum(kAscOptions), "one row per AscOpt, in its order");
// FindOption returns the first row with a letter, so a repeated letter would hide the later row.
static_assert(OptionsDistinct(kAscOptions), "an option letter used twice");

// Built at compile time from the table, so changing a row's letter or takesValue changes the
// string passed to getopt with it.
constexpr auto kShortOptions = ShortOptionString(kAscOptions, [](const AscOptionRow& r) { return r.takesValue; });

// Printed to stdout for each unknown option; parsing then goes on instead of stopping.
void PrintUsage(const char* program) {
  printf(
      "Usage:\n    %s [-a auto-scene][-e auto exposure][-w auto white][-i index][-g get option][-s set "
      "option]\n\t[-a option]\n\t[-e option]\n\t[-w option]\n\t[-i index]\n\t[-s value0 value1 ...]\n\t./%s "
      "-w 1 -g\n\t./%s -w 1 -s 16\n",
      program, program, program);
}

// Only called with the three library options; anything that is neither scene nor exposure maps to
// white balance.
Library LibraryOf(AscOpt option) {
  return option == AscOpt::SceneOption ? kScene : option == AscOpt::ExposureOption ? kExposure : kWhiteBalance;
}

// getopt returns '?' for an unknown letter or a missing argument, which matches no row and yields
// nullptr.
const AscOptionRow* FindOption(int code) {
  for (const auto& r : kAscOptions)
    if (r.code == code) return &r;
  return nullptr;
}

// A change made to the values after they are read, chosen by the rule.
enum class Fixup : uint8_t { None, NegativeToZero, Value49Zero, SecondToBool, Value4Zero };

struct ValueRule {
  int library;
  int option;  // -1: any option not listed for the library
  // How many integers -s reads into record.values, starting at index 0.
  int values;
  const char* message;  // printed when fewer elements remain
  Fixup fixup;
};

// clang-format off
const ValueRule kRules[] = {
  {kScene, 12, 3, "[ASC] ASC_OPTION_SET_AUTO_WHITE_BALANCE_MODE should have 3 parameters.\r", Fixup::None},
  {kScene, 24, 6, "[ASC] ASC_OPTION_SET_AUTO_WHITE_BALANCE_MODE should have 6 parameters.\r", Fixup::None},
  {kScene, 25, 4, "[ASC] ASC_OPTION_SET_DEFOG should have 4 parameters.\r", Fixup::None},
  {kScene, 27, 7, "[ASC] ASC_OPTION_SET_SGC_RATIO should have 7 parameters.\r", Fixup::None},
  {kScene, 36, 7, "[ASC] ASC_OPTION_SET_FAS should have 7 parameters.\r", Fixup::None},
  {kScene, 33, 1, nullptr, Fixup::NegativeToZero},
  {kScene, 34, 1, nullptr, Fixup::NegativeToZero},
  {kScene, -1, 1, nullptr, Fixup::None},
  {kExposure, 1, 1, nullptr, Fixup::None},
  {kExposure, 2, 17, "[AE] AE_OPTION_CONTROL should have 17 parameters.\r", Fixup::Value49Zero},
  {kExposure, 3, 12, "[AE] AE_OPTION_AUTOSCENE should have 12 parameters.\r", Fixup::None},
  {kExposure, 4, 7, "[AE] AE_OPTION_SENSOR_INFO should have 7 parameters.\r", Fixup::None},
  {kExposure, 5, 4, "[AE] AE_OPTION_STATISTIC_RANGE should have 4 parameters.\r", Fixup::None},
  {kExposure, 6, 3, "[AE] AE_OPTION_TARGET_EXCHANGE should have 3 parameters.\r", Fixup::None},
  {kExposure, 7, 2, "[AE] AE_OPTION_AI_CONTROL should have 2 parameters.\r", Fixup::None},
  {kExposure, 8, 4, "[AE] AE_OPTION_PREV_AE_SETTINGS should have 4 parameters.\r", Fixup::None},
  {kExposure, 13, 4, "[AE] AE_OPTION_RESUME_CONTROL should have 4 parameters.\r", Fixup::None},
  {kExposure, -1, 0, nullptr, Fixup::None},
  {kWhiteBalance, 1, 4, "[AWB] AWB_OPTION_CONVERGE_SPEED should have 4 parameters.\r", Fixup::SecondToBool},
  {kWhiteBalance, 2, 4, "[AWB] AWB_OPTION_CONTROL should have 4 parameters.\r", Fixup::Value4Zero},
  {kWhiteBalance, 3, 4, "[AWB] AWB_OPTION_AUTOSCENE should have 4 parameters.\r", Fixup::None},
  {kWhiteBalance, 5, 7, "[AWB] AWB_OPTION_COLOR_TEMPERATURE_CURVE should have 7 parameters.\r", Fixup::None},
  {kWhiteBalance, 6, 10, "[AWB] AWB_OPTION_INITIAL should have 10 parameters.\r", Fixup::None},
  {kWhiteBalance, 7, 5, "[AWB] AWB_OPTION_PREFERENCE should have 5 parameters.\r", Fixup::None},
  {kWhiteBalance, -1, 0, nullptr, Fixup::None},
};
// clang-format on

struct LibraryRow {
  const char* getCommand;
  const char* setCommand;
  int valueWords;  // size of the record's value array
};
// Indexed by Library; valueWords decides how many bytes of the record are sent.
const LibraryRow kLibraries[] = {
    {"asc_get", "asc_set", 7},
    {"ae_get", "ae_set", 51},
    {"awb_get", "awb_set", 10},
};
// These tie valueWords in kLibraries to each record's real size, so the byte count sent matches
// the record of the chosen library.
static_assert(sizeof(AutoSceneRecord) == 8 + 4 * 7);
static_assert(sizeof(AutoExposureRecord) == 8 + 4 * 51);
static_assert(sizeof(AutoWhiteBalanceRecord) == 8 + 4 * 10);

// An exact (library, option) row wins wherever it sits; otherwise the library's -1 row is used.
// Each library has one, so fallback is never null for libraries 0..2. Example: exposure option 9
// is not listed, so its -1 row applies and reads 0 values; scene option 33 reads 1 value and
// clamps it at 0.
const ValueRule& RuleFor(int library, int option) {
  const ValueRule* fallback = nullptr;
  for (const auto& r : kRules) {
    if (r.library != library) continue;
    if (r.option == option) return r;
    if (r.option == -1) fallback = &r;
  }
  return *fallback;
}

enum Mode { kModeNone = -1, kModeGet = 0, kModeSet = 1 };

}  // namespace

namespace orvex::devif {

// Looked up in the tool's own table, so composed command lines always use the letters this parser
// accepts.
char Letter(AscOpt option) { return RowLetter(kAscOptions, option); }

}  // namespace orvex::devif

extern "C" int asc_host(int argc, char** argv) {
  // A negative count or a null argv is refused before anything is printed.
  if (argc < 0 || argv == nullptr) return -1;
  for (int i = 0; i < argc; ++i) printf("i=%d [%s]\n", i, argv[i] ? argv[i] : "");
  const char* program = argc > 0 && argv[0] != nullptr ? argv[0] : "asc_host";
  int library = -1;
  int mode = kModeNone;
  // Large enough for every library's record; the library's size is sent.
  AutoExposureRecord record{};

  // Resetting optind lets getopt parse again when this function runs more than once in the same
  // process.
  optind = 0;
  int c;
  // A number the record's int32 cannot hold is refused like a missing one.
  auto refused = [](int option, const char* text) {
    printf("Err: -%c value [%s] is out of range (%d..%d)\n", option, text, INT32_MIN, INT32_MAX);
    fflush(stdout);
    return -1;
  };
  while ((c = getopt(argc, argv, kShortOptions.data())) != -1) {
    const AscOptionRow* row = FindOption(c);
    if (row == nullptr) {
      PrintUsage(program);
      continue;
    }
    switch (row->meaning) {
      case AscOpt::SceneOption:
      case AscOpt::ExposureOption:
      case AscOpt::WhiteBalanceOption:
        // The last library option given wins, and its number goes into record.option.
        library = LibraryOf(row->meaning);
        if (!ParseInt(optarg, INT32_MIN, INT32_MAX, &record.option)) return refused(c, optarg);
        break;
      case AscOpt::Index:
        if (!ParseInt(optarg, INT32_MIN, INT32_MAX, &record.index)) return refused(c, optarg);
        break;
      case AscOpt::Get:
        mode = kModeGet;
        break;
      case AscOpt::Set: {
        mode = kModeSet;
        // The library option must come before -s; without one, -s only sets the mode and reads no
        // values, and the check after the loop then rejects the line.
        if (library < 0) break;
        const ValueRule& rule = RuleFor(library, record.option);
        const OptionName name(c, nullptr);
        OptionReader in(argc, argv, optarg, name.text);
        // Rows with no message print an empty line before failing.
        if (in.Remaining() < rule.values) {
          printf("%s\n", rule.message != nullptr ? rule.message : "");
          fflush(stdout);
          return -1;
        }
        // At most 17 values are read (exposure option 2), which fits the 51-word array of the
        // record.
        for (int i = 0; i < rule.values; ++i) {
          if (!in.Int(&record.values[i])) {
            fflush(stdout);
            return -1;
          }
        }
        // Value49Zero only appears on an exposure rule and Value4Zero only on a white-balance
        // rule, so the index written exists in that library's record. Example: white balance
        // option 1 with values 3 5 0 0 sends 3 1 0 0.
        switch (rule.fixup) {
          case Fixup::NegativeToZero:
            if (record.values[0] < 0) record.values[0] = 0;
            break;
          case Fixup::Value49Zero:
            record.values[49] = 0;
            break;
          case Fixup::SecondToBool:
            record.values[1] = record.values[1] != 0 ? 1 : 0;
            break;
          case Fixup::Value4Zero:
            record.values[4] = 0;
            break;
          case Fixup::None:
            break;
        }
        break;
      }
    }
  }
  // Both a library option and -g or -s are required.
  if (mode == kModeNone || library < 0) {
    printf("[Error] Mode: %d, Library: %d\n", mode, library);
    fflush(stdout);
    return -1;
  }
  const LibraryRow& lib = kLibraries[library];
  // Example: exposure sends 8 + 4*51 = 212 bytes under "ae_set"; scene sends 36 bytes of the same
  // buffer.
  SendMessage(kVideoFifo, "asc_host", mode == kModeGet ? lib.getCommand : lib.setCommand, &record,
              static_cast<uint32_t>(8 + 4 * lib.valueWords));
  fflush(stdout);
  return 0;
}
