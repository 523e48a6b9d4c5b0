#pragma once
// The working of a stand-in library of the common archiver API family: its
// command entry and its archive handles over ArchiveReader. The exports of
// each library (prefix + suffix) call these; nothing here knows a prefix.
#include <cstdint>
#include <string>

#include "reader/archive_reader.h"
#include "reader/header_entries.h"

namespace qor::outside {

// Runs a command line (command_line.h). Returns 0 when every member it
// selected came out intact, else a family error code: the archive missing
// or unreadable, no member matching, a member not extracted whole. Each
// failure also gets a line in `output` (CR LF, cut to `size`, NUL-ended)
// when the caller gave a buffer; "l" lists the selected names there.
int RunArchiverCommand(const std::string& line, char* output, uint32_t size);

// An archive opened through the handle entries. FindFirst reads from the
// archive's start again; the getters answer for the member found last.
class ArchiveHandle {
public:
    bool Open(const std::string& path);
    const std::string& path() const { return path_; }
    // 0 when a member matching `pattern` was found, -1 at the end, an error
    // code when the archive cannot be read.
    int FindFirst(const std::string& pattern, void* record);
    int FindNext(void* record);
    bool haveMember() const { return haveMember_; }
    const EntryInfo& member() const { return member_; }
    // The member's Windows attribute word: folder 0x10; a link, device or
    // pipe 0x400 (not a file of its own); otherwise archive 0x20, and
    // read-only 0x01 when it has no write bit.
    uint32_t Attributes() const;
    int fileCount();

private:
    int FindMatching(void* record);

    std::string path_;
    std::string pattern_ = "*.*";
    ArchiveReader reader_;
    EntryInfo member_;
    bool haveMember_ = false;
};

// Fills the 558-byte member record of the family from a member: original
// size, MS-DOS date and time, stored name.
void FillMemberRecord(const EntryInfo& member, void* record);

}  // namespace qor::outside
