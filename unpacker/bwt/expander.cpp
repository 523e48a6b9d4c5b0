#include "bwt/expander.h"

#include <zlib.h>

#include "bwt/process_objects.h"
#include "qor/platform/ui.h"

namespace qor::bwt {

uint32_t BlockCrc32(const uint8_t* buf, int32_t len) {
    const uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(crc32(crc, buf + 1, static_cast<uInt>(len)));
}

void TExpander::AttachBuffers() {
    TBlockMan& man = BlockMan();
    FData = man.FBlockA.get();
    FWork = man.FBlockB.get();
    FIndex = man.FIndex.get();
    FCount = man.FCount.get();
    FCumCount = man.FCumCount.get();
}

void TExpander::ExpandBlock(TArchiveFile& archive, TFileStream& output) {
    AttachBuffers();
    TDataBlockHeader header;
    header.ReadFrom(archive);
    archive.SetByteLimit(static_cast<int32_t>(header.PackedSize));
    const bool fits = FDecoder.DecodeBlock(archive, FWork, kMaxBlockLength, FLength);
    SwapBuffers();
    // Fields that do not fit the decoded data can only come from damage.
    if (!fits || header.SentinelPos > static_cast<uint32_t>(FLength) ||
        header.PrimaryIndex > static_cast<uint32_t>(FLength))
        throw ESignatureWrong();
    const auto sentinelPos = static_cast<int32_t>(header.SentinelPos);
    UndoMTF(sentinelPos);
    UndoBWT(static_cast<int32_t>(header.PrimaryIndex), sentinelPos);
    FBlockOk = BlockCrc32(FData, FLength) == header.BlockCrc;
    if (!FBlockOk) {
        platform::MessageBoxRequest box;
        box.text = "CRC does not match!";
        box.caption = MessageCaption;
        box.flags = platform::MB_OK;
        platform::Ui().messageBox(box);
    }
    output.Write(FData + 1, FLength);
}

void TExpander::UndoMTF(int32_t sentinelPos) {
    FMTF.ResetList();
    FCount[0] = 1;
    for (int b = 1; b <= 256; ++b) FCount[b] = 0;
    int32_t s = 0;
    int32_t t = 0;
    while (t < sentinelPos) {
        const uint8_t c = FMTF.Decode(FData[s + 1]);
        FWork[t + 1] = c;
        ++FCount[c + 1];
        ++s;
        ++t;
    }
    ++t;  // the end marker's slot
    while (s < FLength) {
        const uint8_t c = FMTF.Decode(FData[s + 1]);
        FWork[t + 1] = c;
        ++FCount[c + 1];
        ++s;
        ++t;
    }
    ++FLength;
    SwapBuffers();
}

void TExpander::UndoBWT(int32_t primaryIndex, int32_t sentinelPos) {
    const int32_t n = FLength;
    uint32_t sum = 0;
    for (int b = 0; b <= 256; ++b) {
        FCumCount[b] = sum;
        sum += FCount[b];
        FCount[b] = 0;
    }
    const uint8_t* l = FData + 1;
    for (int32_t j = 0; j < sentinelPos; ++j) {
        const int b = l[j] + 1;
        FIndex[FCumCount[b] + FCount[b]++] = static_cast<uint32_t>(j);
    }
    FIndex[FCumCount[0] + FCount[0]] = static_cast<uint32_t>(sentinelPos);
    for (int32_t j = sentinelPos + 1; j < n; ++j) {
        const int b = l[j] + 1;
        FIndex[FCumCount[b] + FCount[b]++] = static_cast<uint32_t>(j);
    }
    // Each entry carries its successor above the byte of its own row, so
    // the walk reads one word per output byte.
    uint32_t* next = FIndex;
    for (int32_t j = 0; j < n; ++j) next[j] = (next[j] << 8) | l[j];
    uint32_t p = static_cast<uint32_t>(primaryIndex);
    uint8_t* out = FWork + 1;
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t entry = next[p];
        out[k] = static_cast<uint8_t>(entry);
        p = entry >> 8;
    }
    FLength = n - 1;
    SwapBuffers();
}

}  // namespace qor::bwt
