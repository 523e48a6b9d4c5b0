#pragma once
// Options of one command. Reset to the defaults at the start of every call
// that runs a command or opens an archive, then the stored settings are
// applied, then the switches of the command line. One record per process.
#include <cstdint>

namespace kelt {

// A date limit of the -o / -ob switches: a flag and a UTC file time.
struct DateLimit {
    int32_t on = 0;
    uint64_t time = 0;  // FILETIME, 100 ns since 1601
};

// Thread priority and pause length chosen for a command.
struct PriorityOption {
    int32_t priority = -100;  // -15, -2..2; -100 unchanged
    int32_t pause = 8;        // pause length code in milliseconds
};

// Bits of PathCheckLevel.
constexpr int32_t PATHCHECK_BASE_DIR = 1;    // confine to the base directory
constexpr int32_t PATHCHECK_NO_ROOT = 2;     // reject stored paths starting with a separator
constexpr int32_t PATHCHECK_NO_DOTDOT = 4;   // reject any ".." component
constexpr int32_t PATHCHECK_EXEC = 8;        // check executable members (ExecCheck)

// Values of UpdateMode.
constexpr int32_t UPDATE_NEW_ONLY = 1;
constexpr int32_t UPDATE_FRESHEN = 2;
constexpr int32_t UPDATE_CHANGED = 3;
constexpr int32_t UPDATE_ALL = 4;

// Values of OwnerChoice.
constexpr int32_t OWNER_CALL_WINDOW = 0;        // the window passed with the command
constexpr int32_t OWNER_REGISTERED_WINDOW = 1;  // the window set through KeltSetOwnerWindow

struct CommandOptions {
    int32_t Command = 'L';          // E X L V P T W I (upper case)
    int32_t ShortListing = 1;
    int32_t ToBuffer = 0;           // member data goes into the output text
    int16_t SwitchChar = 0;         // 0: '-' or '/'; -1: no further switches
    char ResponseChar = '!';        // 0: no response files
    int32_t UseSettings = 1;
    int32_t AnyAttribute = 1;
    int32_t TimeCheck = 0;
    int32_t UpdateMode = UPDATE_ALL;
    int32_t UpdateCompare = 0;
    int32_t ShowProgress = 1;
    DateLimit AfterDate;
    DateLimit BeforeDate;
    int32_t FullPathMatch = 0;
    int32_t PathMatchMode = 0;      // 0 plain, 1 recursive, 2 directory subtrees
    int32_t TextMode = 0;           // 0/1 convert text members, 2 never
    int32_t MultiVolume = 0;
    int32_t YesAppend = 0;
    int32_t YesCreateDir = 0;
    int32_t YesNewName = 0;
    int32_t YesOverwrite = 0;
    int32_t YesNextVolume = 0;
    int32_t ShowComment = 0;
    int32_t DiskSpaceCheck = 1;
    int64_t DiskSpaceReserve = 0;
    int32_t FullPathMode = 0;       // 0 relative, 1 keep leading separator, 2 keep drive/share
    int32_t NameOnlyText = 1;
    int32_t Recover = 0;
    int32_t PathCheckLevel = PATHCHECK_BASE_DIR;  // replaced by the settings' BadPathLevel
    int32_t ExecCheck = 1;          // 0 off, 1 built-in list, 2 ExecExtensionList
    int32_t MaxSpaces = 8;
    int32_t KeepDots = 0;
    int32_t JunkDirs = 0;
    int32_t WriteIndex = 0;
    int32_t MessageBoxes = 1;
    int32_t TotalBar = 0;
    int32_t EasyDialog = 0;
    int32_t BarMode = 0;            // -1, 0 or 1
    int32_t Foreground = 0;
    int32_t OwnerChoice = OWNER_CALL_WINDOW;
    int32_t NoMessagePump = 0;
    int32_t ReturnErrorCount = 0;
    int32_t ErrorStop = 0;
    int32_t ClampTime = 1;
    int32_t Beep = 0;               // replaced by the settings' UseMsgBeep
    PriorityOption Priority;        // replaced by the interface's request on entry
    int32_t LowerExt = 0;
    int32_t YesReadOnly = 0;        // 0 ask, 1 overwrite, 2 keep

    // Back to the defaults of the start of a command.
    void Reset() { *this = CommandOptions{}; }
};

}  // namespace kelt
