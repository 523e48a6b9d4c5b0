/*
 * Handles one archive at a time. SetZipName drops all cached state. ReadDirectory opens the
 * archive, finds the end record and reads the central directory; if that fails, it falls back to a
 * ".zfc" directory file or a local-header scan. It also records the write time, so a later call
 * rereads only when the file changed. Callers address entries through View, an index order built
 * lazily for SortMode. Both extraction calls pass a per-index predicate to Extract.
 */
#include "zip/zip_engine.h"

#include <algorithm>
#include <cstdio>

#include "qor/platform/break_signal.h"
#include "qor/platform/exception.h"
#include "qor/platform/fs.h"
#include "qor/platform/ui.h"
#include "zip/central_directory.h"
#include "zip/end_record_search.h"
#include "zip/file_patterns.h"
#include "zip/recovery_scan.h"
#include "zip/zip_exceptions.h"

namespace qor::zip {
namespace {

// SetZipName compares with this, so switching "A.ZIP" to "a.zip" keeps the loaded directory.
bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
    return LowerCaseName(a) == LowerCaseName(b);
}

// The extension of the path's file name, dot included, lower-cased.
std::string Extension(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder: "dir.v2\\file" gives empty text, not
    // ".v2\\file".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return {};
    return LowerCaseName(path.substr(dot));
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    const size_t separator = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // With no dot in the file name the extension is appended, so "dir.v2\\a" becomes
    // "dir.v2\\a.zfc", while "x.zip" becomes "x.zfc".
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return path + extension;
    return path.substr(0, dot) + extension;
}

std::optional<int64_t> ModificationStamp(const std::string& path) {
    const auto times = platform::GetFileTimes(path);
    // A missing file gives nullopt. If it was also missing when loadedStamp_ was taken,
    // ArchiveChanged reports no change.
    if (!times) return std::nullopt;
    return static_cast<int64_t>(times->write);
}

// Where the recovery scan starts: self-extracting archives carry their
// program first.
constexpr uint64_t kExeScanStart = 14000;

}  // namespace

TZipEngine::TZipEngine() = default;
TZipEngine::~TZipEngine() = default;

void TZipEngine::SetZipName(const std::string& value) {
    if (SameNameIgnoringCase(value, zipName_)) return;
    std::string name = value;
    // A cancelled chooser throws before any state changes, so the previous archive and its
    // directory stay loaded.
    if (!name.empty() && name.back() == '?') {
        platform::FileChooserRequest request;
        request.title = "Open a Zip File";
        request.filter = "Zip Files (*.ZIP)|*.zip|SFX Files (*.EXE)|*.exe|Jar Files (*.JAR)|*.jar|All Files (*.*)|*.*";
        const auto chosen = platform::Ui().openFile(request);
        if (!chosen) throw EUserCanceled("User canceled setting zip file name.");
        name = *chosen;
    }
    // Clearing loaded_ makes the next ReadDirectory read again, whatever the file's write time.
    zipName_ = name;
    entries_.clear();
    view_.clear();
    viewMode_.reset();
    end_ = TEndCentral{};
    loaded_ = false;
    recovered_ = false;
    loadedStamp_.reset();
    CloseArchive();
}

void TZipEngine::SetDestDir(const std::string& value) {
    std::string dir = value;
    // Only the exact text "?" asks. If the chooser is cancelled, destDir_ stays "?", and both
    // extraction calls return 0 for it.
    if (dir == "?") {
        platform::FolderChooserRequest request;
        if (const auto chosen = platform::Ui().chooseFolder(request)) dir = *chosen;
    }
    // Only one trailing backslash is removed; a trailing '/' is kept.
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    destDir_ = dir;
}

void TZipEngine::ProcessMessages() {
    // With DoProcessMessages off, the break signal is never checked, so a long read cannot be
    // cancelled here.
    if (!DoProcessMessages) return;
    platform::Ui().pump();
    if (platform::BreakSignaled()) throw EUserCanceled();
}

void TZipEngine::OpenArchive() {
    if (archive_.IsOpen()) return;
    if (!archive_.Open(zipName_)) throw platform::EFOpenError("Cannot open file \"" + zipName_ + "\"");
    // Inside ReadDirectory end_ has just been reset, so this applies only to later reopens; the
    // first read sets the last disk in ReadDirectoryFrom.
    if (end_.MultiPart()) archive_.SetLastDisk(end_.thisDisk);
}

void TZipEngine::CloseArchive() { archive_.Close(); }

bool TZipEngine::ArchiveChanged() const { return ModificationStamp(zipName_) != loadedStamp_; }

