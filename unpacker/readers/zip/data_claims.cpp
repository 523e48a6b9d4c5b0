#include "zip/data_claims.h"

namespace qor::zip {

bool DataClaims::Claim(uint32_t disk, uint64_t begin, uint64_t end) {
    if (end <= begin) end = begin + 1;
    // The claims held are disjoint: only the neighbours on either side can
    // reach into the new stretch.
    const auto after = claimed_.lower_bound({disk, begin});
    if (after != claimed_.end() && after->first.first == disk && after->first.second < end) return false;
    if (after != claimed_.begin()) {
        const auto before = std::prev(after);
        if (before->first.first == disk && before->second > begin) return false;
    }
    claimed_.emplace(std::make_pair(disk, begin), end);
    return true;
}

}  // namespace qor::zip
