#pragma once
// Expansion of one block: header, arithmetic decoding, move-to-front with a
// slot for the end marker, inverse block sorting, CRC-32, output.
#include <cstdint>
#include <string>

#include "bwt/archive_file.h"
#include "bwt/file_stream.h"
#include "bwt/move_to_front.h"
#include "bwt/structured_decoder.h"

namespace qor::bwt {

// CRC-32 of bytes 1 to len of a buffer addressed from index 1.
uint32_t BlockCrc32(const uint8_t* buf, int32_t len);

class TExpander {
public:
    // The longest block whose form with its end marker fits the work buffers.
    static constexpr int32_t kMaxBlockLength = 410600 - 1;

    // Expands the block at the archive's position into `output`. A wrong
    // signature, or a block whose fields do not fit its data, raises
    // ESignatureWrong before anything of the block is written; a CRC
    // mismatch shows "CRC does not match!" and the block is written all the
    // same.
    void ExpandBlock(TArchiveFile& archive, TFileStream& output);
    bool BlockOk() const { return FBlockOk; }

    // Caption of the CRC message box (the application's title).
    std::string MessageCaption;

private:
    void AttachBuffers();
    void SwapBuffers() { std::swap(FData, FWork); }
    void UndoMTF(int32_t sentinelPos);
    void UndoBWT(int32_t primaryIndex, int32_t sentinelPos);

    uint8_t* FData = nullptr;
    uint8_t* FWork = nullptr;
    bool FBlockOk = false;
    int32_t FLength = 0;
    uint32_t* FIndex = nullptr;
    uint32_t* FCount = nullptr;
    uint32_t* FCumCount = nullptr;
    TFileStrucAriDecoder FDecoder;
    TMTFDecoder FMTF;
};

}  // namespace qor::bwt