void TZipEngine::ReadDirectory() {
    // A cached directory is reused while the write time matches the stamp taken after the last
    // successful read.
    if (loaded_ && !ArchiveChanged()) return;
    entries_.clear();
    view_.clear();
    viewMode_.reset();
    end_ = TEndCentral{};
    loaded_ = false;
    recovered_ = false;
    // Closing forces OpenArchive to open the file again, so a changed archive is read fresh.
    CloseArchive();
    try {
        OpenArchive();
        ReadDirectoryFrom();
    } catch (const EIncompleteZip&) {
        // Windows retries here when an incomplete-archive handler is
        // assigned; none is, so the archive reads as one with no entries.
        entries_.clear();
    } catch (...) {
        // loaded_ stays false here, so the next ReadDirectory tries again.
        if (!KeepZipOpen) CloseArchive();
        throw;
    }
    // Reached after EIncompleteZip too: the directory counts as loaded with zero entries until the
    // file's write time changes.
    loaded_ = true;
    loadedStamp_ = ModificationStamp(zipName_);
    if (!KeepZipOpen) CloseArchive();
}

void TZipEngine::ReadDirectoryFrom() {
    const EndSearch found = FindEndRecord(archive_, end_);
    // An empty file is not an error; it loads as zero entries.
    if (found == EndSearch::EmptyFile) return;
    if (found == EndSearch::NotFound) {
        // IncompleteZipMode decides only when there is no usable ".zfc" file. With izAssumeBad,
        // the archive is scanned as a single part.
        if (ReadDirectoryFile()) return;
        switch (IncompleteZipMode) {
            case TIncompleteZipMode::izAssumeMulti: throw EIncompleteZip();
            case TIncompleteZipMode::izAssumeNotAZip: throw ENotAZipFile();
            case TIncompleteZipMode::izAssumeBad: Recover(false); return;
        }
    }
    if (end_.MultiPart()) archive_.SetLastDisk(end_.thisDisk);
    archive_.Seek(end_.directoryDisk, end_.directoryOffset);
    const bool read = ReadCentralDirectory(archive_, end_.entriesTotal, OEMConvert, entries_,
                                           [this] { ProcessMessages(); });
    if (!read) {
        // Recover throws EBadZipFile at once for a multi-part archive and scans the local headers
        // otherwise.
        Recover(end_.MultiPart());
        return;
    }
    if (end_.commentLength > 0) {
        std::string comment(end_.commentLength, '\0');
        // A failed read leaves end_.comment empty instead of raising.
        if (archive_.ReadAt(archive_.LastDisk(), end_.commentOffset, comment.data(), comment.size()))
            end_.comment = std::move(comment);
    }
}

// The directory file kept beside the archive (same name, ".zfc"): its end
// record and central directory stand in for the archive's.
bool TZipEngine::ReadDirectoryFile() {
    const std::string path = WithExtension(zipName_, ".zfc");
    if (!platform::FileExists(path)) return false;
    ArchiveParts file;
    TEndCentral end;
    if (!file.Open(path) || FindEndRecord(file, end) != EndSearch::Found) return false;
    // The directory ends where the ZIP64 end record or the plain end record starts. For example,
    // recordOffset 1000 and directorySize 300 give a seek to 700. A size past that end is refused
    // rather than wrapping below zero.
    const uint64_t directoryEnd = end.zip64 ? end.zip64Offset : end.recordOffset;
    if (end.directorySize > directoryEnd) return false;
    file.Seek(0, directoryEnd - end.directorySize);
    std::vector<TZipHeaderInfo> entries;
    // Once the end record is found, an unreadable directory raises instead of falling back to
    // IncompleteZipMode.
    if (!ReadCentralDirectory(file, end.entriesTotal, OEMConvert, entries, [this] { ProcessMessages(); }))
        throw EBadZipFile();
    // end_ and entries_ change only after a full read, so any failure leaves the reset values.
    end_ = end;
    entries_ = std::move(entries);
    if (end_.MultiPart()) archive_.SetLastDisk(end_.thisDisk);
    return true;
}

void TZipEngine::Recover(bool multiPart) {
    entries_.clear();
    if (!multiPart) {
        // Extension lower-cases, so "SETUP.EXE" also starts the scan at kExeScanStart.
        const uint64_t start = Extension(zipName_) == ".exe" ? kExeScanStart : 0;
        if (RecoverFromLocalHeaders(archive_, start, OEMConvert, entries_, end_)) {
            recovered_ = true;
            return;
        }
    }
    // A failed scan may have filled entries part way, so they and the end record are cleared
    // before raising.
    entries_.clear();
    end_ = TEndCentral{};
    throw EBadZipFile();
}

