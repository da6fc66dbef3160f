// The default configuration catalogue as the builder runs it: the variable
// registrations of the areas, then the areas that add their sections. Both
// are ordered tables; their order fixes the variable ids, the section
// numbers, and with them every item id and the record order of the segments.
#pragma once

#include <span>

#include "config/CatalogueStep.h"

namespace orvex::catalogue {

// One step of the catalogue (the builder's step type).
using CatalogueStep = orvex::config::CatalogueStep;

// The areas' variable registrations, in the order the builder calls them.
std::span<const CatalogueStep> VariableRegistrations();

// The catalogue areas, in the order the builder runs them.
std::span<const CatalogueStep> AreaSteps();

}  // namespace orvex::catalogue
