#pragma once
// Where each member's blocks lie in the archive, and which members would
// read bytes another member has already taken. A member's blocks follow
// each other from its DataOffset, each header followed by its packed bytes,
// so the headers alone give the member's extent. Directory records of a
// damaged or hostile archive may point several members at the same blocks
// (one small archive then unpacks into many large files); such a member is
// refused rather than expanded again.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bwt/parallel_expander.h"

namespace qor::bwt {

// Bytes [Begin, End) of the archive; empty when End <= Begin.
struct TByteRange {
    int64_t Begin = 0;
    int64_t End = 0;
    bool Empty() const { return End <= Begin; }
};

// The extent of each chain, walked through its block headers by their packed
// sizes and cut at the end of the file. A walk stops at a header that cannot
// be read or is not a data block header (that block fails when expanded);
// the extent then ends after that header. A chain without blocks reads
// nothing and has an empty extent.
std::vector<TByteRange> ChainExtents(const std::string& archiveFileName, const std::vector<TBlockChain>& chains);

// Ranges taken so far, none overlapping another.
class TClaimedRanges {
public:
    // Takes `range` unless it overlaps a range taken before; an empty range
    // is always taken. Returns the index given with the range it overlaps, or
    // -1 when it was taken.
    int Claim(const TByteRange& range, int index);

private:
    // Begin -> (End, index).
    std::map<int64_t, std::pair<int64_t, int>> FTaken;
};

}  // namespace qor::bwt
