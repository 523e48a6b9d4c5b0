#pragma once
// TZipEngine: the main form's ZIP component. Reads an archive's directory
// and extracts the entries that FilesList (or DoAll) selects, through the
// member decoders.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "qor/platform/fs.h"
#include "zip/archive_parts.h"
#include "zip/stored_names.h"
#include "zip/zip_entry.h"

namespace qor::zip {

class WorkBuffers;

enum class TSortMode { ByName, ByFileName, ByDirectoryName, ByDate, ByCompressedSize, ByUnCompressedSize, ByRate, ByNone };
enum class TOverwriteMode { Prompt, Always, Never, ifNewer, ifOlder };
enum class TIncompleteZipMode { izAssumeMulti, izAssumeBad, izAssumeNotAZip };

// What became of one selected entry (for hosts that report per entry).
enum class EntryOutcome {
    Extracted,      // written and its CRC matched
    Folder,         // a folder entry, created (RecreateDirs)
    Skipped,        // existing file kept (question answered No, Never, date rule)
    NoPassword,     // encrypted and the password check failed
    UnsafeName,     // the stored path leads outside the destination
    CannotCreate,   // the output file could not be created
    UnknownMethod,  // a compression method no decoder handles
    BadData,        // CRC mismatch, damaged data, more or fewer bytes than the stored size
    SharedData,     // its data overlaps an entry's before it in the directory
};

class TZipEngine {
public:
    TZipEngine();
    ~TZipEngine();
    TZipEngine(const TZipEngine&) = delete;
    TZipEngine& operator=(const TZipEngine&) = delete;

    const std::string& ZipName() const { return zipName_; }
    // Equal to the current name (case ignored): nothing happens. Otherwise
    // the directory read before is dropped and an open archive closed. A
    // name ending in '?' asks for the archive.
    void SetZipName(const std::string& value);
    const std::string& DestDir() const { return destDir_; }
    // One trailing '\' is removed; "?" asks for a folder.
    void SetDestDir(const std::string& value);

    bool RecreateDirs = false;
    OemConvert OEMConvert = OemConvert::oemAlways;
    std::vector<std::string> FilesList;
    bool DoAll = false;
    TSortMode SortMode = TSortMode::ByNone;
    TOverwriteMode OverwriteMode = TOverwriteMode::Prompt;
    TIncompleteZipMode IncompleteZipMode = TIncompleteZipMode::izAssumeMulti;
    bool RetainAttributes = true;
    bool ReplaceReadOnly = false;
    bool DoProcessMessages = true;
    bool KeepZipOpen = false;
    std::string Password;
    // Called once per selected entry with the output path (empty when the
    // stored path was refused); unassigned on the form.
    std::function<void(const TZipHeaderInfo&, const std::string& path, EntryOutcome)> OnEntryDone;

    void ReadDirectory();
    int Count() const { return static_cast<int>(entries_.size()); }
    // The file-name part of entry `index` in SortMode order; raises
    // platform::EListError "Index %d is out of range" outside 0..Count-1.
    std::string EntryName(int index);
    const TZipHeaderInfo& Entry(int index);
    const TEndCentral& EndCentral() const { return end_; }
    // True when the archive had no readable directory and its entries were
    // found by scanning for local headers.
    bool DirectoryRecovered() const { return recovered_; }
    // The first entry in SortMode order whose file-name part is not empty;
    // 0 when there is none.
    int FirstFileIndex();

    // Extracts the selected entries; the number of files extracted.
    int ExtractSelected();
    // Extracts entry `index` (SortMode order) and nothing else, whatever
    // FilesList holds; the number of files extracted (0 or 1).
    int ExtractEntry(int index);

private:
    void OpenArchive();
    void CloseArchive();
    void ReadDirectoryFrom();
    bool ReadDirectoryFile();
    void Recover(bool multiPart);
    void ProcessMessages();
    const std::vector<size_t>& View();
    size_t ViewIndex(int index);
    bool Selected(const TZipHeaderInfo& entry) const;
    int Extract(const std::function<bool(size_t)>& select);
    std::optional<uint64_t> ReadLocalHeader(const TZipHeaderInfo& entry);
    bool ExtractOne(const TZipHeaderInfo& entry, uint64_t namesLength, WorkBuffers& buffers);
    bool OpenOutput(const TZipHeaderInfo& entry, const std::string& path, uint32_t stamp, platform::File& output);
    bool ReplaceExisting(const TZipHeaderInfo& entry, const std::string& path, uint32_t stamp) const;
    void Report(const TZipHeaderInfo& entry, const std::string& path, EntryOutcome outcome);
    bool ArchiveChanged() const;

    std::string zipName_;
    std::string destDir_;
    ArchiveParts archive_;
    std::vector<TZipHeaderInfo> entries_;
    std::vector<size_t> view_;  // SortMode order of entries_
    std::optional<TSortMode> viewMode_;  // the order view_ holds
    TEndCentral end_;
    bool loaded_ = false;
    bool recovered_ = false;
    std::optional<int64_t> loadedStamp_;  // modification time when read
};

}  // namespace qor::zip
