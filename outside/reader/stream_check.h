#pragma once
// The checks a compressed stream carries as a whole, for the compressions
// libarchive decodes without them or checks only once it has read to their
// end: gzip's CRC-32 and length of every member, and whatever the decoders
// of other compressions find on the way to the end of their stream.
#include <cstddef>
#include <cstdint>
#include <string>

struct archive;

namespace qor::outside {

// The bytes of an archive as it was opened: a file or a block in memory.
struct ArchiveSource {
    std::string path;              // when data is null
    const void* data = nullptr;
    size_t size = 0;
};

// True when each gzip member of `bytes` (one after another; anything after
// the last that is no gzip member is left alone, as libarchive does)
// decodes to its end with the CRC-32 and length of its trailer.
bool GzipMembersIntact(const uint8_t* bytes, size_t size);

// True when the compressions libarchive found over the archive (`opened`)
// check out to the end of the stream: the gzip trailers when gzip is the
// outermost one, and a reading of the whole stream without an error or a
// warning when there is any other. An archive without compression passes.
bool CompressedStreamIntact(archive* opened, const ArchiveSource& source);

}  // namespace qor::outside
