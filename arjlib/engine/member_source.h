#pragma once
// What the extraction pipeline and the listings need from the format
// reader, as one small interface: open an archive (main header found and
// read), walk its member headers, position at or skip member data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/archive_stream.h"
#include "engine/member_view.h"

namespace kelt {

struct MainHeaderView {
    int archiverVersion = 0;
    int flags = 0;
    uint64_t createTime = 0;    // UTC file time
    uint64_t modifyTime = 0;    // UTC file time (archiver version 6 and up)
    std::string comment;
    bool hasPrefix = false;     // main header found at a non-zero offset
};

class MemberSource {
public:
    virtual ~MemberSource() = default;
    // Opens the archive, finds and reads its main header. Failures are
    // fatal errors naming `operation`.
    virtual void Open(const std::string& archivePath, const char* operation) = 0;
    virtual const MainHeaderView& Main() const = 0;
    // Reads the next member header; false at the end marker.
    virtual bool Next(MemberView& member) = 0;
    // Skips the current member's data.
    virtual void Skip() = 0;
    // Positions the archive at the current member's data (headers read from
    // an index file); no-op otherwise.
    virtual void PositionAtData() = 0;
    // Skips what is left of the current member's data after a damaged
    // member was abandoned.
    virtual void SkipRest() = 0;
    // Whether the last member skipped carried the continues-on-next-volume
    // flag.
    virtual bool LastSkippedContinues() const = 0;
    // The stream the decoders read member data from.
    virtual ArchiveStream& Data() = 0;
    // Number of headers read so far (main header not counted).
    virtual int HeadersRead() const = 0;
    virtual void Close() = 0;
};

// The members of an archive, read by the format reader.
std::unique_ptr<MemberSource> MakeMemberSource();

}  // namespace kelt
