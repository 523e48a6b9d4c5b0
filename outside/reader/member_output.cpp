/*
 * Maps a stored member name to a path inside a destination folder and writes the member there.
 * RelativeOutputPath confines the name and, in the flat layout, drops its folders. MakeFolders
 * creates the missing folders one component at a time. WriteMember streams the current entry into
 * a scratch file and moves it over the target only after the data, the declared size and the whole
 * stream check out.
 */
#include "reader/member_output.h"

#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"
#include "qor/platform/path_components.h"

namespace qor::outside {
namespace {

using platform::IsSeparator;

// A name beside `target` that nothing uses yet, created empty for writing.
bool CreateScratch(const std::string& target, platform::File& file, std::string& scratch) {
    // Tries target.part0 through target.part999 and keeps the first one that CreateNew can create,
    // so no existing file is overwritten.
    for (int n = 0; n < 1000; ++n) {
        scratch = target + ".part" + std::to_string(n);
        if (file.open(scratch, platform::File::Write, platform::File::CreateNew)) return true;
        if (platform::GetLastError() != 80) return false;  // anything but "exists"
    }
    return false;
}

}  // namespace

std::string JoinFolder(std::string_view dest, std::string_view relative) {
    std::string path(dest);
    // Adds '\' only when dest is non-empty and lacks a trailing separator: "out" and "a.txt" give
    // "out\a.txt", and "" gives "a.txt".
    if (!path.empty() && !IsSeparator(path.back())) path.push_back('\\');
    return path + std::string(relative);
}

std::optional<std::string> OutputPath(std::string_view dest, std::string_view stored, Layout layout) {
    auto relative = RelativeOutputPath(stored, layout);
    if (!relative) return std::nullopt;
    return JoinFolder(dest, *relative);
}

std::optional<std::string> RelativeOutputPath(std::string_view stored, Layout layout) {
    auto relative = platform::JoinInsideDestination("", stored);
    if (!relative) return std::nullopt;
    if (layout == Layout::Flat) {
        // A name ending in a separator is a folder and has no flat place; otherwise only the part
        // after the last '\' stays, so "docs\a.txt" becomes "a.txt".
        if (IsSeparator(relative->back())) return std::nullopt;
        const size_t last = relative->find_last_of('\\');
        if (last != std::string::npos) relative->erase(0, last + 1);
    }
    return relative;
}

bool MakeFolders(std::string_view dest, std::string_view relative, bool includingLast) {
    size_t pos = 0;
    for (;;) {
        // Walks each '\' in turn: for "a\b\c.txt" without includingLast it makes dest\a, then
        // dest\a\b, and stops before c.txt.
        const size_t next = relative.find('\\', pos);
        if (next == std::string_view::npos && !includingLast) return true;
        const size_t end = next == std::string_view::npos ? relative.size() : next;
        if (end > 0) {
            const std::string folder = JoinFolder(dest, relative.substr(0, end));
            // Checking again after a failed create accepts a folder that appeared in between.
            if (!platform::DirectoryExists(folder) && !platform::CreateDirectory(folder) &&
                !platform::DirectoryExists(folder))
                return false;
        }
        if (next == std::string_view::npos || next + 1 >= relative.size()) return true;
        pos = next + 1;
    }
}

bool WriteMember(ArchiveReader& reader, const EntryInfo& info, const std::string& target) {
    if (platform::DirectoryExists(target)) return false;
    platform::File file;
    std::string scratch;
    if (!CreateScratch(target, file, scratch)) return false;
    uint64_t written = 0;
    bool ok = reader.ReadData([&](const void* data, size_t size) {
        // A short write makes the sink answer false, which stops the reading.
        if (file.write(data, size) != int64_t(size)) return false;
        written += size;
        return true;
    });
    // A declared size the data do not reach is a cut-off member; a stream
    // whose own check fails may have given any data.
    if (info.sizeKnown && written != info.size) ok = false;
    if (ok) ok = reader.StreamIntact();
    if (ok && info.modified != 0) {
        const platform::FileTime stamp = platform::UnixToFileTime(info.modified);
        ok = file.setTimes({0, stamp, stamp});
    }
    file.close();
    if (ok) {
        const uint32_t old = platform::GetFileAttributes(target);
        // Clears the read-only bit so the older target can be deleted and replaced.
        if (old != platform::INVALID_FILE_ATTRIBUTES && (old & platform::FILE_ATTRIBUTE_READONLY))
            platform::SetFileAttributes(target, old & ~platform::FILE_ATTRIBUTE_READONLY);
        if (platform::FileExists(target)) platform::DeleteFile(target);
        ok = platform::MoveFile(scratch, target);
    }
    if (!ok) {
        // The scratch file goes on any failure, so the target stays either the old file or the
        // complete new one.
        platform::DeleteFile(scratch);
        return false;
    }
    // Only a mode with no write bit at all marks the file read-only: 0444 does, 0644 does not.
    if (info.mode != 0 && (info.mode & 0222) == 0)
        platform::SetFileAttributes(target, platform::FILE_ATTRIBUTE_READONLY | platform::FILE_ATTRIBUTE_ARCHIVE);
    return true;
}

}  // namespace qor::outside

namespace qor::outside {

bool ExtractEntry(ArchiveReader& reader, const EntryInfo& info, std::string_view dest, Layout layout) {
    if (info.kind == EntryKind::Folder) {
        // A folder needs nothing made in the flat layout and counts as done.
        if (layout == Layout::Flat) return true;
        const auto relative = RelativeOutputPath(info.name, layout);
        return relative && MakeFolders(dest, *relative, true);
    }
    if (info.kind != EntryKind::File || info.encrypted) return false;
    const auto relative = RelativeOutputPath(info.name, layout);
    if (!relative || relative->back() == '\\') return false;
    if (!MakeFolders(dest, *relative, false)) return false;
    return WriteMember(reader, info, JoinFolder(dest, *relative));
}

bool TestEntry(ArchiveReader& reader, const EntryInfo& info) {
    // Folders pass without reading; links, devices and other kinds fail.
    if (info.kind != EntryKind::File) return info.kind == EntryKind::Folder;
    uint64_t total = 0;
    const bool ok = reader.ReadData([&](const void*, size_t size) {
        total += size;
        return true;
    });
    return ok && (!info.sizeKnown || total == info.size) && reader.StreamIntact();
}

}  // namespace qor::outside
