#pragma once
// The 558-byte member record that FindFirst of a common-archiver library
// fills, as the public header of the family's ARJ library defines it. The
// unpacker reads the stored file name and, for ARJ members, the host's OS
// type and the mode text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Kelt32J.h"

namespace qor::bindings {

struct MemberRecordLayout {
    static constexpr std::size_t kSize = sizeof(KeltMemberRecord);
    static constexpr std::size_t kOsTypeOffset = offsetof(KeltMemberRecord, uOSType);  // 32-bit, little-endian
    static constexpr std::size_t kFileNameOffset = offsetof(KeltMemberRecord, szFileName);
    static constexpr std::size_t kFileNameSize = sizeof(KeltMemberRecord::szFileName);
    // Seven letters and a NUL; the sixth is 'V' when the member continues on
    // the next volume of a set.
    static constexpr std::size_t kModeOffset = offsetof(KeltMemberRecord, szMode);
    static constexpr std::size_t kModeNextVolume = 5;
};

// A zeroed record handed to FindFirst as raw bytes.
class MemberRecord {
public:
    MemberRecord() { bytes_.fill(0); }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }
    // The stored name: the bytes of the name field up to the first NUL, never
    // past the field even when the library left it unterminated.
    std::string FileName() const;
    // The host's OS type as the library reports it (0 MS-DOS, 2 UNIX ...).
    uint32_t OsType() const;
    // The member goes on in the next volume of a set.
    bool ContinuesOnNextVolume() const;

private:
    std::array<uint8_t, MemberRecordLayout::kSize> bytes_;
};
static_assert(sizeof(MemberRecord) == MemberRecordLayout::kSize);

}  // namespace qor::bindings
