#pragma once
// Makes a new .vesklib archive: the members' blocks one after another from
// offset 4, then the directory and its end record.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bwt/block_compressor.h"

namespace qor::bwt {

class TArchiveFile;

class TArchiveWriter {
public:
    // Fills `buffer` with up to `size` bytes of the member; returns how many
    // (fewer only at its end), or -1 when reading failed.
    using TSource = std::function<int64_t(uint8_t* buffer, size_t size)>;
    // Asked between blocks; false gives up the member and the archive.
    using TGoOn = std::function<bool()>;

    // Offsets are 32-bit signed, and the reader seeks with them.
    static constexpr int64_t kMaxArchiveSize = 0x7FFFFFFF;

    // Creates (or truncates) the archive file: an empty archive until
    // Finish. Adding past `maxSize` bytes raises std::length_error.
    explicit TArchiveWriter(const std::string& fileName, int64_t maxSize = kMaxArchiveSize);
    ~TArchiveWriter();

    // Adds a member stored under the file-name part of `name`. Returns false,
    // and leaves the member out of the directory, when `source` fails or
    // `goOn` says no; the blocks written so far stay unused in the file.
    bool AddMember(const std::string& name, uint32_t fileTime, uint32_t fileAttr, const TSource& source,
                   const TGoOn& goOn = {});

    // Writes the directory of the members added; the archive is then complete.
    void Finish();

private:
    void Grow(int64_t bytes);

    std::unique_ptr<TArchiveFile> FArchive;
    TBlockCompressor FCompressor;
    std::vector<uint8_t> FBlock;
    int64_t FMaxSize;
    int64_t FEnd = 4;  // where the next block or the directory goes
};

}  // namespace qor::bwt
