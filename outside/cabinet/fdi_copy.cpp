/*
 * Copy runs one FDICopy through a Copier. It opens the named cabinet, reading its header and file
 * entries itself for the folder indexes and the MSZIP folder table, then opens it again through
 * libmspack. The caller is told about the cabinet and then asked, entry by entry, for a target
 * handle, and each file is extracted either by MszipFolder or by libmspack's extract. When a
 * folder continues into the next cabinet, the caller is asked where that cabinet is; it is opened
 * the same way and appended to libmspack's set, and the walk carries on over it, since parts_
 * grows during the loop. A failure sets the context's error record and ends the copy.
 */
#include "fdi_copy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "cab_directory.h"
#include "mszip_folder.h"
#include "qor/platform/fs.h"

namespace qor::cabinet {

using namespace fdi;

namespace {

// Only A to Z are folded; other bytes, including non-ASCII ones, compare exactly.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Reads the fixed header from the handle's current position without seeking, so the caller must
// place it at the cabinet's start.
bool IsCabinet(Context& c, INT_PTR hf, FDICABINETINFO* info) {
    uint8_t header[kHeaderSize];
    const unsigned got = c.read(hf, header, sizeof header);
    // Only a read error sets an error; a short read or a wrong signature just returns false.
    if (got == static_cast<unsigned>(-1)) {
        c.SetError(FDIERROR_CORRUPT_CABINET);
        return false;
    }
    bool unknownVersion = false;
    const auto h = ParseHeader(header, got, unknownVersion);
    if (!h) return false;
    if (unknownVersion) {
        c.SetError(FDIERROR_UNKNOWN_CABINET_VERSION);
        return false;
    }
    if (info) *info = h->info;
    return true;
}

namespace {

// One cabinet of the set, as opened by this copy.
struct Part {
    std::string path;  // libmspack keeps this pointer for reopening the file
    HeaderInfo header;
    mscabd_cabinet* cab = nullptr;
    // The file entries of this cabinet before it joined the set, with their
    // folder indexes; entries continued from the previous cabinet are freed
    // by the join and only their folder index is used afterwards.
    std::vector<mscabd_file*> files;
    // Parallel to files: folders[i] is the raw folder index of files[i], including the continued
    // values 0xFFFD to 0xFFFF.
    std::vector<uint16_t> folders;
    // The folder that continues into the next cabinet, if any.
    mscabd_folder* spanning = nullptr;
    // libmspack's folders and the folder entries, both in cabinet order.
    std::vector<mscabd_folder*> folderList;
    // Empty when the folder entries could not be read, in which case every file goes to libmspack.
    std::optional<FolderTable> table;
    std::string nextName, nextDisk;
};

// Any libmspack error not listed is reported as a corrupt cabinet.
FDIERROR ErrorOf(int mspackError) {
    switch (mspackError) {
    case MSPACK_ERR_OPEN: return FDIERROR_CABINET_NOT_FOUND;
    case MSPACK_ERR_SIGNATURE: return FDIERROR_NOT_A_CABINET;
    case MSPACK_ERR_NOMEMORY: return FDIERROR_ALLOC_FAIL;
    case MSPACK_ERR_WRITE: return FDIERROR_TARGET_FILE;
    case MSPACK_ERR_DATAFORMAT: return FDIERROR_BAD_COMPR_TYPE;
    default: return FDIERROR_CORRUPT_CABINET;
    }
}

uint16_t DosDate(const mscabd_file& f) {
    // A DOS date: the year since 1980 in bits 9 and up, the month in bits 5 to 8, the day in bits
    // 0 to 4.
    return static_cast<uint16_t>(((f.date_y - 1980) << 9) | (f.date_m << 5) | f.date_d);
}
uint16_t DosTime(const mscabd_file& f) {
    // Seconds are halved to fit five bits, so 13:45:30 gives (13 << 11) | (45 << 5) | 15 = 28079.
    return static_cast<uint16_t>((f.time_h << 11) | (f.time_m << 5) | (f.time_s >> 1));
}

class Copier {
public:
    Copier(Context& c, PFNFDINOTIFY notify, void* pv) : c_(c), notify_(notify), pv_(pv) {}
    ~Copier() {
        // Closing the first cabinet frees every cabinet joined to it, so
        // which ones stand alone is decided before any is closed.
        std::vector<mscabd_cabinet*> alone;
        for (size_t i = 0; i < parts_.size(); ++i)
            if (parts_[i]->cab && (i == 0 || !joined(*parts_[i]))) alone.push_back(parts_[i]->cab);
        for (mscabd_cabinet* cab : alone) c_.decompressor->close(c_.decompressor, cab);
    }

