/*
 * Maps an exported function name to its ordinal. The table lists each base name with its ordinal
 * and whether A and W forms exist. OrdinalOf scans the table in order and returns the base ordinal
 * for an exact match. For a name with an A or W suffix whose entry allows those forms, it returns
 * the base plus ORDINAL_A_OFFSET or ORDINAL_W_OFFSET. Unknown and null names give 0.
 */
#include "api/ordinals.h"

#include <cstring>
#include <string>

namespace kelt {

// Each entry holds a name, its ordinal and whether A and W forms exist. Ordinals are not
// consecutive (12 is followed by 17, 24 by 31), and no entry uses 0.
const ExportOrdinal kExportOrdinals[] = {
    {"Kelt", 1, true},
    {"KeltGetVersion", 2, false},
    {"KeltGetCursorInterval", 3, false},
    {"KeltSetCursorInterval", 4, false},
    {"KeltGetBackGroundMode", 5, false},
    {"KeltSetBackGroundMode", 6, false},
    {"KeltGetCursorMode", 7, false},
    {"KeltSetCursorMode", 8, false},
    {"DllMain", 9, false},
    {"KeltGetRunning", 10, false},
    {"KeltCheckArchive", 11, true},
    {"KeltConfigDialog", 12, true},
    {"KeltGetFileCount", 17, true},
    {"KeltQueryFunctionList", 18, false},
    {"KeltOpenArchive", 21, true},
    {"KeltCloseArchive", 22, false},
    {"KeltFindFirst", 23, true},
    {"KeltFindNext", 24, true},
    {"KeltGetArcFileName", 31, true},
    {"KeltGetArcFileSize", 32, false},
    {"KeltGetArcOriginalSize", 33, false},
    {"KeltGetArcCompressedSize", 34, false},
    {"KeltGetArcRatio", 35, false},
    {"KeltGetArcDate", 36, false},
    {"KeltGetArcTime", 37, false},
    {"KeltGetArcOSType", 38, false},
    {"KeltIsSFXFile", 39, false},
    {"KeltGetFileName", 40, true},
    {"KeltGetOriginalSize", 41, false},
    {"KeltGetCompressedSize", 42, false},
    {"KeltGetRatio", 43, false},
    {"KeltGetDate", 44, false},
    {"KeltGetTime", 45, false},
    {"KeltGetCRC", 46, false},
    {"KeltGetAttribute", 47, false},
    {"KeltGetOSType", 48, false},
    {"KeltExtractMem", 49, true},
    {"KeltCompressMem", 50, true},
    {"KeltSetOwnerWindowEx", 51, true},
    {"KeltKillOwnerWindowEx", 52, false},
    {"KeltGetMethod", 61, true},
    {"KeltGetWriteTime", 62, false},
    {"KeltGetCreateTime", 63, false},
    {"KeltGetAccessTime", 64, false},
    {"KeltGetWriteTimeEx", 65, false},
    {"KeltGetCreateTimeEx", 66, false},
    {"KeltGetAccessTimeEx", 67, false},
    {"KeltGetArcCreateTimeEx", 68, false},
    {"KeltGetArcAccessTimeEx", 69, false},
    {"KeltGetArcWriteTimeEx", 70, false},
    {"KeltGetArcCreateTimeEx2", 71, false},
    {"KeltGetArcWriteTimeEx2", 72, false},
    {"KeltDialogProc", 81, false},
    {"KeltLocalDlgProc", 82, false},
    {"KeltPrtBarDlgProc", 83, false},
    {"KeltBarWindProc", 84, false},
    {"KeltCommentDlgProc", 89, false},
    {"KeltSetOwnerWindow", 90, true},
    {"KeltClearOwnerWindow", 91, false},
    {"KeltGetSubVersion", 94, false},
    {"OverWriteMsgDlgProc", 96, false},
    {"MakeDirMsgDlgProc", 97, false},
    {"OWReadOnlyMsgDlgProc", 98, false},
    {"KeltSetEnumMembersProc", 99, true},
    {"KeltClearEnumMembersProc", 100, false},
    {"SetLangueJapanese", 101, false},
    {"SetLangueEnglish", 102, false},
    {"KeltGetArcFileSizeEx", 103, false},
    {"KeltGetArcOriginalSizeEx", 104, false},
    {"KeltGetArcCompressedSizeEx", 105, false},
    {"KeltGetOriginalSizeEx", 106, false},
    {"KeltGetCompressedSizeEx", 107, false},
    {"KeltSetOwnerWindowEx64", 108, false},
    {"KeltKillOwnerWindowEx64", 109, false},
    {"KeltSetEnumMembersProc64", 110, false},
    {"KeltClearEnumMembersProc64", 111, false},
    {"KeltOpenArchive2", 112, true},
    {"KeltGetArcReadSize", 113, false},
    {"KeltGetArcReadSizeEx", 114, false},
    {"SetLangueSpecified", 115, false},
    {"KeltSetLangueSpecified", 116, false},
    {"KeltSetLangueJapanese", 117, false},
    {"KeltSetLangueEnglish", 118, false},
    {"KeltSetPriority", 119, false},
    {"KeltGetAttributes", 120, false},
    {"KeltSetCP", 121, false},
    {"KeltGetCP", 122, false},
    {"KeltGetLastError", 123, false},
    // Extensions of this library.
    {"KeltSetOutputProc", 124, false},
    {"KeltGetCommandFailures", 125, false},
};
// The count is taken from the array itself, so adding an entry needs no other change.
const size_t kExportOrdinalCount = sizeof(kExportOrdinals) / sizeof(kExportOrdinals[0]);

int OrdinalOf(const char* name) {
    // A null name gives 0, the same answer as a name that is not in the table.
    if (!name) return 0;
    // Copying the name into a std::string lets each comparison below use == against the entries' C
    // strings.
    std::string wanted = name;
    for (size_t i = 0; i < kExportOrdinalCount; ++i) {
        const ExportOrdinal& e = kExportOrdinals[i];
        // The exact name is tried before the suffixed forms: "KeltFindFirstW" fails here but
        // matches "KeltFindFirst" plus "W" below, giving 24 plus ORDINAL_W_OFFSET.
        if (wanted == e.name) return e.ordinal;
        // Entries without A and W forms never match a suffixed name, so "KeltGetVersionA" falls
        // through every entry and gives 0.
        if (e.hasAW) {
            // The suffixed names are built afresh for each entry on every call; only entries with
            // hasAW pay for it.
            if (wanted == std::string(e.name) + "A") return e.ordinal + ORDINAL_A_OFFSET;
            if (wanted == std::string(e.name) + "W") return e.ordinal + ORDINAL_W_OFFSET;
        }
    }
    return 0;
}

}  // namespace kelt
