#include "bwt/member_extents.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "bwt/archive_headers.h"
#include "bwt/buffered_file_stream.h"

namespace qor::bwt {

std::vector<TByteRange> ChainExtents(const std::string& archiveFileName, const std::vector<TBlockChain>& chains) {
    // Only the headers are read; those of small members lie close together,
    // so one piece of the file holds many of them.
    constexpr int32_t kPiece = 64 * 1024;
    TBufferedFileStream file(archiveFileName, fmOpenRead, kPiece);
    const int64_t size = file.Size();
    std::vector<TByteRange> extents;
    extents.reserve(chains.size());
    for (const TBlockChain& chain : chains) {
        TByteRange extent{chain.DataOffset, chain.DataOffset};
        int64_t start = chain.DataOffset;
        for (uint32_t block = 0; block < chain.BlockCount; ++block) {
            if (start + kDataBlockHeaderSize > size) {
                extent.End = size;
                break;
            }
            TDataBlockHeader header;
            try {
                file.SmartSeek(static_cast<int32_t>(start), 0);
                header.ReadFrom(file);
            } catch (const std::exception&) {
                extent.End = start + kDataBlockHeaderSize;
                break;
            }
            start = std::min(start + kDataBlockHeaderSize + header.PackedSize, size);
            extent.End = start;
        }
        extents.push_back(extent);
    }
    return extents;
}

int TClaimedRanges::Claim(const TByteRange& range, int index) {
    if (range.Empty()) return -1;
    // The taken range that starts last at or before `range`, and the one after it.
    auto after = FTaken.upper_bound(range.Begin);
    if (after != FTaken.end() && after->first < range.End) return after->second.second;
    if (after != FTaken.begin()) {
        const auto before = std::prev(after);
        if (before->second.first > range.Begin) return before->second.second;
    }
    FTaken.emplace_hint(after, range.Begin, std::make_pair(range.End, index));
    return -1;
}

}  // namespace qor::bwt
