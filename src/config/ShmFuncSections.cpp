// The walk over the sections of the current segment, for programs that list
// or watch whole sections (orvexcfg show, changes, describe, watch).
#include "orvex/ShmFunc.h"

#include "config/ConfigSegments.h"

extern "C" int ShmFunc_forEachSection(ShmFuncSectionFn fn, void* context) {
  if (fn == nullptr) return -1;
  const orvex::config::AttachedSegments& segments = orvex::config::Segments();
  const bool walked = orvex::config::ForEachCurrentSection([&](const orvex::config::CurrentSection& sec) {
    ConfigSectionView view{};
    view.header = sec.header;
    view.firstItem = sec.firstItem;
    view.itemCount = static_cast<uint32_t>(sec.itemCount);
    view.headerIndex = static_cast<uint32_t>(sec.header - segments.records);
    return fn(&view, context) != 0;
  });
  return walked ? 0 : -1;
}
