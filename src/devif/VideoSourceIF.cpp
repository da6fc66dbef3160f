// VideoSourceIF: the interface table with its entry points, and the VadadoVa
// implementation composing streamer commands (target 1).
#define ORVEX_MODULE "VideoSourceIF"
#include "orvex/VideoSourceIF.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Log.h"
#include "devif/Composer.h"
#include "devif/VideoStandards.h"
#include "orvex/OrvexInterfaceLib.h"

// The composer helpers and the streamer's option letters.
using namespace orvex::devif;
using Opt = StreamerOpt;

namespace {

// The one table behind every entry point. VideoSourceIF_Initial zeroes it and fills it once, so
// any slot that VideoSourceIF_Comp_Initial does not set stays null.
VideoSourceIF g_table{};
// Set only after a successful fill. While it is false, each Call tries the initialisation again.
bool g_registered = false;

// Runs an entry point through the table member `slot`, initialising the table first when needed.
// It returns -1 when initialisation fails, 0 without doing anything when the slot is null, and
// otherwise whatever the implementation returns. Resolution, frame rate, enable, modulation,
// rotation, boundary and IVS OSD get no slot from VideoSourceIF_Comp_Initial, so their entry
// points only log and return 0.
int Call(const char* func, VideoSourceIF_Op VideoSourceIF::*slot, void* param) {
  if (VideoSourceIF_Initial() != 0) return -1;
  ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Use %s\n", ORVEX_MODULE, func, __LINE__, g_table.name);
  if (g_table.*slot == nullptr) {
    ::orvex::LogWrite(stdout, "[DBG|%s|%s|%d]Not Implement*********************************************\n",
                      ORVEX_MODULE, func, __LINE__);
    return 0;
  }
  return (g_table.*slot)(param);
}

// Every composed line goes to the streamer target. Callers treat any result other than 0 as a
// failure.
int Send(const char* func, const std::string& line) {
  return orvex::devif::SendComposed(ORVEX_MODULE, func, line, ORVEXIF_TARGET_STREAMER);
}

// Frame rate of a standard and modulation, or 0.
int FrameRateOf(int standard, int modulation) {
  // 0..8 are exactly the nine rows of kVideoStandards, so the table is never indexed outside it.
  const bool known = standard >= 0 && standard <= 8;
  ORVEX_LOG_INFO_AT("VideoSourceIF_VadadoVa_SetParam", "Standard: %s\n", known ? orvex::devif::kVideoStandards[standard].name : "");
  // Any modulation other than PAL is taken as NTSC, both for the log line and for the rate chosen
  // below.
  const bool pal = modulation == ORVEX_VIDEOSOURCEIF_MODULATION_PAL;
  ORVEX_LOG_INFO_AT("VideoSourceIF_VadadoVa_SetParam", "CurrModulation: %s\n",
                    pal ? "ORVEX_VIDEOSOURCEIF_MODULATION_PAL" : "ORVEX_VIDEOSOURCEIF_MODULATION_NTSC");
  // An out-of-range standard and NONE both give 0 without the mismatch error.
  if (!known || standard == ORVEX_VIDEOSOURCEIF_STANDARD_NONE) return 0;
  const orvex::devif::VideoStandard& s = orvex::devif::kVideoStandards[standard];
  // Example: standard 2 (1080P_25_30) gives 25 with PAL and 30 otherwise. Standard 4 (3M_50_60)
  // has 0 for both, so it takes the error path below.
  const int rate = pal ? s.pal : s.ntsc;
  if (rate == 0) {
    ORVEX_LOG_ERR_AT("VideoSourceIF_VadadoVa_SetParam", "Parameters not match...\n");
    return 0;
  }
  ORVEX_LOG_INFO_AT("VideoSourceIF_VadadoVa_SetParam", "Width: %d Height: %d Framerate=%d\n", s.width, s.height, rate);
  return rate;
}

// Only the double quote needs a backslash inside the double-quoted OSD text;
// a backslash before any other character stays as it is in the token. A
// trailing backslash would escape the closing quote, so it is dropped.
std::string EscapeOsdText(const char* text, size_t size) {
  std::string out;
  // strnlen bounds the read by the field's size, so a Text that fills its array without a
  // terminator is still read only inside it.
  const std::string t(text, strnlen(text, size));
  for (char c : t) {
    // Example: the text say "hi" becomes say \"hi\" inside the command.
    if (c == '"') out += '\\';
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

extern "C" {

int VideoSourceIF_Comp_Initial(VideoSourceIF* table) {
  if (table == nullptr) {
    ORVEX_LOG_ERR("Parameter Error\n");
    return -1;
  }
  // snprintf cuts kImplementation to the size of name and always terminates it.
  snprintf(table->name, sizeof table->name, "%s", kImplementation);
  table->SetFoVMode = VideoSourceIF_VadadoVa_SetFoVMode;
  table->SetCorridorMode = VideoSourceIF_VadadoVa_SetCorridorMode;
  table->SetParam = VideoSourceIF_VadadoVa_SetParam;
  table->SetOSD = VideoSourceIF_VadadoVa_SetOSD;
  table->SetTamperOSD = VideoSourceIF_VadadoVa_SetTamperOSD;
  table->SetPrivacyMask = VideoSourceIF_VadadoVa_SetPrivacyMask;
  return 0;
}

int VideoSourceIF_Initial(void) {
  // After one success every later call returns at once, so the table is filled at most once per
  // process.
  if (g_registered) return 0;
  // Zeroing first leaves every slot not assigned below null, which Call then reports as not
  // implemented.
  memset(&g_table, 0, sizeof g_table);
  if (VideoSourceIF_Comp_Initial(&g_table) != 0) {
    ORVEX_LOG_ERR("Initial Fail\n");
    return -1;
  }
  g_registered = true;
  ORVEX_LOG_DBG("[%s] Initial Success\n", g_table.name);
  return 0;
}

int VideoSourceIF_SetResolution(void* p) { return Call(__func__, &VideoSourceIF::SetResolution, p); }
int VideoSourceIF_SetFramerate(void* p) { return Call(__func__, &VideoSourceIF::SetFramerate, p); }
int VideoSourceIF_SetEnable(void* p) { return Call(__func__, &VideoSourceIF::SetEnable, p); }
int VideoSourceIF_SetModulation(void* p) { return Call(__func__, &VideoSourceIF::SetModulation, p); }
int VideoSourceIF_SetFoVMode(VideoSourceIF_FoV* p) { return Call(__func__, &VideoSourceIF::SetFoVMode, p); }
int VideoSourceIF_SetCorridorMode(VideoSourceIF_Corridor* p) {
  return Call(__func__, &VideoSourceIF::SetCorridorMode, p);
}
int VideoSourceIF_SetRotationMode(void* p) { return Call(__func__, &VideoSourceIF::SetRotationMode, p); }
int VideoSourceIF_SetParam(VideoSourceIF_Param* p) { return Call(__func__, &VideoSourceIF::SetParam, p); }
int VideoSourceIF_SetBoundary(void* p) { return Call(__func__, &VideoSourceIF::SetBoundary, p); }
int VideoSourceIF_SetOSD(VideoSourceIF_OSDParam* p) { return Call(__func__, &VideoSourceIF::SetOSD, p); }
int VideoSourceIF_SetTamperOSD(VideoSourceIF_TamperOSD* p) { return Call(__func__, &VideoSourceIF::SetTamperOSD, p); }
int VideoSourceIF_SetIvsOSD(void* p) { return Call(__func__, &VideoSourceIF::SetIvsOSD, p); }
int VideoSourceIF_SetPrivacyMask(VideoSourceIF_PrivacyMask* p) {
  return Call(__func__, &VideoSourceIF::SetPrivacyMask, p);
}

int VideoSourceIF_VadadoVa_SetOSD(void* param) {
  auto* p = static_cast<VideoSourceIF_OSDParam*>(param);
  // A null parameter or a failed CheckReady returns -1 before anything is logged or sent. The
  // other VadadoVa setters below follow the same rule.
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO(
      "ChannelIdx=%d OSDCfgIdx=%d Enable=%d OSDType=%d DisplayMode=%d PositionMode=%d PositionX=%d PositionY=%d "
      "DateFormat=%d TimeFormat=%d ShowDate=%d ShowTime=%d ShowText=%d Text=[%.*s] TextSize=%d BackGround=%d\n",
      p->ChannelIdx, p->OSDCfgIdx, p->Enable, p->OSDType, p->DisplayMode, p->PositionMode, p->PositionX, p->PositionY,
      p->DateFormat, p->TimeFormat, p->ShowDate, p->ShowTime, p->ShowText, static_cast<int>(sizeof p->Text), p->Text,
      p->TextSize, p->BackGround);
  // Only a text display that is on sends its settings (display mode 2 and
  // enabled); anything else turns the display off. (Built in place: GCC's
  // -Wrestrict misreads an assignment of a literal to the string here.)
  if (p->DisplayMode != 2 || p->Enable == 0) return Send(__func__, StreamerSet(4, Opt::Osd, "0"));
  // The text is escaped before formatting, so a quote in it cannot end the quoted field early.
  const std::string text = EscapeOsdText(p->Text, sizeof p->Text);
  // The leading 1 switches the display on. TextSize and BackGround are sent before the date and
  // time fields, an order that differs from the log line above.
  return Send(__func__, StreamerSet(4, Opt::Osd,
                                    Format("1  %d  %d  %d %d  %d  %d  %d %d  %d %d %d \"%s\"", p->DisplayMode,
                                           p->PositionMode, p->PositionX, p->PositionY, p->TextSize, p->BackGround,
                                           p->DateFormat, p->TimeFormat, p->ShowDate, p->ShowTime, p->ShowText,
                                           text.c_str())));
}

int VideoSourceIF_VadadoVa_SetPrivacyMask(void* param) {
  auto* p = static_cast<VideoSourceIF_PrivacyMask*>(param);
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_DBG("Channel = %d Enable=%d\n", p->channel, p->enable);
  // Every call clears the masks first, so a disabled mask leaves none set. If the clear fails,
  // nothing else is sent.
  if (Send(__func__, StreamerSet(2, Opt::IfpMask, "0 0 0 0 0")) != 0) return -1;
  if (p->enable != 1) return 0;
  for (const auto& e : p->entries) {
    if (e.enable != 1) continue;
    // The stored x2 and y2 are sent one lower: an entry with x=10, y=20, x2=110, y2=70 gives "1 10
    // 20 109 69".
    const std::string line =
        StreamerSet(2, Opt::IfpMask, Format("1 %d %d %d %d", e.x, e.y, e.x2 - 1, e.y2 - 1));
    // A failed send stops the loop with -1, after the entries before it have already been sent.
    if (Send(__func__, line) != 0) return -1;
  }
  return 0;
}

int VideoSourceIF_VadadoVa_SetFoVMode(void* param) {
  auto* p = static_cast<VideoSourceIF_FoV*>(param);
  if (p == nullptr || CheckReady() != 0) return -1;
  // The mode goes out as a plain decimal, without any range check.
  return Send(__func__, StreamerSet(4, Opt::FovMode, Format("%d", p->mode)));
}

int VideoSourceIF_VadadoVa_SetCorridorMode(void* param) {
  auto* p = static_cast<VideoSourceIF_Corridor*>(param);
  if (p == nullptr || CheckReady() != 0) return -1;
  return Send(__func__, StreamerSet(4, Opt::Corridor, Format("%d", p->mode)));
}

int VideoSourceIF_VadadoVa_SetParam(void* param) {
  auto* p = static_cast<VideoSourceIF_Param*>(param);
  if (p == nullptr || CheckReady() != 0) return -1;
  const int rate = FrameRateOf(p->standard, p->modulation);
  // The frame-rate command is sent even when FrameRateOf gives 0, so an unknown or unmatched
  // standard sends a rate of 0.
  return Send(__func__, StreamerSet(5, Opt::FrameRate, Format("%d", rate)));
}

int VideoSourceIF_VadadoVa_SetTamperOSD(void* param) {
  auto* p = static_cast<VideoSourceIF_TamperOSD*>(param);
  if (p == nullptr || CheckReady() != 0) return -1;
  ORVEX_LOG_INFO("Enable=%d Status =%d\n", p->enable, p->status);
  // When disabled, all zeros are sent whatever the status. Statuses 1 and 2 each send their own
  // fixed enabled setting.
  if (p->enable == 0) return Send(__func__, StreamerSet(4, Opt::TamperOsd, "0 0 0 0 0 0 0 0"));
  if (p->status == 1) return Send(__func__, StreamerSet(4, Opt::TamperOsd, "1 0 0 0 0 67 164 177"));
  if (p->status == 2) return Send(__func__, StreamerSet(4, Opt::TamperOsd, "1 0 0 0 0 219 5 153"));
  // No colour is defined for other states: nothing is sent.
  ORVEX_LOG_ERR("Invalid Status=%d\n", p->status);
  // Here -1 means nothing was sent, unlike the other returns, which come from Send.
  return -1;
}

}  // extern "C"
