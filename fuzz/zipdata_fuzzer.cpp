// ZIP member decoding: one entry's data through DecodeMember, the method,
// flags and sizes taken from the input's first bytes.
//
// Input: byte 0 picks the method (0, 1, 2..5, 6, 8), byte 1 the general
// purpose flags (bit 0 encrypted with the password "pw", bits 1 and 2 the
// implode variants, bit 7 a compressed size that runs past the input's end),
// bytes 2-3 the uncompressed size in units of 16 bytes (at most 1 MB); the
// rest is the compressed data. Checked: no decoder reads or writes outside
// its buffers (the sanitizers), the output never exceeds the declared size,
// and every failure is one of the engine's exceptions.
#include <cstdint>
#include <cstring>

#include "host/finding.h"
#include "zip/member_decoder.h"
#include "zip/zip_exceptions.h"

namespace {

class MemoryInput final : public qor::zip::MemberInput {
public:
    MemoryInput(const uint8_t* data, size_t size) : data_(data), left_(size) {}
    size_t Read(uint8_t* buffer, size_t size) override {
        const size_t n = size < left_ ? size : left_;
        if (n) std::memcpy(buffer, data_, n);
        data_ += n;
        left_ -= n;
        return n;
    }

private:
    const uint8_t* data_;
    size_t left_;
};

class CountingOutput final : public qor::zip::MemberOutput {
public:
    bool Write(const uint8_t*, size_t size) override {
        written += size;
        return true;
    }
    uint64_t written = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const uint16_t kMethods[8] = {0, 1, 2, 3, 4, 5, 6, 8};
    static qor::zip::WorkBuffers buffers;  // shared by entries, as in one extraction

    MemoryInput input(data + 4, size - 4);
    CountingOutput output;
    qor::zip::MemberJob job;
    job.method = kMethods[data[0] & 7];
    job.flags = data[1] & 0x07;
    job.encrypted = (data[1] & 1) != 0;
    if (job.encrypted) job.keys.Reset("pw");
    job.uncompressedSize = static_cast<uint64_t>(data[2] | (data[3] << 8)) << 4;
    job.compressedSize = size - 4 + ((data[1] & 0x80) ? 100 : 0);
    job.input = &input;
    job.output = &output;
    try {
        qor::zip::DecodeMember(job, buffers);
    } catch (const qor::zip::EZipException&) {
    }
    if (output.written > job.uncompressedSize)
        kelt_fuzz::Finding("method %u wrote %llu bytes of a member of %llu", job.method,
                           static_cast<unsigned long long>(output.written),
                           static_cast<unsigned long long>(job.uncompressedSize));
    return 0;
}
