#pragma once
// The reader's process-wide object: the expander's work buffers.
#include <cstdint>
#include <memory>

#include "bwt/block_expansion.h"

namespace qor::bwt {

// Five buffers allocated once for the process, for the blocks expanded on
// the calling thread (worker threads have buffers of their own). They are
// left unfilled: expansion writes every byte before it reads it, and pages
// never used take no memory.
class TBlockMan {
public:
    static constexpr int32_t kIndexEntries = 410600;
    static constexpr int32_t kBlockBytes = 821202;

    TBlockMan();
    // The expander's view of the buffers.
    TBlockBuffers Buffers() const { return {FBlockA.get(), FBlockB.get(), FIndex.get(), FCount.get(), FCumCount.get()}; }
    std::unique_ptr<uint32_t[]> FIndex;
    std::unique_ptr<uint32_t[]> FCount;
    std::unique_ptr<uint32_t[]> FCumCount;
    std::unique_ptr<uint8_t[]> FBlockA;
    std::unique_ptr<uint8_t[]> FBlockB;
};

TBlockMan& BlockMan();

}  // namespace qor::bwt
