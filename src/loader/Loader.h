// The loader's boot sequence as a function, so that a program can run it
// with a catalogue of its own (benchmarks of boot time use a synthetic one).
#pragma once

#include <span>

#include "catalogue/Catalogue.h"

namespace orvex::loader {

using Catalogue = orvex::config::CatalogueSteps;

// Runs the whole boot sequence; null runs the camera's own catalogue.
// Returns 1 after a normal run, -1 when registration, creation of the ready
// semaphore or unregistration failed.
int Run(const Catalogue* catalogue);

}  // namespace orvex::loader
