/*
 * Drives one .vesklib archive: Open resolves the name and opens or creates the file,
 * ExtractFirstFile or ExtractFile writes a member to disk, and Close releases the file. Extraction
 * asks before overwriting and expands the member block by block through TParallelExpander. It
 * reports through the log, message and progress events. A member is kept only when every block
 * checks out; otherwise, or on an exception, its output file is deleted.
 */
#include "bwt/archive_manager.h"

#include <vector>

#include "bwt/parallel_expander.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"
#include "qor/platform/ui.h"

namespace qor::bwt {

TArchiveManager::TArchiveManager()
    : ExpandThreads(DefaultExpandThreads()) {}

TArchiveManager::~TArchiveManager() { FArchiveFile.reset(); }

void TArchiveManager::DoProgress(int32_t percent) {
    if (FOnProgress) FOnProgress(*this, percent);
}

void TArchiveManager::DoMessage(const std::string& s) {
    // An empty message still reaches FOnMessage, which clears the status, but it is not logged.
    if (!s.empty()) AddLog(s);
    if (FOnMessage) FOnMessage(*this, s);
}

void TArchiveManager::AddLog(const std::string& s) {
    if (OnAddLog) OnAddLog(*this, "ArchiveMan: " + s);
}

void TArchiveManager::Open(const std::string& fileName) {
    // An archive still open from a failed run is closed first.
    FArchiveFile.reset();
    FArchivePath = platform::GetFullPathName(fileName);
    const auto cut = FArchivePath.find_last_of("\\/");
    FArchiveDir = cut == std::string::npos ? std::string() : FArchivePath.substr(0, cut + 1);
    FArchiveName = cut == std::string::npos ? FArchivePath : FArchivePath.substr(cut + 1);
    // Example: "data" and "data." both become "data.vesklib", while "data.bin" is left alone; only
    // the name part is searched for a dot.
    if (FArchiveName.find('.') == std::string::npos) {
        FArchivePath += '.';
        FArchiveName += '.';
    }
    if (FArchiveName.back() == '.') {
        FArchivePath += "vesklib";
        FArchiveName += "vesklib";
    }
    // The process's working folder is changed so that the archive is then opened by its bare name.
    if (!FArchiveDir.empty() && !platform::SetCurrentDirectory(FArchiveDir))
        throw platform::EInOutError("Cannot change to folder " + FArchiveDir,
                                    static_cast<int>(platform::GetLastError()));
    // An existing file is opened for reading, and a missing one is created as an empty archive.
    FArchiveFile = std::make_unique<TArchiveFile>(FArchiveName, platform::FileExists(FArchiveName));
    if (OnCentralDirChange) OnCentralDirChange(*this);
    AddLog("Archive Opened - " + FArchivePath);
    AddLog("CentralDir Loaded");
}

void TArchiveManager::Close() {
    FArchiveFile.reset();
    AddLog("Archive Closed - " + FArchivePath);
}

void TArchiveManager::ExtractFirstFile() {
    // Without an open archive this raises the same error that Item(0) raises on an empty
    // directory.
    if (!FArchiveFile) throw platform::EListError("List index out of bounds (0)");
    try {
        // Only a No at the overwrite prompt is swallowed here; a cancel and every other error
        // propagate.
        ExtractFile(FArchiveFile->FCentralDir->Item(0));
    } catch (const EFileNotExtracted&) {
    }
}

void TArchiveManager::CheckOverwrite(const std::string& dest) {
    if (!platform::FileExists(dest)) return;
    platform::MessageBoxRequest box;
    box.text = "The file " + dest + " exists. Do you want to overwrite the file?";
    box.caption = "Warning";
    box.flags = platform::MB_YESNOCANCEL;
    switch (platform::Ui().messageBox(box)) {
        case platform::IDYES:
            // Setting only the archive attribute clears read-only and similar attributes, so that
            // the new file can replace the old one.
            if (!platform::SetFileAttributes(dest, platform::FILE_ATTRIBUTE_ARCHIVE))
                throw platform::EInOutError("Cannot clear dest file attributes",
                                            static_cast<int>(platform::GetLastError()));
            return;
        case platform::IDNO: throw EFileNotExtracted();
        default: throw EUserCancel();
    }
}

void TArchiveManager::ExtractFile(const TCentralFileHeader& header) {
    DoProgress(0);
    DoMessage("");
    // The stored name has no folder part left; what remains must still name
    // a file inside the destination.
    const auto joined = platform::JoinInsideDestination("", header.MemberName);
    if (!joined) throw EUnsafeMemberName(header.MemberName);
    const std::string dest = ExtractPath + *joined;
    CheckOverwrite(dest);
    DoMessage("Extracting " + dest);
    AddLog("Total number of blocks - " + std::to_string(header.BlockCount));
    TFileStream output(dest, fmCreate);
    auto finish = [&] {
        platform::FileTime local = 0;
        platform::FileTimes times;
        // FileTime holds a DOS date in its high 16 bits and a DOS time in the low 16. The write
        // time is set only when both conversions succeed, and attributes are applied after the
        // handle closes.
        if (platform::DosDateTimeToFileTime(static_cast<uint16_t>(header.FileTime >> 16),
                                            static_cast<uint16_t>(header.FileTime), local) &&
            platform::LocalFileTimeToFileTime(local, times.write))
            output.Handle().setTimes(times);
        output.Handle().close();
        platform::SetFileAttributes(dest, header.FileAttr);
    };
    bool clean = true;
    try {
        FArchiveFile->SmartSeek(static_cast<int32_t>(header.DataOffset), 0);
        // Workers only pay for a member of several blocks.
        TParallelExpander blocks(*FArchiveFile, FExpander, {{header.DataOffset, header.BlockCount}},
                                 header.BlockCount > 1 ? ExpandThreads : 1);
        for (uint32_t i = 0; i < header.BlockCount; ++i) {
            blocks.ExpandBlock(0, i, output);
            // clean stays false after any failed block, but later blocks are still expanded and
            // logged.
            clean = clean && blocks.BlockOk();
            AddLog("Block " + std::to_string(i) +
                   (blocks.BlockOk() ? " Expand and CRC32 Check OK." : " Expand Error."));
            // Example: 4 blocks report 25, 50, 75 and 100, and the 64-bit product keeps (i+1)*100
            // from overflowing. A member of 0 blocks runs no step and still gets its time and
            // attributes.
            DoProgress(static_cast<int32_t>((static_cast<uint64_t>(i) + 1) * 100 / header.BlockCount));
            platform::Ui().pump();
        }
    } catch (...) {
        // Unlike Windows, no partial file is left behind.
        output.Handle().close();
        platform::DeleteFile(dest);
        throw;
    }
    // A failed check returns normally, so the caller cannot tell it apart from a success except by
    // the missing file.
    if (!clean) {
        // The user has been told "CRC does not match!"; a file that failed
        // its check is not kept, so the caller finds nothing extracted.
        output.Handle().close();
        platform::DeleteFile(dest);
        return;
    }
    finish();
}

}  // namespace qor::bwt
