// Feeds arbitrary partition images to the boot environment loader: two
// copies, each with its flags byte and a CRC that is either right (so the
// entries are parsed) or taken from the input, then reads, sets and deletes
// variables of whatever copy was chosen.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orvex/BootEnv.h"
#include "platform/BootEnvStore.h"

namespace {

namespace be = orvex::bootenv;

std::string PartitionPath(int n) {
  return "/tmp/orvex_fuzz_bootenv_" + std::to_string(getpid()) + "_" + std::to_string(n);
}

void WriteCopy(FuzzedDataProvider& in, const std::string& path) {
  std::vector<uint8_t> image(be::kImageSize, in.ConsumeBool() ? 0xFF : 0x00);
  const bool goodCrc = in.ConsumeBool();
  const uint32_t crc = in.ConsumeIntegral<uint32_t>();
  image[be::kFlagsOffset] = in.ConsumeIntegral<uint8_t>();
  // Entries from the input, placed at the start or at the very end of the
  // data area (an unterminated list running to the end).
  const std::vector<uint8_t> data = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 4096));
  const size_t at = in.ConsumeBool() ? be::kDataOffset : be::kImageSize - data.size();
  std::copy(data.begin(), data.end(), image.begin() + static_cast<long>(at));
  if (goodCrc) {
    be::StoreCrc(image.data());
  } else {
    for (int i = 0; i < 4; ++i) image[be::kCrcOffset + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fwrite(image.data(), 1, image.size(), f);
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string first = PartitionPath(1), second = PartitionPath(2);
  WriteCopy(in, first);
  WriteCopy(in, second);
  be::UsePartitions(first.c_str(), second.c_str());

  char* text = nullptr;
  for (const char* name : {"ethaddr", "ipaddr", "baudrate", "ser_num", "hw_ver", "bootcmd", ""}) {
    BootEnv_Get(name, &text);
  }
  unsigned char* mac = nullptr;
  BootEnv_GetMacAddress(&mac);
  int number = 0;
  BootEnv_GetBootCounter(&number);
  (void)be::BaudRate();
  (void)be::IpAddress();
  const std::string name = in.ConsumeRandomLengthString(40);
  const std::string value = in.ConsumeRandomLengthString(200);
  BootEnv_Set(name.c_str(), value.c_str());
  BootEnv_Get(name.c_str(), &text);
  BootEnv_Set(name.c_str(), nullptr);
  BootEnv_SetMacAddress(value.c_str());

  be::UsePartitions(nullptr, nullptr);
  unlink(first.c_str());
  unlink(second.c_str());
  return 0;
}
