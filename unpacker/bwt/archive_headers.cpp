/*
 * Serializes .vesklib records field by field as little-endian 32-bit words through a buffered
 * stream. Each record class handles only its body: WriteTo writes the signature and ReadFrom
 * checks it. ReadCentralRecord instead reads the signature itself, choosing the record class from
 * it before reading the body.
 */
#include "bwt/archive_headers.h"

#include "qor/platform/byte_order.h"

namespace qor::bwt {

void ReadDWord(TBufferedFileStream& s, uint32_t& value) {
    uint8_t b[4];
    s.ReadBytes(b, 4);
    value = platform::GetLE32(b);
}

void WriteDWord(TBufferedFileStream& s, uint32_t value) {
    uint8_t b[4];
    platform::PutLE32(b, value);
    s.WriteBytes(b, 4);
}

void ReadCString(TBufferedFileStream& s, std::string& value) {
    // Reads one byte per step and stops at the first zero byte, which is consumed but not
    // appended; value is appended to, not cleared.
    for (uint8_t b = 0; s.ReadByte(b), b != 0;) value += static_cast<char>(b);
}

void WriteCString(TBufferedFileStream& s, const std::string& value) {
    s.WriteBytes(value.data(), static_cast<int32_t>(value.size()));
    s.WriteByte(0);
}

std::string StoredFileName(const std::string& name) {
    // Example: "dir\sub/a.txt" and "C:a.txt" both give "a.txt". A name ending in a separator gives
    // an empty string, and a name with no separator is kept whole.
    const auto cut = name.find_last_of("\\:/");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

void TArchiveHeader::CheckSignature(TBufferedFileStream& s) const {
    uint32_t signature = 0;
    ReadDWord(s, signature);
    if (signature != GetSignature()) throw ESignatureWrong();
}

// Four words after the 4-byte signature make the 20-byte block header.
void TDataBlockHeader::ReadBody(TBufferedFileStream& s) {
    ReadDWord(s, BlockCrc);
    ReadDWord(s, PackedSize);
    ReadDWord(s, PrimaryIndex);
    ReadDWord(s, SentinelPos);
}

void TDataBlockHeader::WriteBody(TBufferedFileStream& s) const {
    WriteDWord(s, BlockCrc);
    WriteDWord(s, PackedSize);
    WriteDWord(s, PrimaryIndex);
    WriteDWord(s, SentinelPos);
}

// Six words plus the 4-byte signature make the 28 fixed bytes before the name. The stored name
// loses any folder part on reading, just as it does on writing.
void TCentralFileHeader::ReadBody(TBufferedFileStream& s) {
    ReadDWord(s, Aux1);
    ReadDWord(s, Aux2);
    ReadDWord(s, BlockCount);
    ReadDWord(s, DataOffset);
    ReadDWord(s, FileTime);
    ReadDWord(s, FileAttr);
    std::string stored;
    ReadCString(s, stored);
    MemberName = StoredFileName(stored);
}

void TCentralFileHeader::WriteBody(TBufferedFileStream& s) const {
    WriteDWord(s, Aux1);
    WriteDWord(s, Aux2);
    WriteDWord(s, BlockCount);
    WriteDWord(s, DataOffset);
    WriteDWord(s, FileTime);
    WriteDWord(s, FileAttr);
    WriteCString(s, StoredFileName(MemberName));
}

void TCentralDirEndHeader::ReadBody(TBufferedFileStream& s) {
    ReadDWord(s, BlockSize);
    ReadDWord(s, DirOffset);
}

void TCentralDirEndHeader::WriteBody(TBufferedFileStream& s) const {
    WriteDWord(s, BlockSize);
    WriteDWord(s, DirOffset);
}

// The signature picks the record class, and the body is then read without checking the signature
// again.
std::unique_ptr<TArchiveHeader> ReadCentralRecord(TBufferedFileStream& s) {
    uint32_t signature = 0;
    ReadDWord(s, signature);
    std::unique_ptr<TArchiveHeader> record;
    if (signature == kSigDirEnd)
        record = std::make_unique<TCentralDirEndHeader>();
    else if (signature == kSigFile)
        record = std::make_unique<TCentralFileHeader>();
    else
        throw ESignatureWrong();
    record->ReadBody(s);
    return record;
}

}  // namespace qor::bwt
