#pragma once
// The message tables of the two languages: dialog font faces, dialog
// resource names and the message texts that the engine and the dialogs
// use. Texts are UTF-8 (the ANSI code page here). The error texts live
// with the error codes (frame/errors.h).
#include <cstddef>

#include "frame/errors.h"

namespace kelt {

// Message texts, in table order.
enum class Msg : int {
    AtPosition,
    ArchiveCreated,
    Modified,
    CantOpen,
    CantCreateDir,
    CrcError,
    BinaryFile,
    PasswordEncrypted,
    FoundErrors,
    ExtractingTo,
    Extracting,
    Exists,
    SameOrNewer,
    DoesNotExist,
    SameOrOlder,
    Same,
    FileCount,
    ContinuedNextVolume,
    DiskOverflow,
    NotEnoughDisk,
    ProcessingArchive,
    ReadOnlyFile,
    Skipped,
    SpecialAttribute,
    Testing,
    UnsupportedMethod,
    UnsupportedFileType,
    UnsupportedVersion,
    UserSkip,
    CantWrite,
    InvalidPath,
    ExecutableFile,
    AppendWrite,
    MultiVolumeArchive,
    WarningCaption,
    ErrorCaption,
    DiskSpaceContinue,
    OverwriteQuestion,
    ReadOnlyQuestion,
    CrcDeleteQuestion,
    DeleteFileCaption,
    CrcBroken,
    CrcErrorCaption,
    HuffmanCaption,
    MemberDamaged,
    NextVolumeQuestion,
    CancelMultiVolume,
    CantOpenFile,
    MultiVolumeCaption,
    EnterNewName,
    ChangeNameCaption,
    CreateDirQuestion,
    ContinueCaption,
    ContinueQuestion,
    StandardClass,
    InvalidPathQuestion,
    AbsolutePathQuestion,
    ExecutableQuestion,
    Count
};
constexpr size_t kMessageCount = static_cast<size_t>(Msg::Count);
static_assert(kMessageCount == 58);

// Dialog resources named by the tables.
enum class DialogResource : int {
    ConfigMain,      // configuration dialog, main page
    ConfigLocal,     // configuration dialog, local page
    Progress,        // progress window
    EasyProgress,    // easy progress window
    Overwrite,
    MakeDirectory,
    AbsolutePath,
    InvalidPath,
    Executable,
    Count
};

struct LanguageTable {
    Language language;
    unsigned languageId;  // 1033 or 1041
    const char* fontFaces[2];
    const char* resources[static_cast<size_t>(DialogResource::Count)];
    const char* messages[kMessageCount];
};

const LanguageTable& LanguageTableFor(Language language);
// The table of the current language (State().CurrentLanguage).
const LanguageTable& CurrentLanguageTable();
// A message of the current language / of the given language.
const char* MessageText(Msg id);
const char* MessageText(Msg id, Language language);
const char* DialogResourceName(DialogResource resource);

}  // namespace kelt
