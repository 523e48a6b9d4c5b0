/*
 * Creates the single archive handle at the open and destroys it at the close. The open builds the
 * handle and replays the mode and option switches inside a call frame. It then opens the archive
 * through an ArchiveWalk and copies the main header's facts and the file's own times into the
 * handle. Next it keeps the walk open or closes it according to AlwaysOpen, keeps the frame's call
 * level and publishes the handle. The close frees the work buffer, closes the walk, clears the
 * open state and sweeps the kept level.
 */
#include "api/archive_open.h"

#include <cstring>
#include <new>

#include "Kelt32J.h"

#include "engine/archive_walk.h"
#include "engine/header_index.h"
#include "frame/alloc.h"
#include "frame/call_frame.h"
#include "qor/platform/fs.h"
#include "services/settings.h"
#include "services/time_convert.h"

namespace kelt {
namespace {

namespace pf = qor::platform;

// The name as given, without a leading double quote and cut at a trailing
// one, at most 512 bytes.
std::string CleanArchiveName(const char* name) {
    std::string s = name ? name : "";
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    // The cut comes before the trailing quote is removed. A quoted 600-byte name keeps 512 bytes,
    // and a quote left at the end of those is then dropped; "a.arj" in quotes becomes a.arj.
    if (s.size() > kArchivePathSize - 1) s.resize(kArchivePathSize - 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

bool AlwaysOpen() { return CurrentSettings().AlwaysOpen == 1; }

// The archive file's own times and size ("MyGetFileTimeInfo").
void ReadArchiveFileInfo(ArchiveHandle& h) {
    if (!pf::FileExists(h.archivePath)) {
        FatalSys(ERROR_FILE_OPEN, pf::GetLastError(), "MyGetFileTimeInfo", h.archivePath.c_str());
    }
    auto times = pf::GetFileTimes(h.archivePath);
    if (!times) FatalSys(ERROR_GET_TIME, pf::GetLastError(), "MyGetFileTimeInfo", h.archivePath.c_str());
    auto info = pf::StatFile(h.archivePath);
    if (!info) FatalSys(ERROR_GET_INFORMATION, pf::GetLastError(), "MyGetFileTimeInfo", h.archivePath.c_str());
    h.archiveCreateTime = times->creation;
    h.archiveAccessTime = times->access;
    h.archiveWriteTime = times->write;
    h.fileSize = info->size;

    // Date and time of the last write, as local MS-DOS values.
    FileTime local = 0;
    DosDateTime dos = 0;
    // The write time is shifted to local time before it becomes an MS-DOS value. The date is in
    // the high 16 bits and the time in the low 16.
    if (!pf::FileTimeToLocalFileTime(h.archiveWriteTime, local) || !FileTimeToDos(local, true, dos))
        Fatal(ERROR_CONVERT_TIME, "OpenArchive");
    h.archiveDate = static_cast<uint16_t>(dos >> 16);
    h.archiveTime = static_cast<uint16_t>(dos & 0xFFFF);
}

// Opens the archive into the handle (inside the unwinding point).
void OpenIntoHandle(ArchiveHandle& h, ArchiveWalk& walk) {
    h.workBuffer = static_cast<uint8_t*>(Allocate(kOpenWorkBufferSize, "OpenArchive"));
    h.indexPath = IndexFileName(h.archivePath);
    walk.Open(h.archivePath, h.useIndex, Options().ClampTime != 0, "OpenArchive");
    ReadArchiveFileInfo(h);
    FormatReader& r = walk.reader();
    const MainHeader& main = r.mainHeader();
    h.sfx = r.HasPrefix() ? 1 : 0;
    h.osType = MapOsType(main.hostOs, main.archiverVersion);
    h.comment = main.comment.substr(0, kArchiveCommentSize - 1);
    h.totalOriginal = h.totalCompressed = 0;
    h.totalOriginal64 = h.totalCompressed64 = 0;
    h.ratio = 0;
    h.returnedCount = 0;
    h.phase = SearchPhase::NotSearched;
    h.readPosition = walk.Position();
    if (h.readPosition < 0) Fatal(ERROR_GET_POINT, "OpenArchive");
    // The first search resumes from here, just after the headers the open has read.
    h.resumePosition = h.readPosition;
    h.fromIndex = walk.FromIndex();
}

}  // namespace

ArchiveHandle* OpenArchiveHandle(HWND window, const char* name, uint32_t mode, const char* options,
                                 bool withOptions, bool wide) {
    const char* operation = withOptions ? "KeltOpenArchive2" : "KeltOpenArchive";
    LibraryState& s = State();
    // Only one call may run at a time, so this is refused before any frame is entered.
    if (Running()) {
        s.SetError(ERROR_ALREADY_RUNNING, SYSERR_BUSY);
        return nullptr;
    }
    CallFrame frame(wide);
    if (frame.enter(window) != 0) return nullptr;

    std::unique_ptr<ArchiveHandle> h(new (std::nothrow) ArchiveHandle);
    if (!h) {
        s.SetError(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY);
        // The error is set again after ReportError so that LastError ends with this code.
        ReportError(ERROR_MORE_HEAP_MEMORY, operation, nullptr);
        s.SetError(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    h->owner = window;
    h->mode = mode;
    // The CauseIndexUse setting forces the index. Otherwise the mode must ask for it and not
    // forbid it, so a mode with both bits set uses no index.
    h->useIndex = CurrentSettings().CauseIndexUse == 1 || ((mode & KELT_OPEN_USE_INDEX) && !(mode & KELT_OPEN_NO_INDEX));
    h->walk = std::make_unique<ArchiveWalk>();

    // Everything that can fail runs inside the frame. A nonzero result means the open failed, and
    // the unique_ptr frees the handle on return.
    int rc = frame.run([&] {
        s.DialogParent = window;
        h->switches = ModeSwitches(mode, CurrentSettings().RegardlessAllPathMode == 1);
        h->options = withOptions && options ? options : "";
        ApplyHandleOptions(*h);
        h->archivePath = CleanArchiveName(name);
        OpenIntoHandle(*h, *h->walk);
        return 0;
    });
    if (rc != 0) {
        h->walk->Close();
        if (rc >= 0x8000) s.LastError = static_cast<uint32_t>(rc);
        return nullptr;
    }
    if (AlwaysOpen()) h->walk->KeepOpen();
    else h->walk->Close();
    h->findList.entries.clear();
    s.ArchiveOpen = true;
    // The frame's level outlives the frame, so its buffers stay until CloseArchiveHandle sweeps
    // that level.
    frame.keepLevel();
    h->keptLevel = frame.level();
    SetOpenHandle(h.get());
    // Ownership passes to the open-handle pointer, and CloseArchiveHandle deletes it.
    return h.release();
}

int CloseArchiveHandle(void* handle) {
    LibraryState& s = State();
    if (RefuseWhileInCall()) return ERROR_ALREADY_RUNNING;
    if (handle == nullptr) {
        s.SetError(ERROR_HARC_ISNOT_OPENED, SYSERR_INVALID_PARAMETER);
        return ERROR_HARC_ISNOT_OPENED;
    }
    ArchiveHandle* h = OpenHandle();
    if (h == nullptr || handle != h) {
        s.SetError(ERROR_HARC_ISNOT_OPENED, SYSERR_INVALID_PARAMETER);
        return ERROR_HARC_ISNOT_OPENED;
    }
    int rc = 0;
    {
        CallFrame frame(false, false);
        // The cleanup after this block runs whether or not the frame is entered, so the archive is
        // always marked closed.
        if (frame.enter(h->owner) == 0) {
            rc = frame.run([&] {
                if (h->workBuffer) Free(h->workBuffer);
                h->workBuffer = nullptr;
                return 0;
            });
        }
        h->findList.entries.clear();
        h->walk->Close();
        s.ArchiveOpen = false;
        SetOpenHandle(nullptr);
    }
    // The level kept since the open: its sweep frees the archive's buffers.
    int level = h->keptLevel;
    delete h;
    SweepLevel(level);
    // The call level drops by one only when the kept level is still the current one.
    if (s.CallLevel == level && level > 0) s.CallLevel = level - 1;
    return rc;
}

}  // namespace kelt
