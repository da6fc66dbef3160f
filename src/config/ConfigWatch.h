// Change serials of the configuration (orvex/ConfigWatch.h): the parts that
// the loader, the hand-over, tests and benchmarks reach directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "orvex/ConfigTypes.h"
#include "orvex/ConfigWatch.h"
#include "orvex/ResourceManagerLib.h"

namespace orvex::config::watch {

// Bytes of a serials segment for `sections` sections.
size_t SegmentSize(uint32_t sections);

// Number of sections along the section ring of `records`.
uint32_t CountSections(const ConfigRecord* records, size_t capacity);

// Lays out a serials block of `size` bytes for the current segment `records`.
// The serials of a valid block for the same sections are kept (a second boot
// of the loader must not send them backwards); otherwise every serial starts
// at 1. The digests become those of the values now. 0, or -1 when the block
// is too small.
int Lay(ConfigWatchHeader* block, size_t size, const ConfigRecord* records, size_t capacity);

// Makes this process use `block` over `records` instead of the segments found
// through the registry (the loader, tests, benchmarks); null forgets them.
void Adopt(ConfigWatchHeader* block, size_t size, const ConfigRecord* records, size_t capacity);

// The loader: creates the serials segment through the registry (owned by
// `owner`), lays it out over the freshly built `records` and adopts it.
// 0 or -1 (the configuration works without it).
int CreateSerials(TaskRecord* owner, const ConfigRecord* records, size_t capacity);

// FNV-1a 64 of the names and current values of a section's header and items.
uint64_t SectionDigest(const ConfigRecord* header, size_t itemCount);

// Marks changed, as ConfigWatch_MarkChanged does, the sections whose header
// records have these indexes (a hand-over that ControlCenter answered).
// Unknown indexes are passed over. 1, 0 or CONFIGWATCH_UNAVAILABLE.
int MarkSectionsAt(std::span<const uint32_t> headerRecords);

// Whether serial `a` is later than `b` (signed 32-bit difference: wraps).
inline bool After(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

}  // namespace orvex::config::watch
