#pragma once
// An open cabinet: its FDI context, cabinet information and file list, and
// the extraction of its files through FDICopy.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cab/cab_item.h"
#include "cab/extract_options.h"
#include "fdi.h"

namespace qor::cab {

// Where one file of the cabinet goes: the target path, or nothing to skip
// it. Called at each file start with the stored name.
using TargetChooser = std::function<std::optional<std::string>(const std::string& storedName)>;
// Asked before an existing target is opened for writing; false skips.
using OverwriteQuery = std::function<bool(const std::string& target)>;
// Told when a file is written and closed.
using FileDone = std::function<void(const std::string& storedName, const std::string& target)>;
// Told when a file is refused because its data overlap another file's.
using FileRefused = std::function<void(const std::string& storedName)>;

class TCabArchive {
public:
    // Opens `path` for reading and lists its files; raises ECabError.
    TCabArchive(const std::string& path, const std::string& tempDirectory, const std::string& baseDirectory,
                TExtractOptions options);
    ~TCabArchive();
    TCabArchive(const TCabArchive&) = delete;
    TCabArchive& operator=(const TCabArchive&) = delete;

    const std::vector<TCabItem>& Items() const { return items_; }
    const fdi::FDICABINETINFO& Info() const { return info_; }
    const fdi::ERF& Error() const { return erf_; }
    const std::string& NextCabinet() const { return nextCabinet_; }
    const std::string& NextDisk() const { return nextDisk_; }
    uint16_t SetID() const { return setId_; }
    uint16_t CabinetIndex() const { return cabinetIndex_; }

    // The target of a stored name when no explicit one is given.
    std::string DefaultTarget(const std::string& storedName) const;

    // Why an extraction failed.
    struct Failure {
        std::string thrown;      // why a file could not be started (an exception's message)
        std::string unfinished;  // target opened but not completed; it has been removed
    };
    // One FDICopy over the cabinet that writes each file the chooser names;
    // a file whose data overlap another file's (TCabItem::SharesData) is
    // refused before it is chosen. False when FDICopy failed; the file it
    // was writing is removed then.
    bool Extract(const TargetChooser& choose, const OverwriteQuery& overwrite, const FileDone& done,
                 Failure* failure = nullptr, const FileRefused& refused = {});

private:
    struct ExtractRun;
    static fdi::INT_PTR ListNotify(fdi::FDINOTIFICATIONTYPE type, fdi::FDINOTIFICATION* n);
    static fdi::INT_PTR ExtractNotify(fdi::FDINOTIFICATIONTYPE type, fdi::FDINOTIFICATION* n);
    fdi::INT_PTR StartFile(ExtractRun& run, const fdi::FDINOTIFICATION& n);
    void Load();
    void MarkSharedData(fdi::INT_PTR hf);
    void Destroy();

    char cabinetName_[256] = {};
    char cabinetPath_[256] = {};  // with its trailing separator
    fdi::HFDI hfdi_ = nullptr;
    fdi::ERF erf_{};
    fdi::FDICABINETINFO info_{};
    std::string nextCabinet_, nextDisk_;
    uint16_t setId_ = 0, cabinetIndex_ = 0;
    std::vector<TCabItem> items_;
    std::string baseDirectory_, tempDirectory_;
    TExtractOptions options_;
};

}  // namespace qor::cab
