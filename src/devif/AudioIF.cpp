// AudioSourceIF and AudioEncoderIF: interface tables with their entry points,
// and the VadadoVa implementations composing audio encoder commands
// (target 3).
#define ORVEX_MODULE "AudioIF"
#include "orvex/AudioIF.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "devif/AudioOptions.h"
#include "devif/Composer.h"
#include "orvex/IOCtrlLib.h"
#include "orvex/OrvexInterfaceLib.h"

using namespace orvex::devif;  // CheckReady, Format, kImplementation; the option letters
using Opt = AudioOpt;

namespace {

// Each table is filled once, on the first call through the entry points, and the flag records that
// this worked.
AudioSourceIF g_source{};
bool g_source_registered = false;
AudioEncoderIF g_encoder{};
bool g_encoder_registered = false;
// The last applied encoder parameters of this process.
AudioEncoderIF_Param g_applied{};

void LogUse(const char* func, const char* name) {
  ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Use %s\n", ORVEX_MODULE, func, __LINE__, name);
}
// Returns 0, so a missing entry point counts as success for the caller.
int NotImplemented(const char* func) {
  ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Not Implement*********************************************\n",
                    ORVEX_MODULE, func, __LINE__);
  return 0;
}

int Send(const char* func, const std::string& line) {
  return orvex::devif::SendComposed(ORVEX_MODULE, func, line, ORVEXIF_TARGET_AUDIO);
}

// Sends the stored parameters as one configuration change.
int SendConfiguration() {
  // Encoder format 1 adds codec 0, ADTS 1 and stereo mode 3; format 0 adds codec 1; any other
  // format leaves the codec flags out.
  std::string line = Format("%s -%c ", kImplementation, Letter(Opt::ConfigChange));
  if (g_applied.AudioEncFmt == 1)  // AAC4, ADTS, mono
    line += Format("-%c 0 -%c 1 -%c 3 ", Letter(Opt::CodecType), Letter(Opt::Adts), Letter(Opt::StereoMode));
  else if (g_applied.AudioEncFmt == 0)  // G711
    line += Format("-%c 1 ", Letter(Opt::CodecType));
  // The stored rates are multiplied by 1000 before sending, so a SampleRate of 8 goes out as 8000.
  line += Format("-%c %d -%c %d ", Letter(Opt::SampleRate), g_applied.SampleRate * 1000, Letter(Opt::Bitrate),
                 g_applied.Bitrate * 1000);
  // The input: 0 microphone, 1 line in; another type is not sent.
  if (g_applied.InputType == AUDIOIF_INPUT_MICROPHONE || g_applied.InputType == AUDIOIF_INPUT_LINE_IN)
    line += Format("-%c %d ", Letter(Opt::InputType), g_applied.InputType == AUDIOIF_INPUT_LINE_IN ? 1 : 0);
  return Send("AudioEncoderIF_VadadoVa_SetParam", line);
}

}  // namespace

