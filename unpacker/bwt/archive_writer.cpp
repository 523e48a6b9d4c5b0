/*
 * Writes a new archive by appending each member's compressed blocks from offset 4 and, at Finish,
 * the directory. FEnd tracks the end of the written data, so each member's offset and the final
 * size are known. Grow raises before that size passes FMaxSize. Members must be added before
 * Finish.
 */
#include "bwt/archive_writer.h"

#include <stdexcept>

#include "bwt/archive_file.h"
#include "bwt/archive_headers.h"

namespace {

constexpr int64_t kBlock = qor::bwt::kDefaultBlockSize;

}  // namespace

namespace qor::bwt {

TArchiveWriter::TArchiveWriter(const std::string& fileName, int64_t maxSize)
    : FArchive(std::make_unique<TArchiveFile>(fileName, false)), FBlock(kBlock), FMaxSize(maxSize) {
    // Member data starts where the empty archive's end record stands.
    FArchive->SmartSeek(4, 0);
}

TArchiveWriter::~TArchiveWriter() = default;

bool TArchiveWriter::AddMember(const std::string& name, uint32_t fileTime, uint32_t fileAttr, const TSource& source,
                               const TGoOn& goOn) {
    auto record = std::make_unique<TCentralFileHeader>();
    record->MemberName = name;
    record->FileTime = fileTime;
    record->FileAttr = fileAttr;
    // The member's data begins where the previous member's last block ended.
    record->DataOffset = static_cast<uint32_t>(FEnd);
    uint32_t blocks = 0;
    for (;;) {
        if (goOn && !goOn()) return false;
        int64_t filled = 0;
        // The source is called until a block of 409600 bytes is full or it returns 0; a negative
        // return abandons the member.
        while (filled < kBlock) {
            const int64_t got = source(FBlock.data() + filled, static_cast<size_t>(kBlock - filled));
            if (got < 0) return false;
            if (got == 0) break;
            filled += got;
        }
        if (filled == 0) break;
        Grow(FCompressor.WriteBlock(*FArchive, FBlock.data(), static_cast<int32_t>(filled)));
        ++blocks;
        // A short block ends the member. Example: 1,000,000 bytes give blocks of 409600, 409600
        // and 180800, and exactly 819200 bytes give two blocks, with the third read returning 0.
        if (filled < kBlock) break;
    }
    record->BlockCount = blocks;
    FArchive->FCentralDir->Add(std::move(record));
    return true;
}

void TArchiveWriter::Grow(int64_t bytes) {
    FEnd += bytes;
    if (FEnd > FMaxSize) throw std::length_error("the archive would pass 2 GiB, beyond what its offsets address");
}

void TArchiveWriter::Finish() {
    int64_t directory = kDirEndSize;
    for (int i = 0; i < FArchive->FCentralDir->Count(); ++i)
        directory += 28 + static_cast<int64_t>(StoredFileName(FArchive->FCentralDir->Item(i).MemberName).size()) + 1;
    Grow(directory);
    FArchive->FCentralDir->SaveTo(*FArchive);
    FArchive->Flush();
}

}  // namespace qor::bwt
