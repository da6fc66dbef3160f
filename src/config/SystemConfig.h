// SystemConfig: the loader's builder of the configuration database. It
// collects the catalogue (sections of item definitions) in process memory,
// then lays it out in SHM_SYSTEM_DEFAULT_CONFIG (the definitions) and
// SHM_SYSTEM_CONFIG (one current/pending value record per definition).
#pragma once

#include <cstdint>
#include <span>

#include "config/CatalogueStep.h"
#include "config/ConfigSegments.h"
#include "orvex/CList.h"
#include "orvex/ConfigTypes.h"
#include "orvex/ResourceManagerLib.h"

#define SYSTEM_CONFIG_OVERLAY_DIR "/userdisk"

class SystemConfig {
 public:
  SystemConfig();
  ~SystemConfig();
  SystemConfig(const SystemConfig&) = delete;
  SystemConfig& operator=(const SystemConfig&) = delete;

  // Registers the builder's task and the configuration lock, registers the
  // variables, runs the catalogue and builds both segments. 0 or -1.
  int Initial();

  // Adds or replaces one section header (section null or its own name) or one
  // item of `section`. The record's id is ignored; the builder assigns it.
  int AddDefaultConfig(const char* section, const ConfigItemDef* record);
  // Adds a section from `count` records, the header first. The last result.
  int AddDefaultConfigGroup(const ConfigItemDef* records, int count);
  // The in-process definition of a section header (item null) or item, or null.
  ConfigItemDef* GetDefaultConfigItem(const char* section, const char* item);
  // Overlays defaults from "/userdisk/<fileName>"; unknown names are ignored. 0.
  int LoadDefaultValue(const char* fileName);
  // Adds a variable record to the default segment (types 3, 6, 9). 0 or -1.
  int AddVariable(const char* name, uint32_t id, uint32_t type, uint32_t dataLength, uint32_t count,
                  const void* data);
  // Creates (or reuses) the named segment and returns its address, or null.
  void* GetMemoryBuffer(ResourceRecord* resource);
  // Prints the default segment on standard output (secrets as "***").
  void DumpDefaultConfig();

  // Which registrations and areas Initial runs (none until set): the loader
  // hands over the camera's catalogue, test programs a catalogue of their own.
  void SetCatalogue(std::span<const orvex::config::CatalogueStep> registrations,
                    std::span<const orvex::config::CatalogueStep> areas);

  // Exact sizes of the two segments for what has been added, and their
  // layout written into `base` (at least that many bytes). 0 when a size
  // would not fit a segment.
  uint32_t DefaultSegmentSize() const;
  void WriteDefaultSegment(unsigned char* base) const;
  uint32_t CurrentSegmentSize() const;
  void WriteCurrentSegment(unsigned char* base) const;

  uint32_t SectionCount() const { return m_sectionCount; }
  uint32_t VariableCount() const { return m_variableCount; }
  // Addresses of the built segments in this process (null before Initial).
  const void* DefaultSegment() const { return m_defaultAddress; }
  const void* CurrentSegment() const { return m_currentAddress; }
  // The built segments as laid out, through this builder's own mapping
  // (nothing before Initial).
  orvex::config::AttachedSegments LaidOut() const;

 private:
  struct SectionGroup {
    uint32_t recordCount;
    CList* list;  // ConfigItemDef blocks, header first
    SectionGroup* next;
  };
  // A variable record with its data block, which a 32-bit field cannot point to.
  struct Variable {
    DefaultConfigVariable record;
    void* data;
  };

  // Sections by name and items by section and name, beside the lists
  // (SystemConfig.cpp); names never change once added.
  class NameIndex;

  SectionGroup* FindSection(const char* name, int* error) const;
  void Index(const void* scope, ConfigItemDef* def, void* value = nullptr);
  int BuildSegment(ResourceRecord& resource, uint32_t size, void*& address);

  SectionGroup* m_firstGroup = nullptr;
  SectionGroup* m_lastGroup = nullptr;
  uint32_t m_variableCount = 0;
  CList m_variableList{};
  uint32_t m_sectionCount = 0;
  uint32_t m_nextSectionNumber = 1;
  void* m_defaultAddress = nullptr;
  void* m_currentAddress = nullptr;
  TaskRecord m_task{};
  ResourceRecord m_configResource{};
  ResourceRecord m_defaultResource{};
  ResourceRecord m_semResource{};

  NameIndex* m_names = nullptr;
  bool m_registered = false;
  std::span<const orvex::config::CatalogueStep> m_registrations;
  std::span<const orvex::config::CatalogueStep> m_areas;
};
