#include "cab/cab_archive.h"

#include <cstdio>
#include <cstring>

#include "cab/cab_exceptions.h"
#include "cab_directory.h"
#include "cab/cabinet_library.h"
#include "cab/fdi_callbacks.h"
#include "qor/platform/fs.h"
#include "qor/platform/process.h"

namespace qor::cab {

namespace {

// Copies at most 255 characters and the terminating zero.
void CopyName(char (&to)[256], const std::string& from) {
    std::strncpy(to, from.c_str(), sizeof to - 1);
    to[sizeof to - 1] = '\0';
}

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }


// One trailing backslash is removed unless it follows a drive colon.
std::string WithoutTrailingSeparator(std::string folder) {
    if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/') && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

}  // namespace

struct TCabArchive::ExtractRun {
    TCabArchive* archive;
    const TargetChooser& choose;
    const OverwriteQuery& overwrite;
    const FileDone& done;
    const FileRefused& refused;
    std::string storedName;
    std::string target;  // opened and not yet closed
    std::string thrown;
    // The next item that a file start of this cabinet may be: FDI reports
    // the files that begin here in their order. Files of later cabinets of
    // the set are past the end of the list.
    size_t nextItem = 0;

    // The item of a file start, or nullptr when it is none of this cabinet's.
    const TCabItem* ItemOf(const fdi::FDINOTIFICATION& n) {
        const auto& items = archive->items_;
        while (nextItem < items.size() && items[nextItem].Partial) ++nextItem;
        if (nextItem >= items.size()) return nullptr;
        const TCabItem& item = items[nextItem];
        if (item.FileName != n.psz1 || item.Size != static_cast<uint32_t>(n.cb)) {
            nextItem = items.size();
            return nullptr;
        }
        ++nextItem;
        return &item;
    }
};

TCabArchive::TCabArchive(const std::string& path, const std::string& tempDirectory,
                         const std::string& baseDirectory, TExtractOptions options)
    : baseDirectory_(platform::ProgramDirectory()), options_(options) {
    const size_t cut = LastSeparator(path);
    CopyName(cabinetName_, cut == std::string::npos ? path : path.substr(cut + 1));
    CopyName(cabinetPath_, cut == std::string::npos ? std::string() : path.substr(0, cut + 1));
    tempDirectory_ = tempDirectory;
    if (!baseDirectory.empty() && !platform::DirectoryExists(baseDirectory))
        throw ECabDirectoryError(messages::kNoDirectory);
    baseDirectory_ = WithoutTrailingSeparator(baseDirectory);
    Load();
}

TCabArchive::~TCabArchive() { Destroy(); }

void TCabArchive::Destroy() {
    if (hfdi_) CabinetLibrary::Instance().FDIDestroy(hfdi_);
    hfdi_ = nullptr;
}

void TCabArchive::Load() {
    CabinetLibrary& fdi = CabinetLibrary::Instance();
    if (!fdi.Load()) throw ECabError(messages::kCannotLoad);
    namespace cb = callbacks;
    hfdi_ = fdi.FDICreate(cb::Alloc, cb::Free, cb::Open, cb::Read, cb::Write, cb::Close, cb::Seek, fdi::cpuUNKNOWN,
                          &erf_);
    if (!hfdi_) throw ECabError(messages::kCannotCreate);
    std::string path = std::string(cabinetPath_) + cabinetName_;
    const fdi::INT_PTR hf = cb::Open(path.data(), fdi::_O_RDONLY | fdi::_O_BINARY, 0);
    if (hf == -1) {
        Destroy();
        throw ECabError(messages::kReadError);
    }
    const bool isCabinet = fdi.FDIIsCabinet(hfdi_, hf, &info_) != 0;
    if (!isCabinet) {
        cb::Close(hf);
        Destroy();
        throw ECabError(messages::kNotCabinet);
    }
    if (!fdi.FDICopy(hfdi_, cabinetName_, cabinetPath_, 0, ListNotify, nullptr, this)) {
        cb::Close(hf);
        Destroy();
        throw ECabError(messages::kCannotEnumerate);
    }
    MarkSharedData(hf);
    cb::Close(hf);
}

// FDI reports no file's place in its folder, so the file entries are read
// here: a file whose bytes overlap those of an earlier file of its folder
// (many entries over the same data make a small cabinet write without end)
// is marked. Entries that cannot be read mark nothing; FDI judges them.
void TCabArchive::MarkSharedData(fdi::INT_PTR hf) {
    namespace cb = callbacks;
    namespace layout = qor::cabinet;
    uint8_t header[layout::kHeaderSize];
    if (cb::Seek(hf, 0, SEEK_SET) != 0 || cb::Read(hf, header, sizeof header) != sizeof header) return;
    bool unknownVersion = false;
    const auto h = layout::ParseHeader(header, sizeof header, unknownVersion);
    if (!h || h->info.cFiles != items_.size() || h->filesAt > INT32_MAX) return;
    std::vector<uint8_t> entries(static_cast<size_t>(h->info.cFiles) * (layout::kFileEntrySize + layout::kMaxNameSize));
    if (cb::Seek(hf, static_cast<int32_t>(h->filesAt), SEEK_SET) == -1) return;
    const unsigned got = cb::Read(hf, entries.data(), static_cast<unsigned>(entries.size()));
    if (got == static_cast<unsigned>(-1)) return;
    const auto files = layout::ParseFileEntries(entries.data(), got, h->info.cFiles);
    if (!files) return;
    const std::vector<bool> shared = layout::SharedDataEntries(*files, h->info.cFolders);
    for (size_t i = 0; i < items_.size(); ++i) items_[i].SharesData = shared[i];
}

fdi::INT_PTR TCabArchive::ListNotify(fdi::FDINOTIFICATIONTYPE type, fdi::FDINOTIFICATION* n) {
    auto* self = static_cast<TCabArchive*>(n->pv);
    switch (type) {
    case fdi::fdintCOPY_FILE:
    case fdi::fdintPARTIAL_FILE:
        self->items_.push_back(TCabItem{n->psz1, static_cast<uint32_t>(n->cb), n->date, n->time, n->attribs,
                                        type == fdi::fdintPARTIAL_FILE});
        return 0;
    case fdi::fdintCABINET_INFO:
        self->setId_ = n->setID;
        self->cabinetIndex_ = n->iCabinet;
        self->nextCabinet_ = n->psz1 ? n->psz1 : "";
        self->nextDisk_ = n->psz2 ? n->psz2 : "";
        return 0;
    default:
        return 1;
    }
}

std::string TCabArchive::DefaultTarget(const std::string& storedName) const {
    std::string name = storedName;
    if (!(options_ & eoRestorePath)) {
        const size_t cut = LastSeparator(name);
        if (cut != std::string::npos) name = name.substr(cut + 1);
    }
    return baseDirectory_.empty() ? name : baseDirectory_ + "\\" + name;
}

bool TCabArchive::Extract(const TargetChooser& choose, const OverwriteQuery& overwrite, const FileDone& done,
                          Failure* failure, const FileRefused& refused) {
    ExtractRun run{this, choose, overwrite, done, refused, {}, {}, {}};
    const bool ok = CabinetLibrary::Instance().FDICopy(hfdi_, cabinetName_, cabinetPath_, 0, ExtractNotify,
                                                       nullptr, &run) != 0;
    // FDI has closed the file it was writing: what it holds is incomplete.
    if (!ok && !run.target.empty()) platform::DeleteFile(run.target);
    if (failure) *failure = Failure{run.thrown, ok ? std::string() : run.target};
    return ok;
}

fdi::INT_PTR TCabArchive::StartFile(ExtractRun& run, const fdi::FDINOTIFICATION& n) {
    const TCabItem* item = run.ItemOf(n);
    if (item && item->SharesData) {
        if (run.refused) run.refused(n.psz1);
        return 0;
    }
    const auto target = run.choose(n.psz1);
    if (!target) return 0;
    std::string path = *target;
    // A new file in a folder that is there is made in one call; the file
    // system is asked about the folder and an existing file only when that
    // fails.
    fdi::INT_PTR hf = callbacks::Open(path.data(), fdi::_O_WRONLY | fdi::_O_BINARY | fdi::_O_CREAT | fdi::_O_EXCL, 0);
    if (hf == -1) {
        const size_t cut = LastSeparator(path);
        const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut);
        if (!folder.empty() && !platform::DirectoryExists(folder)) {
            if (!(options_ & eoCreateDirs) || !platform::ForceDirectories(folder))
                throw ECabDirectoryError(messages::kNoDirectory);
        }
        int flags = fdi::_O_WRONLY | fdi::_O_BINARY | fdi::_O_TRUNC;
        if (platform::FileExists(path)) {
            if (run.overwrite && !run.overwrite(path)) return 0;
        } else {
            flags |= fdi::_O_CREAT;
        }
        // An existing file is opened as it is and cut to nothing, so no tail
        // of older, longer content survives the new data.
        hf = callbacks::Open(path.data(), flags, 0);
    }
    run.storedName = n.psz1;
    // A target that could not be opened is not this run's to remove.
    if (hf == -1) run.thrown = "cannot open " + platform::NativePath(path) + " for writing";
    else run.target = path;
    return hf;
}

fdi::INT_PTR TCabArchive::ExtractNotify(fdi::FDINOTIFICATIONTYPE type, fdi::FDINOTIFICATION* n) {
    auto& run = *static_cast<ExtractRun*>(n->pv);
    switch (type) {
    case fdi::fdintCOPY_FILE:
        try {
            return run.archive->StartFile(run, *n);
        } catch (const std::exception& e) {
            // Nothing may unwind through the library: the copy ends here.
            run.thrown = e.what();
            return -1;
        }
    case fdi::fdintCLOSE_FILE_INFO:
        callbacks::SetDateTime(n->hf, n->date, n->time);
        callbacks::SetAttributes(n->hf, n->attribs);
        callbacks::Close(n->hf);
        if (run.done) run.done(run.storedName, run.target);
        run.target.clear();
        return 1;
    case fdi::fdintNEXT_CABINET:
        return 1;
    default:
        return 0;
    }
}

}  // namespace qor::cab
