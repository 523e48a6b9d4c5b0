#include "bwt/archive_writer.h"

#include "bwt/archive_file.h"
#include "bwt/archive_headers.h"

namespace {

constexpr int64_t kBlock = qor::bwt::kDefaultBlockSize;

}  // namespace

namespace qor::bwt {

TArchiveWriter::TArchiveWriter(const std::string& fileName)
    : FArchive(std::make_unique<TArchiveFile>(fileName, false)), FBlock(kBlock) {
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
    record->DataOffset = static_cast<uint32_t>(FArchive->BufferedPosition());
    uint32_t blocks = 0;
    for (;;) {
        if (goOn && !goOn()) return false;
        int64_t filled = 0;
        while (filled < kBlock) {
            const int64_t got = source(FBlock.data() + filled, static_cast<size_t>(kBlock - filled));
            if (got < 0) return false;
            if (got == 0) break;
            filled += got;
        }
        if (filled == 0) break;
        FCompressor.WriteBlock(*FArchive, FBlock.data(), static_cast<int32_t>(filled));
        ++blocks;
        if (filled < kBlock) break;
    }
    record->BlockCount = blocks;
    FArchive->FCentralDir->Add(std::move(record));
    return true;
}

void TArchiveWriter::Finish() {
    FArchive->FCentralDir->SaveTo(*FArchive);
    FArchive->Flush();
}

}  // namespace qor::bwt
