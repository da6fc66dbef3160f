// The catalogue's ordered tables. Each area source adds its entries here, in
// the fixed order:
//
// Registrations: RegVariable_HTTP, RegVariable_SystemIO, RegVariable_SystemTime,
// RegVariable_Security, RegVariable_FactoryDefault, RegVariable_NetworkGeneral,
// RegVariable_ToSSetting, RegVariable_SNMPSetting, RegVariable_LLDP,
// RegVariable_SeqSnapshotEvent, RegVariable_ProfilesSetting,
// RegVariable_VideoSourceSetting, RegVariable_VideoEncoderSetting,
// RegVariable_AudioSourceSetting, RegVariable_AudioEncoderSetting,
// RegVariable_MetadataSetting, RegVariable_AnalyticsSetting,
// RegVariable_MQTTClient, RegVariable_MotionDetectionAlarmSetting,
// RegVariable_ImageTuning, RegVariable_ImageSetting.
//
// Areas: the 45 catalogue steps, from the "event" and "systeminfo" headers to
// the privacy mask sections.
//
// No area is written yet: with both tables empty the builder lays out
// segments without sections.
#include "catalogue/Catalogue.h"

#include <array>

namespace orvex::catalogue {
namespace {

constexpr std::array<CatalogueStep, 0> kRegistrations{};
constexpr std::array<CatalogueStep, 0> kAreas{};

}  // namespace

std::span<const CatalogueStep> VariableRegistrations() { return kRegistrations; }

std::span<const CatalogueStep> AreaSteps() { return kAreas; }

}  // namespace orvex::catalogue