    bool Run(const std::string& cabinet, const std::string& cabPath) {
        auto first = OpenPart(cabPath, cabinet);
        if (!first) return false;
        parts_.push_back(std::move(first));
        if (!NotifyCabinet(*parts_.back(), cabPath)) return false;
        // Indexed rather than iterated, because JoinNext pushes onto parts_ inside the loop and
        // each joined cabinet is walked in turn.
        for (size_t index = 0; index < parts_.size(); ++index) {
            Part& part = *parts_[index];
            for (size_t i = 0; i < part.files.size(); ++i) {
                // A file continued from the previous cabinet is reported as partial only in the
                // first cabinet; in a later one it was already copied from the cabinet before.
                if (ContinuesFromPrev(part.folders[i])) {
                    if (index == 0 && !NotifyPartial(*part.files[i], part)) return false;
                    continue;
                }
                if (!CopyFile(index, i)) return false;
            }
            // Joins the next cabinet even when no file of the spanning folder was copied, so its
            // own files are still walked.
            if (part.spanning && !JoinNext(index)) return false;
        }
        return true;
    }

private:
    // Only a cabinet appended to an earlier one has a previous cabinet in libmspack's set.
    static bool joined(const Part& p) { return p.cab->prevcab != nullptr; }

    bool Fail(FDIERROR code) {
        c_.SetError(code);
        return false;
    }

    std::optional<INT_PTR> OpenRead(std::string path) {
        const INT_PTR hf = c_.open(path.data(), _O_RDONLY | _O_BINARY, 0);
        // Both -1 and 0 are treated as a failed open.
        if (hf == -1 || hf == 0) return std::nullopt;
        return hf;
    }

    // The folder's entry named `name` without regard to case, as Windows
    // finds a cabinet whose stored name differs in case from the file.
    static std::optional<std::string> FindIgnoringCase(const std::string& folder, const std::string& name) {
        // An empty folder is listed as the current directory, and the match is then returned as
        // the bare entry name.
        const auto list = platform::ListDirectory(folder.empty() ? "." : folder);
        if (!list) return std::nullopt;
        for (const auto& e : *list)
            if (std::ranges::equal(e.name, name, [](char a, char b) { return AsciiLower(a) == AsciiLower(b); }))
                return folder + e.name;
        return std::nullopt;
    }

    std::unique_ptr<Part> OpenPart(const std::string& folder, const std::string& name) {
        auto part = std::make_unique<Part>();
        // The exact name is tried first; the case-blind search only runs when that open fails.
        part->path = folder + name;
        auto hf = OpenRead(part->path);
        if (!hf) {
            if (auto other = FindIgnoringCase(folder, name)) {
                part->path = *other;
                hf = OpenRead(part->path);
            }
        }
        if (!hf) {
            Fail(FDIERROR_CABINET_NOT_FOUND);
            return nullptr;
        }
        // The directory is read through a handle of its own, which is closed before libmspack
        // opens the file again by path.
        const bool ok = ReadDirectory(*hf, *part);
        c_.close(*hf);
        if (!ok) return nullptr;
        part->cab = c_.decompressor->open(c_.decompressor, part->path.c_str());
        if (!part->cab) {
            Fail(ErrorOf(c_.decompressor->last_error(c_.decompressor)));
            return nullptr;
        }
        for (mscabd_file* f = part->cab->files; f; f = f->next) part->files.push_back(f);
        // The count of entries libmspack reports must match the count parsed here, since
        // folders[i] is matched to files[i] by position.
        if (part->files.size() != part->folders.size()) {
            c_.decompressor->close(c_.decompressor, part->cab);
            part->cab = nullptr;
            Fail(FDIERROR_CORRUPT_CABINET);
            return nullptr;
        }
        for (size_t i = 0; i < part->files.size(); ++i)
            if (ContinuesToNext(part->folders[i])) part->spanning = part->files[i]->folder;
        for (mscabd_folder* f = part->cab->folders; f; f = f->next) part->folderList.push_back(f);
        if (part->cab->nextname) part->nextName = part->cab->nextname;
        if (part->cab->nextinfo) part->nextDisk = part->cab->nextinfo;
        return part;
    }

