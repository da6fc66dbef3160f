// A step of a catalogue as the builder runs it. The builder (SystemConfig)
// owns the type; the catalogue (src/catalogue) supplies its ordered tables of
// steps and the loader hands them to the builder, so that the builder never
// reaches up to the catalogue.
#pragma once

#include <span>

class SystemConfig;

namespace orvex::config {

// One step: its name (used in the failure message) and the operation, which
// receives the builder and returns 0 (or a positive count), negative on
// failure.
struct CatalogueStep {
  const char* name;
  int (*run)(SystemConfig& config);
};

// The variable registrations and the areas of a catalogue, in the order the
// builder runs them.
struct CatalogueSteps {
  std::span<const CatalogueStep> registrations;
  std::span<const CatalogueStep> areas;
};

}  // namespace orvex::config
