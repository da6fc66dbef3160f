// An in-memory variable list for exercising the value checks without the
// shared variable segment. Ids are given in insertion order from 13398, as the
// published list does.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "config/ValueCheck.h"

namespace orvex::testing {

// Keeps entries in insertion order and searches them linearly. Each id is the base plus the
// entry's index, and entries are never removed, so ids stay unique.
class FakeVariables : public orvex::config::VariableSource {
 public:
  // A single element whose length counts the terminating zero: "abc" gives length 4 and count 1.
  uint32_t AddText(const std::string& name, const std::string& text) {
    std::vector<char> data(text.begin(), text.end());
    data.push_back('\0');
    const auto length = static_cast<uint32_t>(data.size());
    return Add(name, VT_STRING, length, 1, std::move(data));
  }

  // Packs the strings into fixed slots one byte longer than the longest string, so each slot is
  // zero-terminated. Example: {"a", "bcd"} gives slot 4 and 8 bytes. An empty list gives slot 1
  // and no data.
  uint32_t AddStrings(const std::string& name, std::initializer_list<std::string> strings) {
    size_t longest = 0;
    for (const auto& s : strings) longest = std::max(longest, s.size());
    const size_t slot = longest + 1;
    std::vector<char> data(slot * strings.size(), '\0');
    size_t i = 0;
    for (const auto& s : strings) memcpy(data.data() + slot * i++, s.data(), s.size());
    return Add(name, VT_ASSIGN_STRING, static_cast<uint32_t>(slot), static_cast<uint32_t>(strings.size()),
               std::move(data));
  }

  // Each integer takes 4 bytes in host byte order.
  uint32_t AddInts(const std::string& name, std::initializer_list<int32_t> ints) {
    std::vector<char> data(4 * ints.size());
    size_t i = 0;
    for (int32_t v : ints) memcpy(data.data() + 4 * i++, &v, 4);
    return Add(name, VT_ASSIGN_INTEGER, 4, static_cast<uint32_t>(ints.size()), std::move(data));
  }

  // Each element is 8 bytes: `first` in bytes 0–3, `second` in bytes 4–7.
  uint32_t AddPairs(const std::string& name, std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
    std::vector<char> data(8 * pairs.size());
    size_t i = 0;
    for (const auto& p : pairs) {
      memcpy(data.data() + 8 * i, &p.first, 4);
      memcpy(data.data() + 8 * i + 4, &p.second, 4);
      ++i;
    }
    return Add(name, VT_COORDINATE, 8, static_cast<uint32_t>(pairs.size()), std::move(data));
  }

  // The sixteen built-in character sets, in their registration order.
  void AddBuiltinSets() {
    AddText("BasicString", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    AddText("ExtraBasicString", " !^*()_{}[]|:./?-");
    AddText("ExtraHostAddressString", "._-");
    AddText("NumberValidString", "0123456789");
    AddText("ExtraUsernameString", "\"_.@-");
    AddText("ExtraMailUsernameString", "!@#$%^&*()+_-=.{}[]|:;<>,?/~`");
    AddText("ExtraPasswordString", " !^_-~`|@#$%^&*-;:,.<>[]{}()");
    AddText("ExtraMailAddressString", "@._-");
    AddText("ExtraFolderString", ":\\/_-");
    AddText("ExtraFilePath", ":\\/_-.");
    AddText("ExtraUserAttributeString", "|");
    AddText("ExtraURLString", "._-/:");
    AddText("ExtraCGIString", "_-%+&=");
    AddText("HexString", "abcdefABCDEF0123456789");
    AddText("CoordinateGroupString", "0123456789,()-");
    AddText("OnvifTokenString", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ._-");
  }

  // Returns the id of the first entry with that name, or 0 when none matches. A stored name that
  // was truncated only matches its truncated form.
  uint32_t Id(const std::string& name) const {
    for (const auto& e : entries_) {
      if (name == e.info.name) return e.info.id;
    }
    return 0;
  }

  // Leaves `out` untouched when no entry has the id.
  bool FindById(uint32_t id, orvex::config::VariableRef& out) const override {
    for (const auto& e : entries_) {
      if (e.info.id == id) return Fill(e, out);
    }
    return false;
  }

  // The first entry with an equal name wins. `name` must not be null.
  bool FindByName(const char* name, orvex::config::VariableRef& out) const override {
    for (const auto& e : entries_) {
      if (strcmp(name, e.info.name) == 0) return Fill(e, out);
    }
    return false;
  }

 private:
  struct Entry {
    VariableInfo info;
    std::vector<char> data;
  };

  // The name is truncated one byte short of the array so it stays terminated. The id is taken from
  // the entry count before the push.
  uint32_t Add(const std::string& name, uint32_t type, uint32_t elementLength, uint32_t count,
               std::vector<char> data) {
    Entry e{};
    strncpy(e.info.name, name.c_str(), sizeof e.info.name - 1);
    e.info.id = VARIABLE_ID_BASE + static_cast<uint32_t>(entries_.size());
    e.info.type = type;
    e.info.elementLength = elementLength;
    e.info.elementCount = count;
    e.data = std::move(data);
    entries_.push_back(std::move(e));
    return entries_.back().info.id;
  }

  // `out.data` points into the entry's own buffer, which this object owns.
  static bool Fill(const Entry& e, orvex::config::VariableRef& out) {
    out.info = e.info;
    out.data = e.data.data();
    return true;
  }

  std::vector<Entry> entries_;
};

}  // namespace orvex::testing
