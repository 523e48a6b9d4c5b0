/*
 * Reads and writes the central directory of a .vesklib archive through the archive's own buffered
 * stream. TCentralDir holds a reference to its TArchiveFile, which must outlive it. The directory
 * is loaded at construction: the offset in the file's last four bytes is read, the stream seeks
 * there, and member records are collected until the end record. TArchiveFile either checks the
 * leading signature and loads that directory, or writes a fresh empty archive and reads its
 * directory back.
 */
#include "bwt/archive_file.h"

#include <cstdio>

#include "qor/platform/byte_order.h"

namespace qor::bwt {

TCentralDir::TCentralDir(TArchiveFile& archive) : FArchive(archive) { LoadDir(); }

TCentralFileHeader& TCentralDir::Item(int index) {
    if (index < 0 || index >= Count()) {
        char text[64];
        std::snprintf(text, sizeof text, "List index out of bounds (%d)", index);
        throw platform::EListError(text);
    }
    return *FItems[static_cast<size_t>(index)];
}

int32_t TCentralDir::GetDirOffset() {
    // An FDirOffset of -1 means not read yet. An empty file leaves it at -1, so SeekToDir fails
    // and the directory stays empty; seek origin 2 counts from the end.
    if (FDirOffset == -1 && FArchive.Size() > 0) {
        FArchive.DisableSmartSeek();
        if (FArchive.Seek(-4, 2) < 0) throw ESeekError();
        uint8_t b[4] = {};
        FArchive.Read(b, 4);
        FDirOffset = static_cast<int32_t>(platform::GetLE32(b));
        FArchive.EnableSmartSeek();
    }
    return FDirOffset;
}

bool TCentralDir::SeekToDir() {
    if (GetDirOffset() < 0) return false;
    FArchive.DisableSmartSeek();
    if (FArchive.Seek(FDirOffset, 0) < 0) throw ESeekError();
    FArchive.EnableSmartSeek();
    return true;
}

void TCentralDir::LoadDir() {
    FItems.clear();
    if (!SeekToDir()) return;
    for (;;) {
        auto record = ReadCentralRecord(FArchive);
        if (record->GetSignature() != kSigFile) {
            // ReadCentralRecord returns only FILE or end records, so any other signature here
            // belongs to the end record.
            FBlockSize = static_cast<TCentralDirEndHeader&>(*record).BlockSize;
            return;
        }
        FItems.emplace_back(static_cast<TCentralFileHeader*>(record.release()));
    }
}

void TCentralDir::SaveTo(TBufferedFileStream& s) {
    TCentralDirEndHeader end;
    end.BlockSize = kDefaultBlockSize;
    // The directory starts at the current position, which is stored as the end record's last four
    // bytes.
    end.DirOffset = static_cast<uint32_t>(s.BufferedPosition());
    for (const auto& record : FItems) record->WriteTo(s);
    end.WriteTo(s);
}

TArchiveFile::TArchiveFile(const std::string& fileName, bool openExisting)
    : TBitFile(fileName, openExisting ? static_cast<uint16_t>(fmOpenRead | fmShareDenyWrite) : fmCreate),
      FArchiveFileName(fileName) {
    if (openExisting) {
        TResourceArchiveHeader().ReadFrom(*this);
        FCentralDir = std::make_unique<TCentralDir>(*this);
    } else {
        // A 4-byte header plus a 12-byte end record give 16 bytes with DirOffset 4, which LoadDir
        // then reads back.
        TResourceArchiveHeader().WriteTo(*this);
        FCentralDir = std::make_unique<TCentralDir>(*this);
        FCentralDir->SaveTo(*this);
        Flush();
        FCentralDir->LoadDir();
    }
}

TArchiveFile::~TArchiveFile() { FCentralDir.reset(); }

}  // namespace qor::bwt
