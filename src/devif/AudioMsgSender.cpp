// Audio_Msg_Sender: the audio encoder's command tool. One option table (one
// row per option, naming the field it sets) and one message table (one row
// per message, in sending order).
#define ORVEX_MODULE "StreamerLib"
#include <getopt.h>

#include <cstdio>
#include <vector>

#include "common/Log.h"
#include "devif/AudioOptions.h"
#include "devif/MessageOut.h"
#include "devif/OptionReader.h"
#include "devif/OptionTable.h"
#include "devif/StreamerRecords.h"
#include "orvex/StreamerLib.h"

namespace {

using namespace orvex::devif;

// Every field except the two flags starts as kUnsetInt, meaning not given; unset values send no
// message.
struct AudioArgs {
  AencParam param{kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt,
                  kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt, kUnsetInt};
  int32_t configChange = 0;
  int32_t forceIntra = 0;
  int32_t volume = kUnsetInt;
  int32_t inputType = kUnsetInt;
  int32_t debugMessages = kUnsetInt;
  int32_t printParam = kUnsetInt;
  int32_t savePcm = kUnsetInt;
  int32_t saveEncoded = kUnsetInt;
};

// Value stores the parsed number, NonZero stores 1 or 0, Flag stores 1 with no argument, and Usage
// prints the usage text and makes parsing fail.
enum class Store : uint8_t { Value, NonZero, Flag, Usage };

struct AudioOption {
  AudioOpt meaning;
  int code;
  const char* longName;
  // Used only when paramField is null; the help row has neither field, but it returns before
  // either is used.
  int32_t AudioArgs::*field;
  int32_t AencParam::*paramField;
  Store store;
  const char* usage;  // one line of the usage text
};

// clang-format off
constexpr AudioOption kAudioOptions[] = {
  {AudioOpt::Enable, 'S', nullptr, nullptr, &AencParam::Enable, Store::Value, "    -S enable: 0 stop, 1 start\n"},
  {AudioOpt::ConfigChange, 'c', nullptr, &AudioArgs::configChange, nullptr, Store::Flag, "    -c: apply the parameters given (configuration change)\n"},
  {AudioOpt::SampleRate, 'r', nullptr, nullptr, &AencParam::SampleRate, Store::Value, "    -r sample_rate: sampling rate in Hz\n"},
  {AudioOpt::CodecType, 'C', nullptr, nullptr, &AencParam::CodecType, Store::Value, "    -C codec_type: 0 AAC4, 1 G711, 2 G726\n"},
  {AudioOpt::Bitrate, 'b', nullptr, nullptr, &AencParam::Bitrate, Store::Value, "    -b bit_rate: AAC4 8000..320000; G726 16000, 24000, 32000, 40000; G711 64000\n"},
  {AudioOpt::CompressionMode, 'm', nullptr, nullptr, &AencParam::CompressionMode, Store::Value, "    -m compression_mode: 0 u-law, 1 A-law\n"},
  {AudioOpt::Adts, 'x', nullptr, nullptr, &AencParam::ADTS, Store::Value, "    -x adts: 0 raw, 1 ADTS, 2 ADIF\n"},
  {AudioOpt::StereoMode, 's', nullptr, nullptr, &AencParam::AACStereoMode, Store::Value, "    -s aac_stereo_mode: 0 stereo, 1 joint stereo, 3 mono\n"},
  {AudioOpt::InputType, 'i', nullptr, nullptr, &AencParam::InputType, Store::NonZero, "    -i input_type: 0 microphone, 1 line in\n"},
  {AudioOpt::Aot, 'a', nullptr, nullptr, &AencParam::AoT, Store::Value, "    -a aot: 0 LC, 1 ELD\n"},
  {AudioOpt::Volume, 'v', nullptr, nullptr, &AencParam::Volume, Store::Value, "    -v volume\n"},
  {AudioOpt::Help, 'h', nullptr, nullptr, nullptr, Store::Usage, "    -h: this text\n"},
  {AudioOpt::ForceIntra, kLongOptionCode + 0, "forceintra", &AudioArgs::forceIntra, nullptr, Store::Flag, nullptr},
  {AudioOpt::InputTypeNow, kLongOptionCode + 1, "inputtype", &AudioArgs::inputType, nullptr, Store::Value, nullptr},
  {AudioOpt::VolumeNow, kLongOptionCode + 2, "volume", &AudioArgs::volume, nullptr, Store::Value, nullptr},
  {AudioOpt::DebugMessages, kLongOptionCode + 3, "dbgmsg", &AudioArgs::debugMessages, nullptr, Store::Value, nullptr},
  {AudioOpt::PrintParam, kLongOptionCode + 4, "printparam", &AudioArgs::printParam, nullptr, Store::Value, nullptr},
  {AudioOpt::SavePcm, kLongOptionCode + 5, "savepcm", &AudioArgs::savePcm, nullptr, Store::Value, nullptr},
  {AudioOpt::SaveEncoded, kLongOptionCode + 6, "saveenc", &AudioArgs::saveEncoded, nullptr, Store::Value, nullptr},
};
// clang-format on

// The single-value messages, in sending order.
struct ValueMessage {
  const char* command;
  const char* label;
  int32_t AudioArgs::*field;
};
// Checked in this order, so the messages go out in this order.
const ValueMessage kValueMessages[] = {
    {"Volume", "Volume", &AudioArgs::volume},          {"InputType", "InputType", &AudioArgs::inputType},
    {"PrintDbgMsg", "PrintDbgMsg", &AudioArgs::debugMessages}, {"PrintParam", "PrintParam", &AudioArgs::printParam},
    {"SavePCM", "SavePCM", &AudioArgs::savePcm},       {"SaveEnc", "SaveEnc", &AudioArgs::saveEncoded},
};

static_assert(RowsFollowEnum(kAudioOptions) && OptionsDistinct(kAudioOptions), "one row per AudioOpt, each its own");
// Flag and Usage rows take no argument and are left out of the value parsing.
constexpr bool TakesValue(const AudioOption& o) { return o.store == Store::Value || o.store == Store::NonZero; }
constexpr auto kShortOptions = ShortOptionString(kAudioOptions, TakesValue);
constexpr const char* kHost = "encoder";

// Built once per process from the rows that have a long name. Each is registered with
// required_argument and returns its row's code, and the list ends with the all-zero entry
// getopt_long needs.
const std::vector<option>& LongOptions() {
  static const std::vector<option> opts = [] {
    std::vector<option> v;
    for (const auto& o : kAudioOptions)
      if (o.longName != nullptr) v.push_back({o.longName, required_argument, nullptr, o.code});
    v.push_back({nullptr, 0, nullptr, 0});
    return v;
  }();
  return opts;
}

void PrintUsage(const char* program) {
  fprintf(stderr,
          "Usage:\n    %s [-S enable] [-c] [-r sample_rate] [-C codec_type] [-b bit_rate] [-m compression_mode] "
          "[-x adts] [-s aac_stereo_mode] [-i input_type] [-a aot] [-h]\nOptions:\n",
          program);
  for (const auto& o : kAudioOptions)
    if (o.usage != nullptr) fputs(o.usage, stderr);
}

int Parse(int argc, char** argv, AudioArgs& a) {
  optind = 0;
  int c;
  // Resetting optind lets each call parse from the start.
  while ((c = getopt_long(argc, argv, kShortOptions.data(), LongOptions().data(), nullptr)) != -1) {
    printf("opt=%c [%d] optind=%d\n", c, c, optind);
    const AudioOption* row = nullptr;
    // Codes are distinct, as the static_assert checks, so at most one row matches.
    for (const auto& o : kAudioOptions)
      if (o.code == c) row = &o;
    // Unlike asc_host, an unknown option or -h stops parsing with -1.
    if (row == nullptr || row->store == Store::Usage) {
      PrintUsage(argc > 0 && argv[0] != nullptr ? argv[0] : "aenc_msg_sender");
      return -1;
    }
    // A row naming an AencParam field writes into param; otherwise it writes the field on
    // AudioArgs.
    int32_t& field = row->paramField != nullptr ? a.param.*(row->paramField) : a.*(row->field);
    // A number the record's int32 cannot hold is refused, never wrapped.
    int32_t value = 0;
    // A value outside the int32 range fails the whole parse.
    if (TakesValue(*row) && !ParseInt(optarg, INT32_MIN, INT32_MAX, &value)) {
      const OptionName name(c, row->longName);
      fprintf(stderr, "Err: %s value [%s] is out of range (%d..%d)\n", name.text, optarg, INT32_MIN, INT32_MAX);
      return -1;
    }
    switch (row->store) {
      case Store::Value:
        field = value;
        break;
      case Store::NonZero:
        // For example, -i 5 stores 1.
        field = value != 0 ? 1 : 0;
        break;
      case Store::Flag:
        field = 1;
        break;
      case Store::Usage:
        break;
    }
  }
  return 0;
}

}  // namespace