extern "C" {

// ---- audio source ----

int AudioSourceIF_Comp_Initial(AudioSourceIF* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  // The implementation name is truncated to fit the table's name buffer.
  snprintf(table->name, sizeof table->name, "%s", kImplementation);
  table->SetParam = AudioSourceIF_VadadoVa_SetParam;
  return 0;
}

int AudioSourceIF_Initial(void) {
  // The table is cleared before it is filled; the flag is set only on success, so a failed
  // initialisation is retried on the next call.
  if (g_source_registered) return 0;
  memset(&g_source, 0, sizeof g_source);
  if (AudioSourceIF_Comp_Initial(&g_source) != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return -1;
  }
  g_source_registered = true;
  return 0;
}

int AudioSourceIF_SetParam(AudioSourceIF_Param* p) {
  if (AudioSourceIF_Initial() != 0) return -1;
  // A table without SetParam counts as success.
  return g_source.SetParam != nullptr ? g_source.SetParam(p) : 0;
}

int AudioSourceIF_VadadoVa_SetParam(AudioSourceIF_Param* p) {
  if (p == nullptr) return -1;
  ORVEX_LOG_INFO("======================\n");
  std::string line = Format("%s ", kImplementation);
  // Any other input type sends only the implementation name.
  if (p->InputType == AUDIOIF_INPUT_MICROPHONE)
    line += Format("--%s 0 ", LongName(Opt::InputTypeNow));
  else if (p->InputType == AUDIOIF_INPUT_LINE_IN)
    line += Format("--%s 1 ", LongName(Opt::InputTypeNow));
  // A failed send returns before the volume is touched.
  if (Send(__func__, line) != 0) return -1;
  // Mute forces 0; otherwise the value is shifted up by one, so a Volume of 4 is written as 5.
  int volume = p->Mute != 0 ? 0 : p->Volume + 1;
  IOCtrlLib_SetValue(IOCTRL_ITEM_AUDIO_VOLUME, 0, &volume);
  return 0;
}

// ---- audio encoder ----

int AudioEncoderIF_Comp_Initial(AudioEncoderIF* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  snprintf(table->name, sizeof table->name, "%s", kImplementation);
  table->SetParam = AudioEncoderIF_VadadoVa_SetParam;
  table->SetEnable = AudioEncoderIF_VadadoVa_SetEnable;
  // Initialisation resets the stored parameters to defaults and sends them at once; the send's
  // result is ignored, so this still returns 0.
  g_applied = AudioEncoderIF_Param{0, 1, 10, 8, 64, AUDIOIF_INPUT_MICROPHONE, 0};
  SendConfiguration();
  return 0;
}

int AudioEncoderIF_Initial(void) {
  if (g_encoder_registered) return 0;
  memset(&g_encoder, 0, sizeof g_encoder);
  if (AudioEncoderIF_Comp_Initial(&g_encoder) != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return -1;
  }
  g_encoder_registered = true;
  ORVEX_LOG_DBG("[%s] Initial Success\n", g_encoder.name);
  return 0;
}

int AudioEncoderIF_SetParam(AudioEncoderIF_Param* p) {
  if (AudioEncoderIF_Initial() != 0) return -1;
  LogUse(__func__, g_encoder.name);
  return g_encoder.SetParam != nullptr ? g_encoder.SetParam(p) : NotImplemented(__func__);
}

int AudioEncoderIF_SetEnable(AudioEncoderIF_Param* p) {
  if (AudioEncoderIF_Initial() != 0) return -1;
  LogUse(__func__, g_encoder.name);
  return g_encoder.SetEnable != nullptr ? g_encoder.SetEnable(p) : NotImplemented(__func__);
}

int AudioEncoderIF_VadadoVa_SetParam(AudioEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("Interface=Old[%d]  New[%d]\n", g_applied.Interface, p->Interface);
  ORVEX_LOG_INFO("SampleRate=Old[%d]  New[%d]\n", g_applied.SampleRate, p->SampleRate);
  ORVEX_LOG_INFO("Bitrate=Old[%d]  New[%d]\n", g_applied.Bitrate, p->Bitrate);
  ORVEX_LOG_INFO("AudioEncFmt=Old[%d]  New[%d]\n", g_applied.AudioEncFmt, p->AudioEncFmt);
  // Only these four fields are compared, so a call that changes just InputType sends nothing and
  // is not stored.
  if (p->Interface == g_applied.Interface && p->SampleRate == g_applied.SampleRate &&
      p->Bitrate == g_applied.Bitrate && p->AudioEncFmt == g_applied.AudioEncFmt)
    return 0;
  // SendConfiguration reads the stored copy, so it must be updated first.
  g_applied = *p;
  return SendConfiguration();
}

int AudioEncoderIF_VadadoVa_SetEnable(AudioEncoderIF_Param* p) {
  if (p == nullptr || CheckReady() != 0) return -1;
  return Send(__func__, Format("%s -%c %d", kImplementation, Letter(Opt::Enable), p->Enable));
}

}  // extern "C"
