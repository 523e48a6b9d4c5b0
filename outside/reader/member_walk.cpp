#include "reader/member_walk.h"

#include "qor/platform/fs.h"
#include "reader/member_output.h"

namespace qor::outside {
namespace {

std::string Backslashed(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// `path` is some folder (or none) joined with `tail`.
bool JoinedWith(std::string_view path, std::string_view tail) {
    if (path.size() < tail.size() || path.substr(path.size() - tail.size()) != tail) return false;
    const size_t before = path.size() - tail.size();
    return before == 0 || path[before - 1] == '\\';
}

}  // namespace

OpenOutcome MemberWalk::Open(const std::string& path) {
    path_ = path;
    pending_ = haveCurrent_ = false;
    if (!platform::FileExists(path)) return OpenOutcome::CannotOpen;
    if (!reader_.Open(path)) return OpenOutcome::CannotOpen;
    if (reader_.Next(current_)) {
        pending_ = true;
        return OpenOutcome::Opened;
    }
    // An archive without members opens; a file no format knows does not.
    return reader_.failed() ? OpenOutcome::NotAnArchive : OpenOutcome::Opened;
}

const EntryInfo* MemberWalk::Next() {
    if (pending_) {
        pending_ = false;
        haveCurrent_ = true;
        return &current_;
    }
    haveCurrent_ = reader_.Next(current_);
    return haveCurrent_ ? &current_ : nullptr;
}

std::string MemberWalk::HeaderName() const {
    std::string name = Backslashed(current_.name);
    if (current_.kind == EntryKind::Folder && (name.empty() || name.back() != '\\')) name.push_back('\\');
    return name;
}

bool MemberWalk::Extract(const char* destPath, const char* destName) {
    if (!haveCurrent_) return false;
    const std::string folder = destPath ? destPath : "";
    if (!destName || !*destName) return ExtractEntry(reader_, current_, folder, Layout::WithFolders);
    const std::string full = folder.empty() ? std::string(destName) : JoinFolder(folder, destName);
    // The host joined a folder and the header name: the stored name is
    // placed below that folder again, inside it whatever it says.
    const std::string header = HeaderName();
    const std::string fullBackslashed = Backslashed(full);
    if (!header.empty() && JoinedWith(fullBackslashed, header))
        return ExtractEntry(reader_, current_, full.substr(0, full.size() - header.size()), Layout::WithFolders);
    if (current_.kind != EntryKind::File || current_.encrypted) return false;
    return WriteMember(reader_, current_, full);
}

bool MemberWalk::Test() { return haveCurrent_ && TestEntry(reader_, current_); }

}  // namespace qor::outside
