// Board port: the raw flash partitions of the boot environment ("/dev/mtd2",
// "/dev/mtd3"). The device backend opens the MTD character devices, erases a
// partition block by block with the MEMGETINFO/MEMERASE requests and writes
// it with pwrite; the host backend works on the partition files of the
// simulated camera (or any file a test names), erases them in place to 0xFF
// as erased flash reads, and takes injected faults from the simulated board
// state (port/host/SimHw.h): a partition whose erase fails, or whose writes
// are stored with a flipped bit. Both behave as the camera's NOR flash does:
// a write only clears bits (the stored byte is the old one AND the written
// one, so only an erased partition takes new data as written), and a write
// reaching past the end of the partition stores the part that fits and fails
// with ENOSPC.
#pragma once
#include <sys/types.h>

#include <cstddef>

namespace orvex::port {

// A descriptor for the partition at `path` (O_RDONLY or O_RDWR), or -1 with errno.
int FlashOpen(const char* path, int flags);
// Reads or writes at `offset`, repeating short transfers; the bytes moved
// (fewer at the end of the partition), or -1 with errno.
ssize_t FlashRead(int fd, void* buf, size_t size, off_t offset);
ssize_t FlashWrite(int fd, const void* buf, size_t size, off_t offset);
// Erases the whole partition open as `fd` at `path`; 0 when the erase
// completed successfully, -1 otherwise.
int FlashErase(int fd, const char* path);
// The plain write both backends' FlashWrite end in (no injected fault).
ssize_t FlashWriteAll(int fd, const void* buf, size_t size, off_t offset);
// Makes the written bytes durable before they are relied upon. 0, or -1.
int FlashSync(int fd);
int FlashClose(int fd);

}  // namespace orvex::port
