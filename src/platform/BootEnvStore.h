// Internals of the boot environment store that tests and tools reach: the
// image layout helpers, the choice between the two copies, the number, MAC
// and IP readers, a hook that points the store at other partition files, and
// the read-only load of the environment tool.
#pragma once
#include <cstdint>
#include <string>

namespace orvex::bootenv {

inline constexpr uint32_t kImageSize = 0x20000;
inline constexpr uint32_t kCrcOffset = 0;
inline constexpr uint32_t kFlagsOffset = 4;
inline constexpr uint32_t kDataOffset = 5;
inline constexpr uint32_t kDataSize = kImageSize - kDataOffset;

inline constexpr const char* kFirstPartition = "/dev/mtd2";
inline constexpr const char* kSecondPartition = "/dev/mtd3";

// CRC-32 of the data area of a full image.
uint32_t DataCrc(const uint8_t* image);
// The CRC word stored at offset 0 (little-endian).
uint32_t StoredCrc(const uint8_t* image);
void StoreCrc(uint8_t* image);

// Which copy is current: 1 (first partition), 2 (second), 0 when neither is
// valid. f1/f2 are the copies' generation counters (flags bytes).
int ChooseCopy(bool valid1, uint8_t f1, bool valid2, uint8_t f2);

// Reads an optionally signed number of `base` (10 or 16; "0x" is skipped in
// base 16 when a hex digit follows) up to the first non-digit.
int ReadNumber(const char* text, int base, const char** end = nullptr);
// Six hexadecimal parts, each ended by any one character; missing parts are 0.
void ParseMac(const char* text, uint8_t mac[6]);
// Four decimal parts shifted in from the right (first part most significant).
uint32_t ParseIp(const char* text);

// Redirects the store to other partition files and forgets everything held
// in memory, as a fresh process would start. Null restores the real paths.
void UsePartitions(const char* first, const char* second);
// Loads the store for reading only, for tools that show the environment:
// never writes flash. 0 when a valid copy was loaded (the accessors then use
// it); -1 when neither copy could be read and checked, in which case the
// store stays unloaded and the caller must not use the accessors (their first
// use would fall back to the defaults and write them to flash).
int LoadReadOnly();
// Current copy (1 or 2) of the loaded store, 0 before the first load.
int CurrentCopy();
// Baud rate and IP address parsed at load or at the last set.
uint32_t BaudRate();
uint32_t IpAddress();

}  // namespace orvex::bootenv
