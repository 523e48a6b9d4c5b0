#pragma once
// TCabKit, the cabinet component of the main form: settings, the open
// cabinet (TCabArchive) and the extraction of its files.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cab/cab_archive.h"
#include "cab/cab_item.h"
#include "cab/extract_options.h"

namespace qor::cab {

enum TCompressionType { ctNone, ctMSZIP, ctLZX };

class TCabKit {
public:
    // Settings.
    std::string TempDirectory;
    TExtractOptions ExtractOptions = eoCreateDirs;
    std::string BaseDirectory;
    // Only used when cabinets are written.
    TCompressionType CompressionType = ctMSZIP;
    int FolderThreshold = 0;
    int SetID = 0;
    int SpanningThreshold = 0;

    // Events; none is assigned on the form. An unassigned confirmation
    // answers yes.
    std::function<bool(const TCabItem& item)> OnConfirmProcess;
    std::function<bool(const std::string& target)> OnConfirmOverwrite;
    std::function<void(const TCabItem& item, const std::string& message)> OnItemFailure;

    TCabKit();
    ~TCabKit();

    // Assigning a name closes any open cabinet and opens this one; an empty
    // name only closes.
    void SetFileName(const std::string& name);
    const std::string& FileName() const { return fileName_; }
    void OpenCabinet(const std::string& name) { SetFileName(name); }
    void CloseCabinet() { SetFileName(""); }
    bool IsOpen() const { return archive_ != nullptr; }

    int Count() const;
    // Raises the platform list's index error outside 0..Count()-1.
    const TCabItem& Items(int index) const;
    TCabArchive* Archive() const { return archive_.get(); }

    // Extracts item `index` to `newName` (empty: its stored name under
    // BaseDirectory). True when the file was written whole; failures go to
    // OnItemFailure, never raise, and leave no partial file. An item whose
    // data overlap an earlier file's (SharesData) is refused, and so are
    // later files of the same name that do.
    bool ExtractItem(int index, const std::string& newName);

private:
    std::string fileName_;
    std::unique_ptr<TCabArchive> archive_;
};

}  // namespace qor::cab
