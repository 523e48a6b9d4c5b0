#pragma once
// An archive walked one header at a time, as the RAR library and the
// packer plug-ins are driven: open (which already reads the first header,
// so a file no format knows fails there), read a header, then extract,
// test or pass over that member.
#include <optional>
#include <string>
#include <string_view>

#include "reader/archive_reader.h"

namespace qor::outside {

// A file whose first header cannot be read is NotAnArchive.
enum class OpenOutcome { Opened, CannotOpen, NotAnArchive };

class MemberWalk {
public:
    OpenOutcome Open(const std::string& path);
    const std::string& path() const { return path_; }

    // The next member, or nothing at the end (damaged() tells a damaged
    // archive from its end).
    const EntryInfo* Next();
    bool damaged() const { return reader_.failed(); }
    // The current member's stored name with '\' between folders, and a
    // trailing '\' for a folder.
    std::string HeaderName() const;

    // Extracts the current member. `destPath` and `destName` are the host's
    // (either may be null or empty): a name that ends in the member's
    // header name places the member below the folder before it, through
    // its stored name, so the stored name never leads outside that folder;
    // any other name is the host's own choice of a file. Without a name the
    // member goes below `destPath` under its stored name.
    bool Extract(const char* destPath, const char* destName);
    bool Test();

private:
    std::string path_;
    ArchiveReader reader_;
    EntryInfo current_;
    bool pending_ = false;  // the first header, read by Open, not yet given
    bool haveCurrent_ = false;
};

}  // namespace qor::outside
