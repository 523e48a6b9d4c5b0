// Bench-only driver: extracts every member of an ARJ archive into a folder
// with the library's format reader and decoders, without the command
// interpreter, to time the decoding path alone.
//   arj_extract_driver ARCHIVE DEST     (DEST "-": decode and check only)
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/archive_stream.h"
#include "engine/crc32.h"
#include "engine/decode_member.h"
#include "engine/format_reader.h"
#include "frame/fatal.h"

namespace {

namespace fs = std::filesystem;

// Adapts a stdio file to the library's stream; the length is measured once at construction, so the
// file must not grow while in use.
class StdioStream final : public kelt::ArchiveStream {
public:
    explicit StdioStream(std::FILE* f) : f_(f) {
        std::fseek(f_, 0, SEEK_END);
        length_ = std::ftell(f_);
        std::fseek(f_, 0, SEEK_SET);
    }
    int64_t Read(void* buffer, size_t size) override { return int64_t(std::fread(buffer, 1, size, f_)); }
    bool Seek(int64_t offset, Whence whence) override {
        // Every origin is turned into an absolute offset, and positions before 0 or past the end
        // are refused without moving.
        int64_t base = whence == Begin ? 0 : whence == Current ? Tell() : length_;
        if (base + offset < 0 || base + offset > length_) return false;
        return std::fseek(f_, long(base + offset), SEEK_SET) == 0;
    }
    int64_t Tell() const override { return std::ftell(f_); }
    int64_t Length() const override { return length_; }

private:
    std::FILE* f_;
    int64_t length_ = 0;
};

struct FileOutput final : kelt::DecodeOutput {
    std::FILE* f = nullptr;  // null: test only
    void Write(const uint8_t* data, size_t size) override {
        if (f && std::fwrite(data, 1, size, f) != size) kelt::Fatal(0x8013, "fwrite_txt_crc");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ARCHIVE DEST\n", argv[0]);
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::perror(argv[1]);
        return 1;
    }
    // A static 64 KiB buffer keeps the stream's buffer alive for the whole run.
    static char inBuf[1 << 16];
    std::setvbuf(in, inBuf, _IOFBF, sizeof inBuf);
    fs::path dest = argv[2];
    int failures = 0;
    try {
        StdioStream s(in);
        kelt::FormatReader r(s, true);
        // The first read_header(true) takes the archive's main header; each later
        // read_header(false) yields a member until none is left.
        if (r.find_header() < 0 || !r.read_header(true)) {
            std::fprintf(stderr, "not an ARJ archive\n");
            return 1;
        }
        while (r.read_header(false)) {
            const kelt::CurrentMember& m = r.member();
            // Members with file type above 1, method above 4 or flag bit 0 set are passed over
            // undecoded.
            if (m.fileType > 1 || m.method > 4 || (m.flags & 1)) {
                r.skip();
                continue;
            }
            FileOutput o;
            if (dest != "-") {
                std::string name = m.name;
                bool sub = false;
                // Backslashes become '/' so stored subpaths map to folders, which are created only
                // when the name has one.
                for (char& c : name)
                    if (c == '\\') c = '/', sub = true;
                fs::path out = dest / name;
                if (sub) fs::create_directories(out.parent_path());
                o.f = std::fopen(out.c_str(), "wb");
                if (!o.f) {
                    std::perror(out.c_str());
                    return 1;
                }
                // The output is unbuffered, so the decoder's writes go straight to the file.
                std::setvbuf(o.f, nullptr, _IONBF, 0);
            }
            kelt::DecodeRequest q;
            q.method = m.method;
            q.compressedSize = m.compressedSize;
            q.originalSize = m.originalSize;
            q.clearBit7 = m.fileType == 1 && !m.dosLike;
            kelt::DecodeResult res = kelt::DecodeMember(s, q, o);
            if (o.f) std::fclose(o.f);
            // The register is finalised before comparing with the header's CRC; a mismatch is
            // counted and extraction goes on with the next member.
            if (kelt::Crc32Final(res.crcRegister) != m.crc) {
                std::fprintf(stderr, "CRC error: %s\n", m.name.c_str());
                ++failures;
            }
            r.skip();
        }
    } catch (const kelt::FatalError& e) {
        std::fprintf(stderr, "error 0x%X %s\n", unsigned(e.code()), e.operation().c_str());
        return 1;
    }
    // Exit code 1 when any member failed its CRC, 0 otherwise; usage errors return 2.
    return failures ? 1 : 0;
}
