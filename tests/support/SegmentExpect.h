// Test support: compares SHM_SYSTEM_CONFIG bytes with the records a test
// expects, record by record, and checks the all-zero terminator after them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

#include "orvex/ConfigTypes.h"

namespace orvex::test {

struct ExpectedRecord {
  uint32_t flags;
  uint8_t access;
  const char* name;
  const char* value;
  uint32_t nextSection;
};

inline void ExpectCurrentRecords(const std::vector<unsigned char>& segment, std::span<const ExpectedRecord> want) {
  ASSERT_EQ(segment.size(), (want.size() + 1) * sizeof(ConfigRecord));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    ConfigRecord r;
    memcpy(&r, segment.data() + sizeof(ConfigRecord) * i, sizeof r);
    EXPECT_EQ(r.flags, want[i].flags);
    EXPECT_EQ(r.access, want[i].access);
    EXPECT_STREQ(r.name, want[i].name);
    EXPECT_STREQ(r.value, want[i].value);
    EXPECT_EQ(r.pendingValue[0], '\0');
    EXPECT_EQ(r.nextSection, want[i].nextSection);
  }
  EXPECT_EQ(std::vector<unsigned char>(segment.end() - sizeof(ConfigRecord), segment.end()),
            std::vector<unsigned char>(sizeof(ConfigRecord), 0));
}

}  // namespace orvex::test
