// Handles: the input is opened as an archive and every member is walked
// with every getter, narrow and wide, then the handle is closed; once with
// narrow records and once through the wide open and search. Every string
// getter writes into a heap block of exactly the size it is given, so a
// byte past it is caught, and must end its text within that size. A part
// after the text "=KELTVOL=" becomes the archive's header index (ARC.%RJ),
// which the narrow open then reads the headers from.
#include <cstring>
#include <memory>

#include "host/finding.h"
#include "host/target.h"

using namespace kelt_fuzz;

namespace {

// Bound on the members one walk may yield; the member past it is a finding, so a FindNext that
// never ends stops there.
constexpr int kMembersMax = 100000;
constexpr char kSeparator[] = "=KELTVOL=";

// A string getter into a block of `size` units; the text must end inside.
template <class Char, class F>
void Text(Input& in, const char* name, int size, F&& getter) {
    // The block is exactly size units with nothing spare, so a write past it lands outside the
    // allocation, where the sanitizer sees it.
    std::unique_ptr<Char[]> buf(new Char[static_cast<size_t>(size)]);
    // Filling with '#' means a zero can only come from the getter, so ended tells whether it wrote
    // a terminator.
    for (int i = 0; i < size; ++i) buf[static_cast<size_t>(i)] = Char('#');
    const int rc = getter(buf.get(), size);
    bool ended = false;
    for (int i = 0; i < size && !ended; ++i) ended = buf[static_cast<size_t>(i)] == 0;
    // Only a success (rc 0) with room must end its text; with size 1 that means the getter writes
    // just the terminator.
    if (rc == 0 && size > 0 && !ended) Finding("%s(%d) gave a text without an end", name, size);
    std::string text;
    // The text kept for the record stops at the first zero or after size units, and a unit
    // comparing at or above 0x80 is noted as '?', so wide and narrow texts are recorded as plain
    // bytes.
    for (int i = 0; i < size && buf[static_cast<size_t>(i)]; ++i)
        text += static_cast<char>(buf[static_cast<size_t>(i)] < 0x80 ? buf[static_cast<size_t>(i)] : '?');
    in.note(std::string(name) + " " + std::to_string(size) + " = " + std::to_string(rc) + " " + text);
}

void Member(Input& in, HARC h) {
    const Library& k = Lib();
    // Size 1 leaves room only for the terminator, 8 cuts most names short and 1024 fits them, so
    // each getter is tried both cut and whole.
    for (int size : {1, 8, 1024}) {
        Text<char>(in, "name", size, [&](char* b, int n) { return k.KeltGetFileName(h, b, n); });
        Text<char16_t>(in, "nameW", size, [&](char16_t* b, int n) { return k.KeltGetFileNameW(h, b, n); });
        Text<char>(in, "method", size, [&](char* b, int n) { return k.KeltGetMethod(h, b, n); });
        Text<char16_t>(in, "methodW", size, [&](char16_t* b, int n) { return k.KeltGetMethodW(h, b, n); });
    }
    ULONGLONG orig = 0, comp = 0;
    FILETIME w{}, c{}, a{};
    // The five Ex results are summed into one number for the record rather than checked one by
    // one.
    const int ok = k.KeltGetOriginalSizeEx(h, &orig) + k.KeltGetCompressedSizeEx(h, &comp) +
                   k.KeltGetWriteTimeEx(h, &w) + k.KeltGetCreateTimeEx(h, &c) + k.KeltGetAccessTimeEx(h, &a);
    // Every value goes into the record, so a rerun of the input whose getters answer differently
    // shows up when the host compares the two records.
    in.note("member " + std::to_string(k.KeltGetOriginalSize(h)) + " " + std::to_string(k.KeltGetCompressedSize(h)) +
            " " + std::to_string(orig) + " " + std::to_string(comp) + " " + std::to_string(k.KeltGetRatio(h)) + " " +
            std::to_string(k.KeltGetDate(h)) + " " + std::to_string(k.KeltGetTime(h)) + " " +
            std::to_string(k.KeltGetWriteTime(h)) + " " + std::to_string(k.KeltGetCreateTime(h)) + " " +
            std::to_string(k.KeltGetAccessTime(h)) + " " + std::to_string(w.dwLowDateTime) + " " +
            std::to_string(c.dwHighDateTime) + " " + std::to_string(a.dwHighDateTime) + " " +
            std::to_string(k.KeltGetCRC(h)) + " " + std::to_string(k.KeltGetAttribute(h)) + " " +
            std::to_string(k.KeltGetAttributes(h)) + " " + std::to_string(k.KeltGetOSType(h)) + " " +
            std::to_string(ok));
}

void Archive(Input& in, HARC h) {
    const Library& k = Lib();
    for (int size : {1, 5, 1024}) {
        Text<char>(in, "arc", size, [&](char* b, int n) { return k.KeltGetArcFileName(h, b, n); });
        Text<char16_t>(in, "arcW", size, [&](char16_t* b, int n) { return k.KeltGetArcFileNameW(h, b, n); });
    }
    ULONGLONG file = 0, orig = 0, comp = 0, read = 0;
    FILETIME t[5]{};
    const int ok = k.KeltGetArcFileSizeEx(h, &file) + k.KeltGetArcOriginalSizeEx(h, &orig) +
                   k.KeltGetArcCompressedSizeEx(h, &comp) + k.KeltGetArcReadSizeEx(h, &read) +
                   k.KeltGetArcCreateTimeEx(h, &t[0]) + k.KeltGetArcAccessTimeEx(h, &t[1]) +
                   k.KeltGetArcWriteTimeEx(h, &t[2]) + k.KeltGetArcCreateTimeEx2(h, &t[3]) +
                   k.KeltGetArcWriteTimeEx2(h, &t[4]);
    in.note("archive " + std::to_string(k.KeltGetArcFileSize(h)) + " " + std::to_string(k.KeltGetArcOriginalSize(h)) +
            " " + std::to_string(k.KeltGetArcCompressedSize(h)) + " " + std::to_string(k.KeltGetArcReadSize(h)) + " " +
            std::to_string(orig) + " " + std::to_string(comp) + " " + std::to_string(read) + " " +
            std::to_string(k.KeltGetArcRatio(h)) + " " + std::to_string(k.KeltGetArcDate(h)) + " " +
            std::to_string(k.KeltGetArcTime(h)) + " " + std::to_string(k.KeltGetArcOSType(h)) + " " +
            std::to_string(k.KeltIsSFXFile(h)) + " " + std::to_string(t[2].dwHighDateTime) + " " + std::to_string(ok));
}

template <class Record, class First, class Next>
void Walk(Input& in, HARC h, First&& first, Next&& next) {
    Record r;
    // The record is refilled with 0x5A before every call, so nothing from the previous member or
    // an earlier walk is left in it.
    memset(&r, 0x5A, sizeof r);
    int rc = first(&r);
    int members = 0;
    // A nonzero return from first or next ends the walk; that value is noted with the count.
    while (rc == 0) {
        if (++members > kMembersMax) Finding("more than %d members from one input", kMembersMax);
        Member(in, h);
        memset(&r, 0x5A, sizeof r);
        rc = next(&r);
    }
    in.note("walk " + std::to_string(members) + " " + std::to_string(rc));
    Member(in, h);  // after the end: the getters refuse
    Archive(in, h);
}

void Handles(Input& in) {
    const Library& k = Lib();
    const std::string_view input(reinterpret_cast<const char*>(in.data), in.size);
    // Without the separator cut is npos, the whole input becomes ARC.ARJ and mode stays 0. With
    // the input AB=KELTVOL=CD, ARC.ARJ gets AB and ARC.%RJ gets CD, since sizeof counts the
    // closing zero and the minus one skips exactly the nine characters.
    const size_t cut = input.find(kSeparator);
    const std::string arc = in.archive("ARC.ARJ", input.substr(0, cut));
    DWORD mode = 0;
    if (cut != std::string_view::npos) {
        in.archive("ARC.%RJ", input.substr(cut + sizeof kSeparator - 1));
        mode = KELT_OPEN_USE_INDEX;
    }
    in.note("count " + std::to_string(in.guarded("KeltGetFileCount", [&] { return k.KeltGetFileCount(arc.c_str()); })));
    in.guarded("narrow handle", [&] {
        // Only this narrow open gets the index mode; the wide open below always passes its own
        // flag.
        HARC h = k.KeltOpenArchive(0, arc.c_str(), mode);
        in.note(std::string("open ") + (h ? "yes" : "no"));
        if (!h) return;
        Archive(in, h);
        // The narrow search passes an empty pattern, the wide one *.*.
        Walk<KeltMemberRecord>(
            in, h, [&](KeltMemberRecord* r) { return k.KeltFindFirst(h, "", r); },
            [&](KeltMemberRecord* r) { return k.KeltFindNext(h, r); });
        in.note("close " + std::to_string(k.KeltCloseArchive(h)));
    });
    // Each byte of the path becomes one UTF-16 unit, which gives the same path as long as it is
    // ASCII.
    const std::u16string warc(arc.begin(), arc.end());
    in.guarded("wide handle", [&] {
        HARC h = k.KeltOpenArchiveW(0, warc.c_str(), 0x00800000);  // no message boxes
        in.note(std::string("openW ") + (h ? "yes" : "no"));
        if (!h) return;
        Walk<KeltMemberRecordW>(
            in, h, [&](KeltMemberRecordW* r) { return k.KeltFindFirstW(h, u"*.*", r); },
            [&](KeltMemberRecordW* r) { return k.KeltFindNextW(h, r); });
        in.note("close " + std::to_string(k.KeltCloseArchive(h)));
    });
}

}  // namespace

KELT_FUZZ_TARGET(Handles, kSeparator)
