// The default configuration catalogue as the builder runs it: the variable
// registrations of the areas, then the areas that add their sections. Both
// are ordered tables; their order fixes the variable ids, the section
// numbers, and with them every item id and the record order of the segments.
#pragma once

#include <span>

class SystemConfig;

namespace orvex::catalogue {

// One step of the catalogue: its name (used in the failure message of a
// registration) and the operation, which receives the builder.
struct CatalogueStep {
  const char* name;
  int (*run)(SystemConfig& config);
};

// The areas' variable registrations, in the order the builder calls them.
std::span<const CatalogueStep> VariableRegistrations();

// The catalogue areas, in the order the builder runs them.
std::span<const CatalogueStep> AreaSteps();

}  // namespace orvex::catalogue