const std::vector<size_t>& TZipEngine::View() {
    // The order is reused only when it was built for the current SortMode and the entry count is
    // unchanged. ReadDirectory and SetZipName reset viewMode_ to force a rebuild.
    if (viewMode_ == SortMode && view_.size() == entries_.size()) return view_;
    view_.resize(entries_.size());
    // The order starts as directory order, which ByNone keeps. stable_sort also keeps directory
    // order among equal keys.
    for (size_t i = 0; i < view_.size(); ++i) view_[i] = i;
    const auto& e = entries_;
    auto by = [&](auto key) {
        std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) { return key(e[a]) < key(e[b]); });
    };
    switch (SortMode) {
        case TSortMode::ByName: by([](const TZipHeaderInfo& x) { return LowerCaseName(x.Path()); }); break;
        case TSortMode::ByFileName: by([](const TZipHeaderInfo& x) { return LowerCaseName(x.fileName); }); break;
        case TSortMode::ByDirectoryName: by([](const TZipHeaderInfo& x) { return LowerCaseName(x.directory); }); break;
        // DosDateTime puts the date above the time, so comparing the integers sorts by date, then
        // time.
        case TSortMode::ByDate: by([](const TZipHeaderInfo& x) { return x.DosDateTime(); }); break;
        case TSortMode::ByCompressedSize: by([](const TZipHeaderInfo& x) { return x.compressedSize; }); break;
        case TSortMode::ByUnCompressedSize: by([](const TZipHeaderInfo& x) { return x.uncompressedSize; }); break;
        case TSortMode::ByRate:
            by([](const TZipHeaderInfo& x) {
                // Ascending by saving: 100 bytes packed to 25 gives 0.75. Empty entries key 0.0,
                // and entries that grew key below zero and come first.
                return x.uncompressedSize == 0 ? 0.0
                                               : 1.0 - static_cast<double>(x.compressedSize) /
                                                           static_cast<double>(x.uncompressedSize);
            });
            break;
        case TSortMode::ByNone: break;
    }
    viewMode_ = SortMode;
    return view_;
}

size_t TZipEngine::ViewIndex(int index) {
    // The message reads, for example, "Index 5 is out of range" when Count is 5.
    if (index < 0 || index >= Count()) {
        char text[64];
        std::snprintf(text, sizeof text, "Index %d is out of range", index);
        throw platform::EListError(text);
    }
    return View()[static_cast<size_t>(index)];
}

std::string TZipEngine::EntryName(int index) { return entries_[ViewIndex(index)].fileName; }

const TZipHeaderInfo& TZipEngine::Entry(int index) { return entries_[ViewIndex(index)]; }

int TZipEngine::FirstFileIndex() {
    const auto& view = View();
    for (size_t i = 0; i < view.size(); ++i)
        if (!entries_[view[i]].fileName.empty()) return static_cast<int>(i);
    // With no entries, 0 is out of range, so the EntryName(0) that follows raises.
    return 0;
}

bool TZipEngine::Selected(const TZipHeaderInfo& entry) const {
    // The folder test comes before DoAll, so DoAll selects folders only with RecreateDirs.
    if (entry.fileName.empty() && !RecreateDirs) return false;
    if (DoAll) return true;
    const std::string path = LowerCaseName(entry.Path());
    // Each FilesList line is lower-cased and matched against the whole lower-cased path; one match
    // is enough.
    return std::any_of(FilesList.begin(), FilesList.end(),
                       [&](const std::string& line) { return MatchesPattern(LowerCaseName(line), path); });
}

int TZipEngine::ExtractSelected() {
    if (destDir_ == "?") return 0;
    return Extract([this](size_t i) { return Selected(entries_[i]); });
}

int TZipEngine::ExtractEntry(int index) {
    if (destDir_ == "?") return 0;
    // The entries_ index and path are taken now, before Extract may reread the directory and
    // change the order.
    const size_t wanted = ViewIndex(index);
    const std::string path = entries_[wanted].Path();
    // The entry must still sit at the old index with the old path, so a reread that moved it
    // extracts nothing. The size test guards against a shorter directory.
    return Extract([&](size_t i) {
        // The directory is read again when the file changed; the entry is
        // then found by its stored path.
        return i == wanted && i < entries_.size() && entries_[i].Path() == path &&
               (!entries_[i].fileName.empty() || RecreateDirs);
    });
}

void TZipEngine::Report(const TZipHeaderInfo& entry, const std::string& path, EntryOutcome outcome) {
    // With OnEntryDone unassigned, the outcome is dropped.
    if (OnEntryDone) OnEntryDone(entry, path, outcome);
}

}  // namespace qor::zip
