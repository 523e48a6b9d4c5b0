#pragma once
// One archive read from its start through libarchive: every format and
// compression it knows, one entry after another. What the stand-in
// libraries share, whatever interface they speak.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "reader/stream_check.h"

struct archive;
struct archive_entry;

namespace qor::outside {

// What an entry holds as this system sees it.
enum class EntryKind { File, Folder, Other };  // Other: links, devices, pipes

struct EntryInfo {
    std::string name;        // stored path as its bytes, '/' or '\' as stored
    EntryKind kind = EntryKind::File;
    uint64_t size = 0;       // declared size (0 when the format does not say)
    bool sizeKnown = false;
    int64_t modified = 0;    // UTC seconds
    uint32_t mode = 0;       // permission bits as stored
    bool encrypted = false;
};

// The name of the one member of a lone compressed file: the archive's file
// name without its last extension ("notes.txt.gz" holds "notes.txt").
std::string RawMemberName(std::string_view archivePath);

class ArchiveReader {
public:
    ArchiveReader();
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // Opens `path` (separators '\' or '/'); false when no format knows it.
    bool Open(const std::string& path);
    // Opens bytes held by the caller, who keeps them alive meanwhile.
    bool OpenMemory(const void* data, size_t size);
    void Close();
    bool isOpen() const { return archive_ != nullptr; }

    // The next entry; false at the end or when the headers are damaged
    // (failed() then tells which).
    bool Next(EntryInfo& info);
    bool failed() const { return failed_; }
    // The ordinal of the entry Next gave last (0 for the first).
    int index() const { return index_; }

    // Reads the data of the current entry in pieces; the sink answers false
    // to stop. True only when every byte came out and the format found no
    // fault (a check value that does not match, a cut-off archive).
    // The checks of the archive's compressed stream as a whole (gzip's
    // trailers, a stream read to its end): a member counts as intact only
    // when they pass too. Worked out once per opened archive.
    bool StreamIntact();

    template <typename Sink>
    bool ReadData(Sink&& sink) {
        return ReadDataWith(&sink, [](void* s, const void* p, size_t n) { return (*static_cast<Sink*>(s))(p, n); });
    }

private:
    bool ReadDataWith(void* sink, bool (*put)(void*, const void*, size_t));
    bool Prepare();

    archive* archive_ = nullptr;
    bool failed_ = false;
    int index_ = -1;
    std::string rawName_;
    ArchiveSource source_;
    int streamIntact_ = -1;  // -1 not worked out yet, else 0 or 1
    // The CRC-32 the current entry's data must have, where the reader
    // checks it itself (libarchive does not).
    std::optional<uint32_t> expectedCrc_;
};

}  // namespace qor::outside
