#pragma once
// Expansion of one block read from the archive: header, the block itself
// (block_expansion.h), CRC-32, output.
#include <cstdint>
#include <string>

#include "bwt/archive_file.h"
#include "bwt/block_expansion.h"
#include "bwt/file_stream.h"

namespace qor::bwt {

class TExpander {
public:
    static constexpr int32_t kMaxBlockLength = TBlockExpansion::kMaxBlockLength;

    // Expands the block at the archive's position into `output`, in the
    // process-wide buffers. A wrong signature, or a block whose fields do
    // not fit its data, raises ESignatureWrong before anything of the block
    // is written; a CRC mismatch shows "CRC does not match!" and the block
    // is written all the same. A write the output does not take in full
    // raises EWriteError.
    void ExpandBlock(TArchiveFile& archive, TFileStream& output);
    bool BlockOk() const { return FBlockOk; }

    // Caption of the CRC message box (the application's title).
    std::string MessageCaption;

private:
    bool FBlockOk = false;
    TBlockExpansion FExpansion;
};

}  // namespace qor::bwt
