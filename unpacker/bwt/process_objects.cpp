/*
 * Holds the process-wide expansion buffers, built on BlockMan's first call and returned by every
 * call.
 */
#include "bwt/process_objects.h"

namespace qor::bwt {

TBlockMan::TBlockMan()
    : FIndex(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FCount(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FCumCount(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FBlockA(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes)),
      FBlockB(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes)) {}

TBlockMan& BlockMan() {
    // Built once, on first use, even with several threads calling.
    static TBlockMan instance;
    return instance;
}

}  // namespace qor::bwt