    bool ReadDirectory(INT_PTR hf, Part& part) {
        uint8_t header[kHeaderSize];
        uint32_t got = 0;
        if (!ReadAt(c_, hf, 0, header, sizeof header, got)) return Fail(FDIERROR_CORRUPT_CABINET);
        bool unknownVersion = false;
        const auto h = ParseHeader(header, got, unknownVersion);
        if (!h) return Fail(FDIERROR_NOT_A_CABINET);
        if (unknownVersion) return Fail(FDIERROR_UNKNOWN_CABINET_VERSION);
        part.header = *h;
        // Sized for the largest entries, 272 bytes each, so three files read 816 bytes; a read cut
        // short at the end of the file leaves got smaller.
        std::vector<uint8_t> entries(static_cast<size_t>(h->info.cFiles) * (kFileEntrySize + kMaxNameSize));
        if (!ReadAt(c_, hf, h->filesAt, entries.data(), static_cast<uint32_t>(entries.size()), got))
            return Fail(FDIERROR_CORRUPT_CABINET);
        auto folders = ParseFileFolders(entries.data(), got, h->info.cFiles);
        if (!folders) return Fail(FDIERROR_CORRUPT_CABINET);
        part.folders = std::move(*folders);
        // The folder entries lie between the fixed header and the files.
        if (h->filesAt > kHeaderSize) {
            // Capped at 1 MiB; a failed read leaves table empty, which is not an error.
            std::vector<uint8_t> between(std::min<size_t>(h->filesAt - kHeaderSize, 1u << 20));
            if (ReadAt(c_, hf, kHeaderSize, between.data(), static_cast<uint32_t>(between.size()), got))
                part.table = ParseFolders(*h, between.data(), got);
        }
        return true;
    }

    // The folder entry of an MSZIP folder of a cabinet that is not part of
    // a set, which zlib decodes; nullptr for everything libmspack decodes.
    const FolderEntry* MszipEntry(const Part& part, const mscabd_file& f) const {
        if (!part.table || (part.header.flags & (kFlagPrevCabinet | kFlagNextCabinet))) return nullptr;
        const auto it = std::find(part.folderList.begin(), part.folderList.end(), f.folder);
        // folderList and the folder table are both in cabinet order, so the same index picks the
        // same folder.
        const size_t index = static_cast<size_t>(it - part.folderList.begin());
        if (it == part.folderList.end() || index >= part.table->folders.size()) return nullptr;
        const FolderEntry& entry = part.table->folders[index];
        return (entry.method & kMethodMask) == kMethodMszip ? &entry : nullptr;
    }

    // A notification answered with -1 ends the copy.
    INT_PTR Notify(FDINOTIFICATIONTYPE type, FDINOTIFICATION& n) {
        // The caller's pv is set on every notification.
        n.pv = pv_;
        return notify_(type, &n);
    }

    // The cabinet notifications: the next cabinet's and disk's names, a path
    // and the cabinet's place in its set. The strings are the caller's to
    // change, so they are copies.
    static FDINOTIFICATION CabinetNotification(const Part& part, std::string& next, std::string& disk, char* path) {
        // Copied into the caller's strings so the notification points at buffers the caller may
        // change without touching the Part.
        next = part.nextName;
        disk = part.nextDisk;
        FDINOTIFICATION n{};
        n.psz1 = next.data();
        n.psz2 = disk.data();
        n.psz3 = path;
        n.setID = part.header.info.setID;
        n.iCabinet = part.header.info.iCabinet;
        return n;
    }

    bool NotifyCabinet(Part& part, const std::string& folder) {
        std::string next, disk, path = folder;
        FDINOTIFICATION n = CabinetNotification(part, next, disk, path.data());
        if (Notify(fdintCABINET_INFO, n) == -1) return Fail(FDIERROR_USER_ABORT);
        return true;
    }

    FDINOTIFICATION FileNotification(const mscabd_file& f, std::string& name, uint16_t folder) {
        FDINOTIFICATION n{};
        name = f.filename ? f.filename : "";
        n.cb = static_cast<int32_t>(f.length);
        n.psz1 = name.data();
        n.date = DosDate(f);
        n.time = DosTime(f);
        n.attribs = static_cast<uint16_t>(f.attribs & ~(_A_EXEC | _A_NAME_IS_UTF));
        n.iFolder = folder;
        return n;
    }

    bool NotifyPartial(const mscabd_file& f, Part& part) {
        std::string name;
        // iFolder here is the first entry's folder index, not this file's.
        FDINOTIFICATION n = FileNotification(f, name, part.folders.front());
        n.setID = part.header.info.setID;
        n.iCabinet = part.header.info.iCabinet;
        if (Notify(fdintPARTIAL_FILE, n) == -1) return Fail(FDIERROR_USER_ABORT);
        return true;
    }

