#pragma once
// The files an archive is read from. A single archive is one part; a set
// of split files has its parts beside the .zip, which holds the last one:
// NAME.z01, NAME.z02, ... NAME.zip. Reads run on from one part into the
// next, so an entry's data or the directory may cross part boundaries.
// Sequential reads come from one read-ahead buffer: the directory's records
// and entries that follow each other cost one system call per piece, not
// one per header or name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qor/platform/fs.h"

namespace qor::zip {

// The file of part `disk` (0-based) of a set whose last part is `lastDisk`.
std::string SplitPartPath(const std::string& zipPath, uint32_t disk, uint32_t lastDisk);

class ArchiveParts {
public:
    // Opens `path` as the only part; false when it cannot be opened.
    bool Open(const std::string& path);
    // Declares the set's last disk number: the disks numbered 0 up to
    // lastDisk - 1 are split files beside the path opened, which becomes
    // disk lastDisk.
    void SetLastDisk(uint32_t lastDisk);
    void Close();
    bool IsOpen() const { return !parts_.empty() && parts_.back().file.isOpen(); }
    uint32_t LastDisk() const { return parts_.empty() ? 0 : static_cast<uint32_t>(parts_.size() - 1); }
    uint64_t LastPartSize() const { return parts_.empty() ? 0 : parts_.back().size; }
    const std::string& Path() const { return path_; }

    // Positions the reader; false when the part cannot be opened.
    bool Seek(uint32_t disk, uint64_t offset);
    // Reads up to `size` bytes, continuing into the next parts; fewer when
    // the last part ends (or a part is missing). Served from the read-ahead
    // buffer; a request of a whole piece or more goes straight to the file
    // once the buffered bytes are used.
    size_t Read(void* buffer, size_t size);
    // Moves the position on by `size` bytes without reading, into the next
    // parts as needed; false when the last part ends first.
    bool Skip(uint64_t size);
    // Reads exactly `size` bytes at an offset of one part.
    bool ReadAt(uint32_t disk, uint64_t offset, void* buffer, size_t size);
    uint32_t Disk() const { return disk_; }
    uint64_t Offset() const { return offset_; }

private:
    struct Part {
        std::string path;
        platform::File file;
        uint64_t size = 0;
        bool tried = false;
    };
    bool Ensure(uint32_t disk);
    // Bytes of the current part from the read-ahead buffer into `out`, up
    // to `size`; 0 when the position lies outside what the buffer holds.
    size_t FromBuffer(uint8_t* out, size_t size);

    std::string path_;
    std::vector<Part> parts_;
    uint32_t disk_ = 0;
    uint64_t offset_ = 0;
    // The read-ahead piece: part `aheadDisk_` from `aheadOffset_` on.
    std::vector<uint8_t> ahead_;
    size_t aheadLength_ = 0;
    uint32_t aheadDisk_ = 0;
    uint64_t aheadOffset_ = 0;
};

}  // namespace qor::zip
