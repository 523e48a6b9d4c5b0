#pragma once
// The stretches of an archive that entries have claimed, each from its
// local header to the end of its data. Two entries never share bytes in a
// sound archive; an entry whose stretch overlaps one claimed before it
// (many directory entries pointing at one local entry, or a local entry
// lying inside another's data) is refused rather than written again.
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>

namespace qor::zip {

class DataClaims {
public:
    // Claims [begin, end) of part `disk`; false, and nothing claimed, when
    // it overlaps a stretch claimed before.
    bool Claim(uint32_t disk, uint64_t begin, uint64_t end);

private:
    std::map<std::pair<uint32_t, uint64_t>, uint64_t> claimed_;  // (disk, begin) -> end
};

}  // namespace qor::zip
