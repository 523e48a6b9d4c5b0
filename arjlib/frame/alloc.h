#pragma once
// The tracked allocator. Every block carries a label naming its purpose and
// the CallLevel at which it was made; an export that raised the call level
// sweeps (frees) every block of that level when it returns, so each call
// frees what it allocated, fatal errors included.
#include <cstddef>
#include <string>
#include <vector>

namespace kelt {

// A block of `size` bytes (zero-filled) tagged with `label` (at most 20
// characters kept) and the current CallLevel. Failure is a fatal error
// 0x801D naming "e_malloc" with system error 8.
void* Allocate(size_t size, const char* label);
// As Allocate, but returns nullptr on failure instead of raising.
void* TryAllocate(size_t size, const char* label);
template <class T>
T* AllocateArray(size_t count, const char* label) {
    return static_cast<T*>(Allocate(count * sizeof(T), label));
}

// Frees a tracked block. A null pointer shows "NULL pointer Free!" (caption
// "ERROR") and does nothing else; an address that is not a live block is
// reported as 0x803D naming "mfree" (system error 87) and nothing is freed.
void Free(void* block);

// Frees every block tagged with `level`.
void SweepLevel(int level);
// Raises CallLevel by one and returns the new level.
int RaiseCallLevel();
// Sweeps the current level and lowers CallLevel by one (never below 0).
void LowerCallLevel();
// Frees every live block and the table that tracks them (unload).
void FreeAll();

// Inspection, for diagnostics and tests.
struct BlockInfo {
    const void* address;
    size_t size;
    unsigned long id;
    int level;
    std::string label;
};
size_t LiveBlockCount();
size_t LiveBlockCount(int level);
std::vector<BlockInfo> LiveBlocks();
// Whether `block` is the address of a live tracked block.
bool IsTracked(const void* block);

// Test hook: the next `count` allocations succeed, the one after fails
// (negative: never fail).
void SetAllocationFailureAfter(long count);

}  // namespace kelt
