// Exports of the archive handles: open, search and close, in their plain,
// A and W forms.
#include <cstring>

#include "Kelt32J.h"
#include "api/archive_open.h"
#include "api/export.h"
#include "frame/wide.h"

namespace {

// The plain and A forms make the same call. The W forms first convert their strings to ANSI and
// pass wide as true.
HARC Open(HWND hwnd, const char* name, DWORD mode, const char* options, bool withOptions, bool wide) {
    return kelt::OpenArchiveHandle(hwnd, name, mode, options, withOptions, wide);
}

// The narrow search fills a record of its own; the caller's record gets
// its bytes (after 0 or -1).
int FindNarrow(HARC harc, bool first, const char* patterns, KeltMemberRecord* out) {
    // A null out gives the search a null record pointer, so nothing is copied. Otherwise the
    // caller's record is written only after 0 or -1 and stays untouched on an error.
    KeltMemberRecord record{};
    int rc = first ? kelt::FindFirstMember(harc, patterns, out ? &record : nullptr, false)
                   : kelt::FindNextMember(harc, out ? &record : nullptr, false);
    if (out && (rc == 0 || rc == -1)) std::memcpy(out, &record, sizeof record);
    return rc;
}

// The wide search converts into the caller's record only when a member was
// found.
int FindWide(HARC harc, bool first, const char* patterns, KeltMemberRecordW* out) {
    // The wide search always fills a local record, but the caller's record is written only after
    // 0. At the end of the archive (-1) it keeps its old contents, unlike the narrow form.
    KeltMemberRecord record{};
    int rc = first ? kelt::FindFirstMember(harc, patterns, &record, true)
                   : kelt::FindNextMember(harc, &record, true);
    if (out && rc == 0) {
        KeltMemberRecordW wide{};
        kelt::WidenMemberRecord(record, wide);
        std::memcpy(out, &wide, sizeof wide);
    }
    return rc;
}

}  // namespace

KELT_EXPORT HARC KeltOpenArchive(HWND hwnd, const char* szFileName, DWORD dwMode) {
    return Open(hwnd, szFileName, dwMode, nullptr, false, false);
}
KELT_EXPORT HARC KeltOpenArchiveA(HWND hwnd, const char* szFileName, DWORD dwMode) {
    return Open(hwnd, szFileName, dwMode, nullptr, false, false);
}
KELT_EXPORT HARC KeltOpenArchiveW(HWND hwnd, const char16_t* szFileName, DWORD dwMode) {
    std::string name = kelt::WideToAnsi(szFileName);
    // A null name stays null instead of passing the converted text.
    return Open(hwnd, szFileName ? name.c_str() : nullptr, dwMode, nullptr, false, true);
}

KELT_EXPORT HARC KeltOpenArchive2(HWND hwnd, const char* szFileName, DWORD dwMode, const char* szOption) {
    return Open(hwnd, szFileName, dwMode, szOption, true, false);
}
KELT_EXPORT HARC KeltOpenArchive2A(HWND hwnd, const char* szFileName, DWORD dwMode, const char* szOption) {
    return Open(hwnd, szFileName, dwMode, szOption, true, false);
}
KELT_EXPORT HARC KeltOpenArchive2W(HWND hwnd, const char16_t* szFileName, DWORD dwMode,
                                   const char16_t* szOption) {
    std::string name = kelt::WideToAnsi(szFileName);
    std::string options = kelt::WideToAnsi(szOption);
    return Open(hwnd, szFileName ? name.c_str() : nullptr, dwMode, options.c_str(), true, true);
}

// The handle is checked against the open one and freed, so the HARC is no longer accepted
// afterwards.
KELT_EXPORT int KeltCloseArchive(HARC harc) { return kelt::CloseArchiveHandle(harc); }

KELT_EXPORT int KeltFindFirst(HARC harc, const char* szWildName, KeltMemberRecord* lpSubInfo) {
    return FindNarrow(harc, true, szWildName, lpSubInfo);
}
KELT_EXPORT int KeltFindFirstA(HARC harc, const char* szWildName, KeltMemberRecord* lpSubInfo) {
    return FindNarrow(harc, true, szWildName, lpSubInfo);
}
KELT_EXPORT int KeltFindFirstW(HARC harc, const char16_t* szWildName, KeltMemberRecordW* lpSubInfo) {
    std::string patterns = kelt::WideToAnsi(szWildName);
    // The converted patterns are passed as they are; text with no words searches for "*.*".
    return FindWide(harc, true, patterns.c_str(), lpSubInfo);
}

KELT_EXPORT int KeltFindNext(HARC harc, KeltMemberRecord* lpSubInfo) {
    return FindNarrow(harc, false, nullptr, lpSubInfo);
}
KELT_EXPORT int KeltFindNextA(HARC harc, KeltMemberRecord* lpSubInfo) {
    return FindNarrow(harc, false, nullptr, lpSubInfo);
}
KELT_EXPORT int KeltFindNextW(HARC harc, KeltMemberRecordW* lpSubInfo) {
    // FindNext takes no patterns; the ones registered by FindFirst stay in the handle.
    return FindWide(harc, false, nullptr, lpSubInfo);
}
