/*
 * Builds the member record handed out for each archive member. EncodeMemberRecord zeroes a packed
 * narrow record and writes each number as little-endian bytes at its field offset. It then copies
 * the name cut to fit, along with the attribute and mode texts. WidenMemberRecord starts from that
 * narrow record: it copies the numeric head byte for byte and converts each text field to
 * UTF-16LE. The Record getters read the numbers back from the same offsets, so a record reads the
 * same on any host byte order.
 */
#include "api/member_record.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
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
    // Zeroing the whole field leaves every unused unit NUL. Since at most units-1 are written, the
    // last unit always stays a terminator.
    std::memset(out, 0, units * 2);
    // With 513 units and a 600-unit text, 512 units are written and unit 512 stays NUL.
    size_t n = std::min(text.size(), units - 1);
    for (size_t i = 0; i < n; ++i) PutLE16(out + 2 * i, static_cast<uint16_t>(text[i]));
}

// The bytes of a record's field at `offset` (a field of the packed struct is
// not addressed through a typed pointer).
uint8_t* FieldAt(void* record, size_t offset) { return static_cast<uint8_t*>(record) + offset; }
const uint8_t* FieldAt(const void* record, size_t offset) {
    return static_cast<const uint8_t*>(record) + offset;
}

}  // namespace

// Tries the bytes as UTF-8 first. If that fails, it reads them as OEM text, converts to UTF-8 and
// then to UTF-16. The literal "-ERR-" is returned when both conversions fail.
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
    // Type 0 gives B, 1 gives T, 4 gives V; every other type, 3 included, keeps D.
    switch (f.fileType) {
        case 0: type = 'B'; break;
        case 1: type = 'T'; break;
        case 4: type = 'V'; break;
        default: break;
    }
    // Methods 0 to 9 become their digit; 10 or more become '?'.
    char method = f.method <= 9 ? static_cast<char>('0' + f.method) : '?';
    // Seven letters plus NUL: a backed-up text member with a path, method 1 and no volume or
    // garbled flags gives "*T+1   ".
    return {f.backup ? '*' : ' ', type, f.pathFlag ? '+' : ' ', method,
            f.garbled ? 'G' : ' ', f.continuesNext ? 'V' : ' ', f.continuedPrev ? 'X' : ' ', 0};
}

void EncodeMemberRecord(const MemberFields& f, KeltMemberRecord& out) {
    // Zeroing first makes every text field NUL-terminated after a cut and leaves unset bytes zero.
    std::memset(&out, 0, sizeof out);
    PutLE32(FieldAt(&out, offsetof(KeltMemberRecord, dwOriginalSize)), f.originalSize);
    PutLE32(FieldAt(&out, offsetof(KeltMemberRecord, dwCompressedSize)), f.compressedSize);
    PutLE32(FieldAt(&out, offsetof(KeltMemberRecord, dwCRC)), f.crc);
    PutLE32(FieldAt(&out, offsetof(KeltMemberRecord, uFlag)), 0);
    PutLE32(FieldAt(&out, offsetof(KeltMemberRecord, uOSType)), f.osType);
    PutLE16(FieldAt(&out, offsetof(KeltMemberRecord, wRatio)), f.ratio);
    PutLE16(FieldAt(&out, offsetof(KeltMemberRecord, wDate)), f.date);
    PutLE16(FieldAt(&out, offsetof(KeltMemberRecord, wTime)), f.time);
    // The name keeps at most the field size minus one byte, so the zeroed last byte ends it.
    size_t n = std::min(f.name.size(), sizeof out.szFileName - 1);
    std::memcpy(out.szFileName, f.name.data(), n);
    std::string attr = AttributeText(f.attributes);
    std::memcpy(out.szAttribute, attr.data(), std::min(attr.size(), sizeof out.szAttribute - 1));
    auto mode = ModeText(f);
    // All 8 mode bytes are copied, the NUL included.
    std::memcpy(out.szMode, mode.data(), mode.size());
}

void WidenMemberRecord(const KeltMemberRecord& narrow, KeltMemberRecordW& out) {
    // The static_assert in the header keeps szFileName at the same offset in both records, so this
    // one copy carries every number field.
    std::memcpy(&out, &narrow, kMemberRecordHeadSize);
    auto text = [](const char* s, size_t cap) {
        // strnlen bounds each read to its field, so a field with no NUL is read no further than
        // its size.
        return std::string_view(s, strnlen(s, cap));
    };
    putWide(FieldAt(&out, offsetof(KeltMemberRecordW, szFileName)), std::size(out.szFileName),
            RecordTextToWide(text(narrow.szFileName, sizeof narrow.szFileName)));
    putWide(FieldAt(&out, offsetof(KeltMemberRecordW, szAttribute)), std::size(out.szAttribute),
            RecordTextToWide(text(narrow.szAttribute, sizeof narrow.szAttribute)));
    putWide(FieldAt(&out, offsetof(KeltMemberRecordW, szMode)), std::size(out.szMode),
            RecordTextToWide(text(narrow.szMode, sizeof narrow.szMode)));
}

// Each getter reads little-endian bytes at the field's offset, matching how EncodeMemberRecord
// wrote them.
uint32_t RecordOriginalSize(const KeltMemberRecord& r) {
    return GetLE32(FieldAt(&r, offsetof(KeltMemberRecord, dwOriginalSize)));
}
uint32_t RecordCompressedSize(const KeltMemberRecord& r) {
    return GetLE32(FieldAt(&r, offsetof(KeltMemberRecord, dwCompressedSize)));
}
uint32_t RecordCrc(const KeltMemberRecord& r) { return GetLE32(FieldAt(&r, offsetof(KeltMemberRecord, dwCRC))); }
uint32_t RecordOsType(const KeltMemberRecord& r) {
    return GetLE32(FieldAt(&r, offsetof(KeltMemberRecord, uOSType)));
}
uint16_t RecordRatio(const KeltMemberRecord& r) { return GetLE16(FieldAt(&r, offsetof(KeltMemberRecord, wRatio))); }
uint16_t RecordDate(const KeltMemberRecord& r) { return GetLE16(FieldAt(&r, offsetof(KeltMemberRecord, wDate))); }
uint16_t RecordTime(const KeltMemberRecord& r) { return GetLE16(FieldAt(&r, offsetof(KeltMemberRecord, wTime))); }

}  // namespace kelt
