// Board port: the chip maker's memory broker, which hands out physically
// contiguous memory and maps physical ranges into a process. On the camera
// these come from the vendor library; the host backend keeps windows in POSIX
// shared memory with stable fake physical addresses, so that another process
// can map the same window by its physical address.
#pragma once
#include <cstdint>

extern "C" {
// Obtains a block; the host backend reads `size` bytes aligned to `align`
// (0 = page). Null on failure.
void* MemBroker_GetMemory_Reverse(uint32_t size, uint32_t align);
// Physical address of a block obtained above, or 0.
uint32_t MemBroker_GetPhysAddr(void* virt);
// Maps `size` bytes at physical address `phys`; null on failure.
void* MemBroker_MapPhysAddr(uint32_t phys, uint32_t size);
}
