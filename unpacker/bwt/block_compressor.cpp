/*
 * Turns one block into its archive form. The block sort gives the stored column, move-to-front
 * with zero runs turns it into values, and the arithmetic coder packs them. A header with the
 * CRC-32 of the plain bytes and the two sort rows is written before the coded bytes.
 */
#include "bwt/block_compressor.h"

#include <stdexcept>

#include "bwt/archive_headers.h"
#include "bwt/bit_file.h"
#include "bwt/coded_values.h"
#include "qor/platform/crc32.h"

namespace qor::bwt {

int64_t TBlockCompressor::WriteBlock(TBitFile& archive, const uint8_t* data, int32_t length) {
    if (length < 0 || length > static_cast<int32_t>(kDefaultBlockSize)) throw std::invalid_argument("block too long");
    FColumn.resize(static_cast<size_t>(length));
    const TSortedBlock sorted = FSorter.Sort(data, length, FColumn.data());
    MakeCodedValues(FColumn.data(), length, FValues);
    FEncoder.EncodeBlock(FValues, FCoded);

    TDataBlockHeader header;
    header.BlockCrc = platform::Crc32(0, data, static_cast<size_t>(length));
    header.PackedSize = static_cast<uint32_t>(FCoded.size());
    header.PrimaryIndex = sorted.PrimaryIndex;
    header.SentinelPos = sorted.SentinelPos;
    header.WriteTo(archive);
    archive.WriteBytes(FCoded.data(), static_cast<int32_t>(FCoded.size()));
    // The count includes the fixed header size, so a caller can move an offset past the whole
    // block.
    return kDataBlockHeaderSize + static_cast<int64_t>(FCoded.size());
}

}  // namespace qor::bwt
