/*
 * Reads three fields from the raw record bytes at MemberRecordLayout offsets. It decodes the OS
 * type as little-endian, so the result does not depend on the host's byte order.
 */
#include "bindings/member_record.h"

#include "qor/platform/byte_order.h"

namespace qor::bindings {

std::string MemberRecord::FileName() const {
    const auto* first = bytes_.data() + MemberRecordLayout::kFileNameOffset;
    std::size_t length = 0;
    while (length < MemberRecordLayout::kFileNameSize && first[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(first), length);
}

uint32_t MemberRecord::OsType() const {
    return platform::GetLE32(bytes_.data() + MemberRecordLayout::kOsTypeOffset);
}

bool MemberRecord::ContinuesOnNextVolume() const {
    return bytes_[MemberRecordLayout::kModeOffset + MemberRecordLayout::kModeNextVolume] == 'V';
}

}  // namespace qor::bindings
