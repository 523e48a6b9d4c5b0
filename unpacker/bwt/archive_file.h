#pragma once
// An open .vesklib archive and its central directory. The directory is
// found by the file's last four bytes alone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bwt/archive_headers.h"
#include "bwt/bit_file.h"

namespace qor::bwt {

class TArchiveFile;

class TCentralDir {
public:
    explicit TCentralDir(TArchiveFile& archive);
    int32_t GetDirOffset();
    bool SeekToDir();
    void LoadDir();
    void SaveTo(TBufferedFileStream& s);

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises the list index error when there is no such record.
    TCentralFileHeader& Item(int index);
    void Add(std::unique_ptr<TCentralFileHeader> record) { FItems.push_back(std::move(record)); }

    int32_t FDirOffset = -1;
    uint32_t FBlockSize = 0;

private:
    TArchiveFile& FArchive;
    std::vector<std::unique_ptr<TCentralFileHeader>> FItems;
};

class TArchiveFile : public TBitFile {
public:
    // Opens an existing archive, or creates the empty one of 16 bytes.
    TArchiveFile(const std::string& fileName, bool openExisting);
    ~TArchiveFile() override;

    std::unique_ptr<TCentralDir> FCentralDir;
    std::string FArchiveFileName;
};

}  // namespace qor::bwt
