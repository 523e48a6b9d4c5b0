#pragma once
// Helpers of the ARJ reader and decoder tests: files, fixture rows, a
// collecting decode output, archives built byte by byte, and the arj
// archiver run at test time.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testutil/arj_manifest.h"
#include "testutil/requirement.h"

#include "engine/arj_header.h"
#include "engine/crc32.h"
#include "engine/decode_member.h"
#include "engine/format_reader.h"

namespace kelt::testutil {

using arj_manifest::ArjFixtures;
using arj_manifest::ManifestRow;
using arj_manifest::ReadManifest;
using arj_manifest::Unescape;


namespace fs = std::filesystem;

inline std::vector<uint8_t> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& data) {
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}


#define KELT_REQUIRE_ARJ_FIXTURES()                                                      \
    QOR_REQUIRE(std::filesystem::exists(kelt::testutil::ArjFixtures() / "MANIFEST.tsv"), \
                "ARJ fixtures not found at " << kelt::testutil::ArjFixtures())

#ifdef KELT_DECODER_DATA
// An archive of the decoders' own test data (tests/arjlib/engine/data).
inline std::vector<uint8_t> DecoderData(const char* name) {
    auto image = ReadBytes(fs::path(KELT_DECODER_DATA) / name);
    EXPECT_FALSE(image.empty()) << name << " missing in " << KELT_DECODER_DATA;
    return image;
}
#endif

// A fresh folder under the build's test-tmp folder.
inline fs::path TempDir(const std::string& name) {
    fs::path base = fs::path(QOR_TEST_TMP) / "arj_engine";
    fs::create_directories(base);
    std::string tmpl = (base / (name + "-XXXXXX")).string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back(0);
    if (!mkdtemp(buf.data())) return {};
    return fs::path(buf.data());
}

// Keeps every block the decoder hands on.
struct CollectOutput : DecodeOutput {
    std::vector<uint8_t> data;
    size_t writes = 0;
    size_t progressReports = 0;
    void Write(const uint8_t* p, size_t n) override {
        data.insert(data.end(), p, p + n);
        ++writes;
    }
    void Progress(uint64_t, uint64_t) override { ++progressReports; }
    void Sleep(uint32_t) override {}
};

inline DecodeRequest RequestFor(const CurrentMember& m, bool convert = false) {
    DecodeRequest q;
    q.method = m.method;
    q.compressedSize = m.compressedSize;
    q.originalSize = m.originalSize;
    q.clearBit7 = m.fileType == 1 && !m.dosLike;
    q.convertLineEnds = convert && m.fileType == 1;
    return q;
}

struct Decoded {
    CurrentMember member;
    std::vector<uint8_t> data;
    uint32_t crc = 0;
};

// Reads every member of an archive image and decodes those of methods 0-4
// (type 0 and 1, not garbled).
inline std::vector<Decoded> DecodeArchive(const std::vector<uint8_t>& image, bool convert = false) {
    MemoryArchiveStream s(image.data(), image.size());
    FormatReader r(s, true);
    EXPECT_GE(r.find_header(), 0);
    EXPECT_TRUE(r.read_header(true));
    std::vector<Decoded> out;
    while (r.read_header(false)) {
        const CurrentMember& m = r.member();
        Decoded d;
        d.member = m;
        if (m.method <= 4 && m.fileType <= 1 && !(m.flags & MEMBER_FLAG_GARBLED)) {
            CollectOutput o;
            DecodeResult res = DecodeMember(s, RequestFor(m, convert), o);
            d.data = std::move(o.data);
            d.crc = Crc32Final(res.crcRegister);
        }
        r.skip();
        out.push_back(std::move(d));
    }
    return out;
}

// Builds archives byte by byte: headers with correct CRCs unless told.
struct ArchiveBuilder {
    std::vector<uint8_t> bytes;

