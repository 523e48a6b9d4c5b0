#pragma once
// The records of a .vesklib archive. Every integer is 32-bit little-endian;
// a signature is stored so that its four bytes spell the name in file order.
//   archive header  "VLIB"
//   block header    "DATA" BlockCrc PackedSize PrimaryIndex SentinelPos (20 bytes)
//   member record   "FILE" Aux1 Aux2 BlockCount DataOffset FileTime FileAttr Name\0
//   end record      "DEND" BlockSize DirOffset (12 bytes; DirOffset is the file's last 4 bytes)
#include <cstdint>
#include <memory>
#include <string>

#include "bwt/buffered_file_stream.h"
#include "qor/platform/exception.h"

namespace qor::bwt {

constexpr uint32_t MakeSignature(const char (&s)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) | static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24;
}
constexpr uint32_t kSigArchive = MakeSignature("VLIB");
constexpr uint32_t kSigData = MakeSignature("DATA");
constexpr uint32_t kSigFile = MakeSignature("FILE");
constexpr uint32_t kSigDirEnd = MakeSignature("DEND");
constexpr uint32_t kDataBlockHeaderSize = 20;
constexpr uint32_t kDirEndSize = 12;
constexpr uint32_t kDefaultBlockSize = 409600;

class ESignatureWrong : public platform::Exception {
public:
    ESignatureWrong() : platform::Exception("Файл поврежден или имеет несовместимый формат.") {}
};

void ReadDWord(TBufferedFileStream& s, uint32_t& value);
void WriteDWord(TBufferedFileStream& s, uint32_t value);
// Appends bytes up to a zero byte (or the end of the file).
void ReadCString(TBufferedFileStream& s, std::string& value);
void WriteCString(TBufferedFileStream& s, const std::string& value);
// The file-name part of a stored name: everything after the last '\', ':'
// or '/' (the separator of this system).
std::string StoredFileName(const std::string& name);

class TArchiveHeader {
public:
    virtual ~TArchiveHeader() = default;
    virtual uint32_t GetSignature() const { return 0; }
    virtual void ReadBody(TBufferedFileStream&) {}
    virtual void WriteBody(TBufferedFileStream&) const {}
    void CheckSignature(TBufferedFileStream& s) const;
    void ReadFrom(TBufferedFileStream& s) {
        CheckSignature(s);
        ReadBody(s);
    }
    void WriteTo(TBufferedFileStream& s) const {
        WriteDWord(s, GetSignature());
        WriteBody(s);
    }
};

class TResourceArchiveHeader final : public TArchiveHeader {
public:
    uint32_t GetSignature() const override { return kSigArchive; }
};

class TDataBlockHeader final : public TArchiveHeader {
public:
    uint32_t GetSignature() const override { return kSigData; }
    void ReadBody(TBufferedFileStream& s) override;
    void WriteBody(TBufferedFileStream& s) const override;
    uint32_t BlockCrc = 0;
    uint32_t PackedSize = 0;
    uint32_t PrimaryIndex = 0;
    uint32_t SentinelPos = 0;
};

class TCentralFileHeader final : public TArchiveHeader {
public:
    uint32_t GetSignature() const override { return kSigFile; }
    void ReadBody(TBufferedFileStream& s) override;
    void WriteBody(TBufferedFileStream& s) const override;
    uint32_t Aux1 = 0;
    uint32_t Aux2 = 0;
    uint32_t BlockCount = 0;
    uint32_t DataOffset = 0;
    uint32_t FileTime = 0;
    uint32_t FileAttr = 0;
    std::string MemberName;
};

class TCentralDirEndHeader final : public TArchiveHeader {
public:
    uint32_t GetSignature() const override { return kSigDirEnd; }
    void ReadBody(TBufferedFileStream& s) override;
    void WriteBody(TBufferedFileStream& s) const override;
    uint32_t BlockSize = kDefaultBlockSize;
    uint32_t DirOffset = 0;
};

// Reads a signature and the body of the record it names: FILE or DEND;
// anything else raises ESignatureWrong.
std::unique_ptr<TArchiveHeader> ReadCentralRecord(TBufferedFileStream& s);

}  // namespace qor::bwt
