#pragma once
// The fields of one member header that the extraction pipeline and the
// listings work from (filled from the format reader's current-member state).
#include <cstdint>
#include <string>

namespace kelt {

struct MemberView {
    std::string name;          // stored name after reading (separators '\')
    size_t fileSpecPos = 0;    // start of the file-name part inside `name`
    std::string comment;
    int archiverVersion = 0;
    int minVersion = 0;
    int hostOs = 0;
    int flags = 0;
    int method = 0;
    int fileType = 0;
    uint64_t originalSize = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    uint32_t dosTime = 0;      // MS-DOS stamp as stored (after clamping)
    uint64_t writeTime = 0;    // UTC file times
    uint64_t accessTime = 0;
    uint64_t createTime = 0;
    uint32_t accessMode = 0;   // attribute word
    uint32_t hostData = 0;
    bool dosLike = false;

    // The file-name part (from the file-spec position on, clamped).
    std::string namePart() const {
        return fileSpecPos <= name.size() ? name.substr(fileSpecPos) : name;
    }
};

// Member flags.
constexpr int MEMBER_FLAG_GARBLED = 0x01;
constexpr int MEMBER_FLAG_VOLUME = 0x04;
constexpr int MEMBER_FLAG_EXTFILE = 0x08;
constexpr int MEMBER_FLAG_PATHSYM = 0x10;
constexpr int MEMBER_FLAG_BACKUP = 0x20;

// Why a member cannot be extracted, in the order the reasons are reported:
// a format version from 4 on, a garbled (password) member, a method above 4
// or method 4 of archiver version 1, a file type other than binary or text.
enum class Unsupported { None, Version, Garbled, Method, FileType };

inline Unsupported UnsupportedReason(const MemberView& m) {
    if (m.minVersion >= 4) return Unsupported::Version;
    if (m.flags & MEMBER_FLAG_GARBLED) return Unsupported::Garbled;
    if (m.method > 4 || (m.method == 4 && m.archiverVersion == 1)) return Unsupported::Method;
    if (m.fileType != 0 && m.fileType != 1) return Unsupported::FileType;
    return Unsupported::None;
}

}  // namespace kelt
