#pragma once
// Builds ZIP archives byte by byte for tests that need what an archiver
// will not write: hostile names, wrong CRCs, ZIP64 records, MS-DOS hosts,
// odd dates. Entries are stored (method 0 unless told otherwise).
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qor::testutil {

struct ZipTestEntry {
    std::string name;              // as stored ('/' separators, raw bytes)
    std::string data;
    uint16_t versionMadeBy = 0x031E;  // Unix host, 3.0
    uint16_t method = 0;
    uint16_t flags = 0;
    uint16_t dosTime = 0x6000;     // 12:00:00
    uint16_t dosDate = 0x5A21;     // 2025-01-01
    uint32_t externalAttributes = 0;
    bool badCrc = false;
    bool zip64 = false;            // sizes and offset through the ZIP64 extra field
    int64_t compressedSizeDelta = 0;  // claim more (or fewer) bytes than stored
    // For data stored already compressed: the size and CRC-32 of what it
    // decodes to (otherwise those of `data`).
    std::optional<uint64_t> decodedSize;
    std::optional<uint32_t> decodedCrc;
};

class ZipBuilder {
public:
    ZipBuilder& Add(ZipTestEntry e) {
        entries_.push_back(std::move(e));
        return *this;
    }
    ZipBuilder& Add(const std::string& name, const std::string& data) {
        ZipTestEntry e;
        e.name = name;
        e.data = data;
        return Add(e);
    }
    // A ZIP64 end record and locator before the end record, whose fields
    // then hold the markers.
    ZipBuilder& Zip64End() {
        zip64End_ = true;
        return *this;
    }
    ZipBuilder& Comment(std::string c) {
        comment_ = std::move(c);
        return *this;
    }

    std::string Bytes() const {
        std::string out;
        std::string central;
        for (const auto& e : entries_) {
            const uint32_t crc =
                e.decodedCrc.value_or(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(e.data.data()),
                                                                  static_cast<uInt>(e.data.size())))) ^
                (e.badCrc ? 1u : 0u);
            const uint64_t size = e.decodedSize.value_or(e.data.size());
            const uint64_t claimed =
                static_cast<uint64_t>(static_cast<int64_t>(e.data.size()) + e.compressedSizeDelta);
            const uint64_t offset = out.size();
            std::string extra;
            if (e.zip64) {
                Put16(extra, 1);
                Put16(extra, 24);
                Put64(extra, size);
                Put64(extra, claimed);
                Put64(extra, offset);
            }
            // The fields local and central headers share, from version needed
            // to the extra field's length.
            auto shared = [&](std::string& s, size_t extraLength) {
                Put16(s, 20);
                Put16(s, e.flags);
                Put16(s, e.method);
                Put16(s, e.dosTime);
                Put16(s, e.dosDate);
                Put32(s, crc);
                Put32(s, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(claimed));
                Put32(s, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(size));
                Put16(s, static_cast<uint16_t>(e.name.size()));
                Put16(s, static_cast<uint16_t>(extraLength));
            };
            Put32(out, 0x04034b50);
            shared(out, e.zip64 ? 20 : 0);
            out += e.name;
            if (e.zip64) {
                Put16(out, 1);
                Put16(out, 16);
                Put64(out, size);
                Put64(out, claimed);
            }
            out += e.data;

            Put32(central, 0x02014b50);
            Put16(central, e.versionMadeBy);
            shared(central, extra.size());
            Put16(central, 0);
            Put16(central, 0);
            Put16(central, 0);
            Put32(central, e.externalAttributes);
            Put32(central, e.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
            central += e.name;
            central += extra;
        }
        const uint64_t directoryOffset = out.size();
        out += central;
        if (zip64End_) {
            const uint64_t endOffset = out.size();
            Put32(out, 0x06064b50);
            Put64(out, 44);
            Put16(out, 45);
            Put16(out, 45);
            Put32(out, 0);
            Put32(out, 0);
            Put64(out, entries_.size());
            Put64(out, entries_.size());
            Put64(out, central.size());
            Put64(out, directoryOffset);
            Put32(out, 0x07064b50);
            Put32(out, 0);
            Put64(out, endOffset);
            Put32(out, 1);
        }
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, zip64End_ ? 0xFFFF : static_cast<uint16_t>(entries_.size()));
        Put16(out, zip64End_ ? 0xFFFF : static_cast<uint16_t>(entries_.size()));
        Put32(out, zip64End_ ? 0xFFFFFFFF : static_cast<uint32_t>(central.size()));
        Put32(out, zip64End_ ? 0xFFFFFFFF : static_cast<uint32_t>(directoryOffset));
        Put16(out, static_cast<uint16_t>(comment_.size()));
        out += comment_;
        return out;
    }

    void Write(const std::string& path) const { std::ofstream(path, std::ios::binary) << Bytes(); }

private:
    static void Put16(std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& s, uint32_t v) {
        Put16(s, static_cast<uint16_t>(v));
        Put16(s, static_cast<uint16_t>(v >> 16));
    }
    static void Put64(std::string& s, uint64_t v) {
        Put32(s, static_cast<uint32_t>(v));
        Put32(s, static_cast<uint32_t>(v >> 32));
    }

    std::vector<ZipTestEntry> entries_;
    bool zip64End_ = false;
    std::string comment_;
};

// Points the central header of entry `name` in the archive `bytes` at the
// local header at `offset`, as archives whose entries share data do; false
// when no central header has that name.
inline bool PointCentralEntryAt(std::string& bytes, const std::string& name, uint32_t offset) {
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos; at = bytes.find("PK\x01\x02", at + 1)) {
        if (bytes.compare(at + 46, name.size(), name) != 0) continue;
        for (int i = 0; i < 4; ++i) bytes[at + 42 + i] = static_cast<char>(offset >> (8 * i));
        return true;
    }
    return false;
}

}  // namespace qor::testutil
