/*
 * Reads a block header from the archive and expands the block in the process-wide buffers. It then
 * checks the block's CRC-32 and writes the expanded bytes to the output.
 */
#include "bwt/expander.h"

#include "bwt/process_objects.h"
#include "qor/platform/ui.h"

namespace qor::bwt {

void TExpander::ExpandBlock(TArchiveFile& archive, TFileStream& output) {
    TDataBlockHeader header;
    header.ReadFrom(archive);
    FExpansion.Expand(BlockMan().Buffers(), static_cast<TBitFile&>(archive), header);
    FBlockOk = FExpansion.CrcMatches(header.BlockCrc);
    if (!FBlockOk) {
        platform::MessageBoxRequest box;
        box.text = "CRC does not match!";
        box.caption = MessageCaption;
        box.flags = platform::MB_OK;
        platform::Ui().messageBox(box);
    }
    // The bytes are written even when the CRC fails; BlockOk tells the caller the outcome.
    output.WriteBuffer(FExpansion.Data(), FExpansion.Length());
}

}  // namespace qor::bwt