    static std::vector<uint8_t> Basic(int host, int flags, int method, int type, uint32_t dosTime,
                                      uint32_t comp, uint32_t orig, uint32_t crc, const std::string& name,
                                      const std::string& comment = "", int firstSize = 30) {
        std::vector<uint8_t> h(size_t(firstSize), 0);
        h[arjhdr::FirstHeaderSize] = uint8_t(firstSize);
        h[arjhdr::ArchiverVersion] = 11;
        h[arjhdr::MinVersion] = 1;
        h[arjhdr::HostOs] = uint8_t(host);
        h[arjhdr::Flags] = uint8_t(flags);
        h[arjhdr::Method] = uint8_t(method);
        h[arjhdr::FileType] = uint8_t(type);
        PutLE32(&h[arjhdr::Time], dosTime);
        PutLE32(&h[arjhdr::CompressedSize], comp);
        PutLE32(&h[arjhdr::OriginalSize], orig);
        PutLE32(&h[arjhdr::FileCrc], crc);
        h.insert(h.end(), name.begin(), name.end());
        h.push_back(0);
        h.insert(h.end(), comment.begin(), comment.end());
        h.push_back(0);
        return h;
    }
    void Raw(const std::vector<uint8_t>& v) { bytes.insert(bytes.end(), v.begin(), v.end()); }
    void Word(uint16_t w) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    void Long(uint32_t v) {
        Word(uint16_t(v));
        Word(uint16_t(v >> 16));
    }
    // Header frame around `basic`; `crcDelta` spoils the CRC.
    void Header(const std::vector<uint8_t>& basic, uint32_t crcDelta = 0, uint16_t id = kHeaderId) {
        Word(id);
        Word(uint16_t(basic.size()));
        Raw(basic);
        Long(Crc32(basic.data(), basic.size()) ^ crcDelta);
        Word(0);
    }
    void Main(const std::string& name = "T.ARJ") {
        Header(Basic(0, 0, 0, 2, 0x56A51000, 0, 0, 0, name));
    }
    // A stored member.
    void Stored(const std::string& name, const std::vector<uint8_t>& data, int host = 0, int flags = 0,
                int type = 0) {
        Header(Basic(host, flags, 0, type, 0x56A51000, uint32_t(data.size()), uint32_t(data.size()),
                     Crc32(data.data(), data.size()), name));
        Raw(data);
    }
    // A stored member with MS-DOS attributes.
    void StoredWithAttributes(const std::string& name, const std::vector<uint8_t>& data, uint16_t attributes,
                              int host = 0) {
        std::vector<uint8_t> h = Basic(host, 0, 0, 0, 0x56A51000, uint32_t(data.size()), uint32_t(data.size()),
                                       Crc32(data.data(), data.size()), name);
        PutLE16(&h[arjhdr::AccessMode], attributes);
        Header(h);
        Raw(data);
    }
    void End() {
        Word(kHeaderId);
        Word(0);
    }
    // Ends the archive and writes it to `path`, which it returns.
    fs::path Finish(const fs::path& path) {
        End();
        WriteBytes(path, bytes);
        return path;
    }
};

// Writes bit fields most significant bit first.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 8;
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            if ((value >> i) & 1) bytes.back() |= uint8_t(0x80 >> used);
            ++used;
        }
    }
};

// A block of methods 1 to 3 whose three codes are sent as one symbol each
// (no bits per symbol): `symbols` times the literal/length symbol `c`, with
// `position` as the position symbol of matches; `lengths` is the symbol of
// the code-length code.
inline void OneSymbolBlock(BitWriter& w, uint32_t symbols, uint32_t c, uint32_t position, uint32_t lengths = 4) {
    w.Put(symbols, 16);
    w.Put(0, 5), w.Put(lengths, 5);
    w.Put(0, 9), w.Put(c, 9);
    w.Put(0, 5), w.Put(position, 5);
}

// Compressed data of `method` (1 to 4) for 40 bytes "abc...": literals of
// method 4, or a block with one-symbol codes for each letter under 1 to 3.
inline std::vector<uint8_t> FortyLetters(int method) {
    BitWriter w;
    for (int i = 0; i < 40; ++i) {
        const uint32_t letter = uint32_t('a' + i % 26);
        if (method == 4) {
            w.Put(letter, 9);  // a 0-bit and the 8 literal bits
            continue;
        }
        OneSymbolBlock(w, 1, letter, 0);
    }
    return w.bytes;
}

// Runs the arj archiver in `dir`; false when it is missing or fails.
inline bool RunArj(const fs::path& dir, const std::string& args) {
    std::string cmd = "cd '" + dir.string() + "' && arj " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline bool HaveArj() { return std::system("command -v arj >/dev/null 2>&1") == 0; }

}  // namespace kelt::testutil