extern "C" void print_aenc_param(const AencParam* p) {
  if (p == nullptr) return;
  ORVEX_LOG_INFO("Enable=%d\n", p->Enable);
  ORVEX_LOG_INFO("SampleRate=%d\n", p->SampleRate);
  ORVEX_LOG_INFO("CodecType=%d\n", p->CodecType);
  ORVEX_LOG_INFO("Bitrate=%d\n", p->Bitrate);
  ORVEX_LOG_INFO("CompressionMode=%d\n", p->CompressionMode);
  ORVEX_LOG_INFO("ADTS=%d\n", p->ADTS);
  ORVEX_LOG_INFO("AACStereoMode=%d\n", p->AACStereoMode);
  ORVEX_LOG_INFO("InputType=%d\n", p->InputType);
  ORVEX_LOG_INFO("Volume=%d\n", p->Volume);
  ORVEX_LOG_INFO("AoT=%d\n", p->AoT);
}

// Sends start or stop first, then forceCI, then each given single value, and ConfigChange last.
extern "C" int Audio_Msg_Sender(int argc, char** argv) {
  if (argc < 0 || argv == nullptr) return -1;
  for (int i = 0; i < argc; ++i) printf("i=%d [%s]\n", i, argv[i] ? argv[i] : "");
  AudioArgs a;
  if (Parse(argc, argv, a) != 0) {
    fflush(stdout);
    return -1;
  }
  if (a.param.Enable != kUnsetInt) {
    ORVEX_LOG_INFO_AT("Audio_Msg_Sender", "aenc_param.Enable=%d\n", a.param.Enable);
    // Enable 0 sends "stop"; any other value sends "start", with no payload.
    SendMessage(kAudioFifo, kHost, a.param.Enable != 0 ? "start" : "stop", nullptr, 0);
  }
  if (a.forceIntra != 0) {
    ORVEX_LOG_INFO_AT("Audio_Msg_Sender", "ForceIntra=%d\n", a.forceIntra);
    SendMessage(kAudioFifo, kHost, "forceCI", nullptr, 0);
  }
  for (const auto& m : kValueMessages) {
    const int32_t value = a.*(m.field);
    if (value == kUnsetInt) continue;
    ORVEX_LOG_INFO_AT("Audio_Msg_Sender", "%s=%d\n", m.label, value);
    // Each value goes out as a 4-byte payload.
    SendMessage(kAudioFifo, kHost, m.command, &value, sizeof value);
  }
  if (a.configChange != 0) {
    ORVEX_LOG_INFO_AT("Audio_Msg_Sender", "ConfigChange\n");
    print_aenc_param(&a.param);
    // The whole AencParam is sent; fields not given on the command line still hold kUnsetInt.
    SendMessage(kAudioFifo, kHost, "ConfigChange", &a.param, sizeof a.param);
  }
  fflush(stdout);
  return 0;
}

namespace orvex::devif {

char Letter(AudioOpt option) { return RowLetter(kAudioOptions, option); }

// Indexing by enum value works because the rows follow the enum order; options with only a letter
// give nullptr.
const char* LongName(AudioOpt option) { return kAudioOptions[static_cast<size_t>(option)].longName; }

}  // namespace orvex::devif
