#pragma once
// The reader's process-wide objects: the expander's work buffers, the
// record of the system temporary folder, and the path utility.
#include <cstdint>
#include <memory>
#include <string>

#include "bwt/block_expansion.h"

namespace qor::bwt {

class EDosType {
public:
    // Appends a backslash to a non-empty path that does not end in one.
    static void AddBackslash(std::string& path);
};

class TConfigMan {
public:
    TConfigMan();
    std::string FTempPath;
};

// Six buffers allocated once for the process, for the blocks expanded on
// the calling thread (worker threads have buffers of their own). They are
// left unfilled: expansion writes every byte before it reads it, and pages
// never used take no memory.
class TBlockMan {
public:
    static constexpr int32_t kIndexEntries = 410600;
    static constexpr int32_t kBlockBytes = 821202;
    static constexpr int32_t kSpareBytes = 262144;

    TBlockMan();
    // The expander's view of the buffers.
    TBlockBuffers Buffers() const { return {FBlockA.get(), FBlockB.get(), FIndex.get(), FCount.get(), FCumCount.get()}; }
    std::unique_ptr<uint32_t[]> FIndex;
    std::unique_ptr<uint32_t[]> FCount;
    std::unique_ptr<uint32_t[]> FCumCount;
    std::unique_ptr<uint8_t[]> FBlockA;
    std::unique_ptr<uint8_t[]> FBlockB;
    std::unique_ptr<uint8_t[]> FSpare;
};

TBlockMan& BlockMan();
TConfigMan& ConfigMan();

}  // namespace qor::bwt
