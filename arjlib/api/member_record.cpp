#include "api/member_record.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "frame/byte_order.h"
#include "frame/member_text.h"
#include "qor/platform/codepage.h"

namespace kelt {
namespace {

// Writes `text` as UTF-16LE into `units` code units, NUL-terminated, cut
// to fit.
void putWide(uint8_t* out, size_t units, std::u16string_view text) {
    std::memset(out, 0, units * 2);
    size_t n = std::min(text.size(), units - 1);
    for (size_t i = 0; i < n; ++i) PutLE16(out + 2 * i, static_cast<uint16_t>(text[i]));
}

}  // namespace

std::u16string RecordTextToWide(std::string_view narrow) {
    namespace pf = qor::platform;
    if (auto w = pf::Utf8ToUtf16(narrow)) return *w;
    if (auto u = pf::OemToUtf8(narrow)) {
        if (auto w = pf::Utf8ToUtf16(*u)) return *w;
    }
    return u"-ERR-";
}

std::array<char, 8> ModeText(const MemberFields& f) {
    char type = 'D';
    switch (f.fileType) {
        case 0: type = 'B'; break;
        case 1: type = 'T'; break;
        case 4: type = 'V'; break;
        default: break;
    }
    char method = f.method <= 9 ? static_cast<char>('0' + f.method) : '?';
    return {f.backup ? '*' : ' ', type, f.pathFlag ? '+' : ' ', method,
            f.garbled ? 'G' : ' ', f.continuesNext ? 'V' : ' ', f.continuedPrev ? 'X' : ' ', 0};
}

void EncodeMemberRecord(const MemberFields& f, MemberRecordBytes& out) {
    std::memset(&out, 0, sizeof out);
    PutLE32(out.originalSize, f.originalSize);
    PutLE32(out.compressedSize, f.compressedSize);
    PutLE32(out.crc, f.crc);
    PutLE32(out.flag, 0);
    PutLE32(out.osType, f.osType);
    PutLE16(out.ratio, f.ratio);
    PutLE16(out.date, f.date);
    PutLE16(out.time, f.time);
    size_t n = std::min(f.name.size(), sizeof out.fileName - 1);
    std::memcpy(out.fileName, f.name.data(), n);
    std::string attr = AttributeText(f.attributes);
    std::memcpy(out.attribute, attr.data(), std::min(attr.size(), sizeof out.attribute - 1));
    auto mode = ModeText(f);
    std::memcpy(out.mode, mode.data(), mode.size());
}

void WidenMemberRecord(const MemberRecordBytes& narrow, MemberRecordWideBytes& out) {
    std::memcpy(out.head, &narrow, sizeof out.head);
    auto text = [](const char* s, size_t cap) {
        return std::string_view(s, strnlen(s, cap));
    };
    putWide(out.fileName, sizeof out.fileName / 2,
            RecordTextToWide(text(narrow.fileName, sizeof narrow.fileName)));
    putWide(out.attribute, sizeof out.attribute / 2,
            RecordTextToWide(text(narrow.attribute, sizeof narrow.attribute)));
    putWide(out.mode, sizeof out.mode / 2, RecordTextToWide(text(narrow.mode, sizeof narrow.mode)));
}

uint32_t RecordOriginalSize(const MemberRecordBytes& r) { return GetLE32(r.originalSize); }
uint32_t RecordCompressedSize(const MemberRecordBytes& r) { return GetLE32(r.compressedSize); }
uint32_t RecordCrc(const MemberRecordBytes& r) { return GetLE32(r.crc); }
uint32_t RecordOsType(const MemberRecordBytes& r) { return GetLE32(r.osType); }
uint16_t RecordRatio(const MemberRecordBytes& r) { return GetLE16(r.ratio); }
uint16_t RecordDate(const MemberRecordBytes& r) { return GetLE16(r.date); }
uint16_t RecordTime(const MemberRecordBytes& r) { return GetLE16(r.time); }

}  // namespace kelt
