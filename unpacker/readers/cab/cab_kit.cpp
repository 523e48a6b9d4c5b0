/*
 * Opens and closes the component's cabinet through TCabArchive, and extracts one item by running a
 * whole FDICopy whose chooser accepts only that item's stored name. The open archive and the file
 * name are set together, so FileName is empty whenever no cabinet is open.
 */
#include "cab/cab_kit.h"

#include "cab/cab_exceptions.h"
#include "qor/platform/fs.h"

namespace qor::cab {

TCabKit::TCabKit() = default;
TCabKit::~TCabKit() = default;

void TCabKit::SetFileName(const std::string& name) {
    // Closing comes first, so an open that throws below leaves the component closed with an empty
    // name.
    archive_.reset();
    fileName_.clear();
    if (name.empty()) return;
    // A name of a file that does not exist would start a new cabinet to be
    // written; this component only reads.
    if (!platform::FileExists(name)) throw ECabError(messages::kReadError);
    archive_ = std::make_unique<TCabArchive>(name, TempDirectory, BaseDirectory, ExtractOptions);
    fileName_ = name;
}

int TCabKit::Count() const { return archive_ ? static_cast<int>(archive_->Items().size()) : 0; }

const TCabItem& TCabKit::Items(int index) const {
    if (index < 0 || index >= Count())
        throw platform::EListError("List index out of bounds (" + std::to_string(index) + ")");
    return archive_->Items()[static_cast<size_t>(index)];
}

bool TCabKit::ExtractItem(int index, const std::string& newName) {
    if (!archive_) throw ECabNoArchive(messages::kNoArchive);
    const TCabItem item = Items(index);
    if (OnConfirmProcess && !OnConfirmProcess(item)) return false;
    TCabArchive& archive = *archive_;
    // Every file whose stored name equals the item's is chosen, so later files of that name go to
    // the same target.
    auto choose = [&](const std::string& stored) -> std::optional<std::string> {
        if (stored != item.FileName) return std::nullopt;
        return newName.empty() ? archive.DefaultTarget(stored) : newName;
    };
    OverwriteQuery overwrite;
    if (OnConfirmOverwrite) overwrite = OnConfirmOverwrite;
    bool written = false;
    auto done = [&](const std::string& stored, const std::string&) { written = written || stored == item.FileName; };
    TCabArchive::Failure failure;
    const bool ok = archive.Extract(choose, overwrite, done, &failure);
    // A refused or unchosen item never reaches done, so written stays false and the call reports a
    // failure.
    if (!ok || !written) {
        if (OnItemFailure) OnItemFailure(item, failure.thrown);
        return false;
    }
    return true;
}

}  // namespace qor::cab
