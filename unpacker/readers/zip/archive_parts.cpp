/*
 * Reads a zip archive that may be split over several files as one byte stream addressed by disk
 * number and offset. Open takes the .zip as the only part, and SetLastDisk then numbers the
 * earlier .z01 files before it; Ensure opens those files on first use. Read, Skip and Seek share
 * one current position and a read-ahead piece keyed by disk and offset, while ReadAt changes
 * neither.
 */
#include "zip/archive_parts.h"

#include <algorithm>
#include <cstdio>

namespace qor::zip {
namespace {

// The read-ahead piece: large enough that the headers and data of small
// entries come several dozen to one read, small beside the memory limit.
constexpr size_t kReadAhead = 256 * 1024;

}  // namespace

std::string SplitPartPath(const std::string& zipPath, uint32_t disk, uint32_t lastDisk) {
    // Example: "dir\data.zip" with lastDisk 2 gives "dir\data.z01" for disk 0, "dir\data.z02" for
    // disk 1, and the path itself for disk 2.
    if (disk >= lastDisk) return zipPath;
    const size_t separator = zipPath.find_last_of("\\/");
    const size_t dot = zipPath.rfind('.');
    const std::string stem =
        dot == std::string::npos || (separator != std::string::npos && dot < separator) ? zipPath
                                                                                         : zipPath.substr(0, dot);
    char extension[16];
    std::snprintf(extension, sizeof extension, ".z%02u", static_cast<unsigned>(disk + 1));
    return stem + extension;
}

bool ArchiveParts::Open(const std::string& path) {
    Close();
    path_ = path;
    parts_.resize(1);
    parts_[0].path = path;
    parts_[0].tried = true;
    if (!parts_[0].file.open(path, platform::File::Read, platform::File::OpenExisting)) {
        parts_.clear();
        return false;
    }
    parts_[0].size = parts_[0].file.size().value_or(0);
    return true;
}

void ArchiveParts::SetLastDisk(uint32_t lastDisk) {
    if (parts_.empty() || lastDisk == LastDisk()) return;
    aheadLength_ = 0;  // the disk numbers change
    Part last = std::move(parts_.back());
    parts_.clear();
    // The opened file moves to index lastDisk; the other parts get paths only and are opened on
    // first use.
    parts_.resize(lastDisk + 1);
    for (uint32_t disk = 0; disk < lastDisk; ++disk) parts_[disk].path = SplitPartPath(path_, disk, lastDisk);
    parts_[lastDisk] = std::move(last);
}

void ArchiveParts::Close() {
    parts_.clear();
    disk_ = 0;
    offset_ = 0;
    aheadLength_ = 0;
}

bool ArchiveParts::Ensure(uint32_t disk) {
    if (disk >= parts_.size()) return false;
    Part& part = parts_[disk];
    // tried marks a part as attempted, so a missing part is opened at most once and then stays
    // closed.
    if (!part.tried) {
        part.tried = true;
        if (part.file.open(part.path, platform::File::Read, platform::File::OpenExisting))
            part.size = part.file.size().value_or(0);
    }
    return part.file.isOpen();
}

bool ArchiveParts::Seek(uint32_t disk, uint64_t offset) {
    disk_ = disk;
    offset_ = offset;
    return Ensure(disk);
}

size_t ArchiveParts::FromBuffer(uint8_t* out, size_t size) {
    // Example: a piece at offset 1000 with length 500 serves a read at offset 1200 with at most
    // 300 bytes, and a read at offset 1500 with none.
    if (disk_ != aheadDisk_ || offset_ < aheadOffset_ || offset_ - aheadOffset_ >= aheadLength_) return 0;
    const size_t at = static_cast<size_t>(offset_ - aheadOffset_);
    const size_t n = std::min(size, aheadLength_ - at);
    std::copy_n(ahead_.data() + at, n, out);
    offset_ += n;
    return n;
}

size_t ArchiveParts::Read(void* buffer, size_t size) {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < size && Ensure(disk_)) {
        Part& part = parts_[disk_];
        if (offset_ >= part.size) {
            // At the end of the last part the read returns short; otherwise it goes on at offset 0
            // of the next part.
            if (disk_ + 1 >= parts_.size()) break;
            ++disk_;
            offset_ = 0;
            continue;
        }
        if (const size_t n = FromBuffer(out + done, size - done)) {
            done += n;
            continue;
        }
        const uint64_t left = part.size - offset_;
        const size_t wanted = size - done;
        if (wanted >= kReadAhead) {
            const size_t want = static_cast<size_t>(std::min<uint64_t>(left, wanted));
            const int64_t got = part.file.readAt(offset_, out + done, want);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
            offset_ += static_cast<uint64_t>(got);
            continue;
        }
        if (ahead_.empty()) ahead_.resize(kReadAhead);
        // The refill leaves the position where it is; the next pass of the loop copies from the
        // new piece through FromBuffer.
        const int64_t got =
            part.file.readAt(offset_, ahead_.data(), static_cast<size_t>(std::min<uint64_t>(left, kReadAhead)));
        if (got <= 0) break;
        aheadDisk_ = disk_;
        aheadOffset_ = offset_;
        aheadLength_ = static_cast<size_t>(got);
    }
    return done;
}

bool ArchiveParts::Skip(uint64_t size) {
    while (Ensure(disk_)) {
        // The min keeps left from wrapping when the position lies past the part's end. Example:
        // with parts of 100 and 200 bytes, Skip(50) from offset 80 of disk 0 ends at offset 30 of
        // disk 1.
        const uint64_t left = parts_[disk_].size - std::min(offset_, parts_[disk_].size);
        if (size <= left) {
            offset_ += size;
            return true;
        }
        if (disk_ + 1 >= parts_.size()) return false;
        size -= left;
        ++disk_;
        offset_ = 0;
    }
    return false;
}

bool ArchiveParts::ReadAt(uint32_t disk, uint64_t offset, void* buffer, size_t size) {
    if (!Ensure(disk)) return false;
    Part& part = parts_[disk];
    // The size is checked against the part's remaining length rather than against offset + size,
    // so the sum cannot wrap; a short read also fails.
    return offset <= part.size && size <= part.size - offset &&
           part.file.readAt(offset, buffer, size) == static_cast<int64_t>(size);
}

}  // namespace qor::zip