    bool CopyFile(size_t index, size_t i) {
        Part& part = *parts_[index];
        mscabd_file& f = *part.files[i];
        std::string name;
        FDINOTIFICATION n = FileNotification(f, name, part.folders[i]);
        n.setID = part.header.info.setID;
        n.iCabinet = part.header.info.iCabinet;
        // The caller's answer is the target handle: -1 aborts the copy and 0 skips the file.
        const INT_PTR hf = Notify(fdintCOPY_FILE, n);
        if (hf == -1) return Fail(FDIERROR_USER_ABORT);
        if (hf == 0) return true;
        // A file in the folder that spans cabinets can be decoded only once every cabinet that
        // folder reaches is joined.
        if (f.folder == part.spanning && !JoinSpan(index)) {
            c_.close(hf);
            return false;
        }
        // Reset per file so a write failure from an earlier file is not charged to this one.
        c_.writeFailed = false;
        if (const FolderEntry* entry = MszipEntry(part, f)) {
            FDIERROR error = FDIERROR_NONE;
            if (!mszip_.Extract(part.path, *entry, part.table->dataReserve, f.offset, f.length, hf, error)) {
                c_.close(hf);
                return Fail(error);
            }
        } else {
            // Open hands back this handle when libmspack opens kTargetName for writing; it is
            // cleared afterwards so no later open reaches it.
            c_.target = hf;
            const int err = c_.decompressor->extract(c_.decompressor, &f, kTargetName);
            c_.target = 0;
            if (err != MSPACK_ERR_OK) {
                c_.close(hf);
                // A failed write callback is reported as a target file error whatever code
                // libmspack returned.
                return Fail(c_.writeFailed ? FDIERROR_TARGET_FILE : ErrorOf(err));
            }
        }
        FDINOTIFICATION done = FileNotification(f, name, part.folders[i]);
        done.hf = hf;
        // cb carries only whether the file had the executable attribute, which FileNotification
        // strips from attribs.
        done.cb = (f.attribs & _A_EXEC) ? 1 : 0;
        done.setID = n.setID;
        done.iCabinet = n.iCabinet;
        const INT_PTR r = Notify(fdintCLOSE_FILE_INFO, done);
        if (r == -1) return Fail(FDIERROR_USER_ABORT);
        // A zero answer to the close notification fails the copy as a target file error.
        if (r == 0) return Fail(FDIERROR_TARGET_FILE);
        return true;
    }

    // Joins every cabinet that the folder continuing out of parts_[index]
    // reaches: libmspack decodes a folder only when all its parts are joined.
    bool JoinSpan(size_t index) {
        // Keeps joining while the cabinet just joined has an entry continued both ways, which
        // means the folder runs on into yet another cabinet.
        for (size_t k = index;; ++k) {
            if (!JoinNext(k)) return false;
            const auto& folders = parts_[k + 1]->folders;
            if (std::find(folders.begin(), folders.end(), kFolderContinuedPrevAndNext) == folders.end()) return true;
        }
    }

    // Opens the cabinet after parts_[index] where the caller says it is, and
    // joins it to the set; nothing to do when it is joined already.
    bool JoinNext(size_t index) {
        // The next cabinet was joined already by an earlier spanning file.
        if (index + 1 < parts_.size()) return true;
        Part& part = *parts_[index];
        std::array<char, kCabPathSize> path{};
        const std::string folder = FolderOf(part.path);
        // The folder is truncated to fit, leaving the last byte as the terminator.
        std::strncpy(path.data(), folder.c_str(), path.size() - 1);
        std::string next, disk;
        FDINOTIFICATION n = CabinetNotification(part, next, disk, path.data());
        n.fdie = FDIERROR_NONE;
        // The caller may rewrite path in place to say where the next cabinet is.
        if (Notify(fdintNEXT_CABINET, n) == -1) return Fail(FDIERROR_USER_ABORT);
        // Restores the terminator in case the caller filled the whole buffer.
        path.back() = '\0';
        const std::string nextFolder = path.data();
        auto nextPart = OpenPart(nextFolder, part.nextName);
        if (!nextPart) return false;
        // A cabinet that libmspack will not append to the set is closed here, since it is not in
        // parts_ and the destructor would not see it.
        if (c_.decompressor->append(c_.decompressor, part.cab, nextPart->cab) != MSPACK_ERR_OK) {
            c_.decompressor->close(c_.decompressor, nextPart->cab);
            nextPart->cab = nullptr;
            return Fail(FDIERROR_WRONG_CABINET);
        }
        parts_.push_back(std::move(nextPart));
        // The newly joined cabinet is reported to the caller before any of its files are walked.
        return NotifyCabinet(*parts_.back(), nextFolder);
    }

    static std::string FolderOf(const std::string& path) {
        const auto cut = path.find_last_of("\\/");
        // Keeps the separator, so "a/b\c.cab" gives "a/b\" and a bare name gives "".
        return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    }

    Context& c_;
    PFNFDINOTIFY notify_;
    void* pv_;
    std::vector<std::unique_ptr<Part>> parts_;
    MszipFolder mszip_{c_};
};

}  // namespace

bool Copy(Context& c, const std::string& cabinet, const std::string& cabPath, PFNFDINOTIFY notify, void* pvUser) {
    Copier copier(c, notify, pvUser);
    return copier.Run(cabinet, cabPath);
}

}  // namespace qor::cabinet
