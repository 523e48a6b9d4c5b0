#pragma once
// The boundary between the engine and the member decoders: the engine finds
// the entry, checks its password, creates the output and positions the
// archive at the entry's data; DecodeMember moves the data through one input
// path (32 KB reads bounded by the compressed size, decryption) and one
// output path (32 KB writes bounded by the uncompressed size, running
// CRC-32), with the decoder of the entry's method in between.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "zip/pkware_cipher.h"

namespace qor::zip {

// Where the entry's compressed bytes come from: the archive at the start of
// the data (after the encryption header). Read returns the bytes read; fewer
// than asked means the archive ended.
class MemberInput {
public:
    virtual ~MemberInput() = default;
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
};

// Where the decoded bytes go. Write returns false when the write failed.
class MemberOutput {
public:
    virtual ~MemberOutput() = default;
    virtual bool Write(const uint8_t* data, size_t size) = 0;
};

// Compression methods the decoders cover: 0 stored, 1 shrunk, 2 to 5
// reduced, 6 imploded, 8 deflated.
bool IsSupportedMethod(uint16_t method);

// One entry's data as the decoders see it.
struct MemberJob {
    uint16_t method = 0;
    uint16_t flags = 0;               // general purpose flags (bits 1, 2 for implode)
    uint64_t compressedSize = 0;      // without the 12-byte encryption header
    uint64_t uncompressedSize = 0;
    bool encrypted = false;           // `keys` then hold the state after the header
    PkwareKeys keys;
    bool singleFile = true;           // a short read is "Premature end of file reached"
    MemberInput* input = nullptr;
    MemberOutput* output = nullptr;
    // Run between chunks (the message loop); may throw EUserCanceled.
    std::function<void()> processMessages;
    // Called after each flush with the bytes written so far.
    std::function<void(uint64_t written)> progress;
};

// The working buffers of one ExtractSelected: allocated when it starts and
// reused by every entry (the decoders' tables live here too).
class WorkBuffers {
public:
    WorkBuffers();
    ~WorkBuffers();
    WorkBuffers(const WorkBuffers&) = delete;
    WorkBuffers& operator=(const WorkBuffers&) = delete;
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Decodes the entry and returns the CRC-32 of the bytes written (the
// register XORed with 0xFFFFFFFF). Raises EFatalUnzipError,
// EBiggerThanUncompressed, ECantWriteUCF, EZCompressionError or
// EUserCanceled; an unsupported method is the caller's to refuse before.
uint32_t DecodeMember(MemberJob& job, WorkBuffers& buffers);

}  // namespace qor::zip
