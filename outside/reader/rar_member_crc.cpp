#include "reader/rar_member_crc.h"

#include <cstring>

#include "qor/platform/byte_order.h"
#include "qor/platform/fs.h"

namespace qor::outside {
namespace {

// RAR 4 blocks: a CRC-16 (2), the type (1), flags (2) and the header size
// (2); with flag 0x8000 a 32-bit size of data that follows the header. A
// file header goes on with the packed and unpacked sizes (4 + 4), the host
// system (1) and the CRC-32 of the data (4).
constexpr uint8_t kMarker[7] = {'R', 'a', 'r', '!', 0x1a, 0x07, 0x00};
constexpr size_t kBlockHeader = 7;
constexpr size_t kFileCrcOffset = 16;
constexpr uint8_t kFileBlock = 0x74;
constexpr uint16_t kLongBlock = 0x8000;
constexpr uint16_t kSplitBeforeOrAfter = 0x0003;
constexpr int kMostBlocksPassedOver = 64;

class Bytes {
public:
    explicit Bytes(const ArchiveSource& source) : source_(source) {
        if (!source.data) file_.open(source.path, platform::File::Read, platform::File::OpenExisting);
    }
    bool Read(uint64_t at, void* out, size_t n) {
        if (source_.data) {
            if (at > source_.size || source_.size - at < n) return false;
            std::memcpy(out, static_cast<const uint8_t*>(source_.data) + at, n);
            return true;
        }
        return file_.isOpen() && file_.readAt(at, out, n) == int64_t(n);
    }

private:
    const ArchiveSource& source_;
    platform::File file_;
};

}  // namespace

std::optional<uint32_t> RarMemberCrc(const ArchiveSource& source, uint64_t position) {
    Bytes bytes(source);
    uint8_t head[kFileCrcOffset + 4];
    if (bytes.Read(position, head, sizeof kMarker) && std::memcmp(head, kMarker, sizeof kMarker) == 0)
        position += sizeof kMarker;
    for (int n = 0; n < kMostBlocksPassedOver; ++n) {
        if (!bytes.Read(position, head, kBlockHeader)) return std::nullopt;
        const uint16_t flags = platform::GetLE16(head + 3);
        const uint16_t size = platform::GetLE16(head + 5);
        if (size < kBlockHeader) return std::nullopt;
        if (head[2] == kFileBlock) {
            if (size < sizeof head || (flags & kSplitBeforeOrAfter) != 0) return std::nullopt;
            if (!bytes.Read(position, head, sizeof head)) return std::nullopt;
            return platform::GetLE32(head + kFileCrcOffset);
        }
        uint64_t next = position + size;
        if (flags & kLongBlock) {
            uint8_t added[4];
            if (!bytes.Read(position + kBlockHeader, added, sizeof added)) return std::nullopt;
            next += platform::GetLE32(added);
        }
        position = next;
    }
    return std::nullopt;
}

}  // namespace qor::outside
