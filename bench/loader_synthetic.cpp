// The loader's boot sequence with the synthetic catalogue of
// SyntheticCatalogue.h in place of the camera's own; started by bench_boot_time.
#include <vector>

#include "SyntheticCatalogue.h"
#include "config/SystemConfig.h"
#include "loader/Loader.h"

namespace {

int AddSyntheticSections(SystemConfig& config) {
  std::vector<ConfigItemDef> group;
  std::string section;
  auto flush = [&] {
    if (!group.empty()) config.AddDefaultConfigGroup(group.data(), static_cast<int>(group.size()));
    group.clear();
  };
  for (const auto& it : orvex::bench::SyntheticItems()) {
    if (it.section != section) {
      flush();
      section = it.section;
      group.push_back(orvex::bench::SyntheticHeader(section));
    }
    group.push_back(orvex::bench::SyntheticDefinition(it));
  }
  flush();
  return 0;
}

constexpr orvex::catalogue::CatalogueStep kAreas[] = {{"Synthetic", AddSyntheticSections}};

}  // namespace

int main() {
  const orvex::loader::Catalogue catalogue{{}, kAreas};
  return orvex::loader::Run(&catalogue);
}
