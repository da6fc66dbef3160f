// Feeds arbitrary values, type codes and limits into the value checks and the
// type descriptions, against an in-memory variable list.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "../support/FakeVariables.h"
#include "config/ValueCheck.h"
#include "orvex/ShmFunc.h"

namespace {

const orvex::testing::FakeVariables& Variables() {
  static const orvex::testing::FakeVariables* vars = [] {
    auto* v = new orvex::testing::FakeVariables;
    v->AddBuiltinSets();
    v->AddStrings("Colors", {"red", "green", "", "a|b"});
    v->AddInts("Rates", {-5, 0, 25, INT32_MIN, INT32_MAX});
    v->AddPairs("Area", {{0, 100}, {-50, 50}, {INT32_MIN, INT32_MAX}});
    v->AddPairs("NoAxes", {});
    return v;
  }();
  return *vars;
}

// Mostly ids of existing variables, sometimes anything.
int32_t PickParam(FuzzedDataProvider& in) {
  if (in.ConsumeBool())
    return static_cast<int32_t>(VARIABLE_ID_BASE) + in.ConsumeIntegralInRange<int32_t>(-1, 22);
  return in.ConsumeIntegral<int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  ConfigItemDef def{};
  def.valueType =
      in.ConsumeBool() ? in.ConsumeIntegralInRange<uint16_t>(0, 31) : in.ConsumeIntegral<uint16_t>();
  for (int32_t& p : def.params) p = PickParam(in);
  def.allowEmpty = in.ConsumeIntegralInRange<uint16_t>(0, 2);
  const std::string current = in.ConsumeRandomLengthString(16);
  const std::string value = in.ConsumeRemainingBytesAsString();
  const char* text = value.c_str();  // stops at an embedded NUL, as a C caller's text would

  // The local port types would bind real sockets: give them their own value
  // as current value, so only syntax and limits run.
  const bool localPort = def.valueType == VT_LOCAL_TCP_PORT || def.valueType == VT_LOCAL_UDP_PORT;
  const int rc = orvex::config::CheckValue(def, text, localPort ? text : current.c_str(), Variables());
  if (rc > 0) __builtin_trap();  // checks return 0 or a negative code

  std::string json;
  if (orvex::config::AppendValueTypeRange(def, current.c_str(), Variables(), json) == -1 && !json.empty())
    __builtin_trap();

  char copy[256];
  const size_t n = value.size() < sizeof copy - 1 ? value.size() : sizeof copy - 1;
  memcpy(copy, value.data(), n);
  copy[n] = '\0';
  ShmFunc_Trim(copy);
  int coords[4];
  const int count = static_cast<int>(def.params[0] & 3) + 1;
  if (ShmFunc_StringToCoordinate(text, coords, count) == 0) {
    char back[128];
    if (ShmFunc_CoordinateToString(coords, count, back, sizeof back) != 0) __builtin_trap();
  }
  return 0;
}
