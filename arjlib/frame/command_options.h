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

// The command of a command line, by the letter that names it there.
enum class CommandKind : int32_t {
    Extract = 'E',        // extract, stored paths dropped
    ExtractPaths = 'X',   // extract with the stored paths
    List = 'L',           // list the members
    ListVerbose = 'V',    // list with full names and comments
    Print = 'P',          // member data into the output text
    Test = 'T',           // test the members' data
    Check = 'W',          // check the archive (the archive check of the exports)
    ToMemory = 'I',       // member data into the caller's buffer, without a final NUL
    KeepText = 'Z',       // its output text stays in place (never flushed)
};

// The commands that extract or test members; their failures are counted.
constexpr bool ExtractsOrTests(CommandKind c) {
    return c == CommandKind::Extract || c == CommandKind::ExtractPaths || c == CommandKind::Test;
}

// Whether the line ends of text members are converted (-t).
enum class TextConversion : int32_t {
    Default = 0,  // converted (no -t switch)
    On = 1,       // converted, asked for with -t or -t+
    Never = 2,    // -t-: written as stored
};

// Which members a pattern selects (-r, -p1).
enum class PathMatch : int32_t {
    Plain = 0,      // the pattern's own folder only
    Recursive = 1,  // -r: and every folder below it
    Subtrees = 2,   // -p1: a folder pattern selects its whole subtree
};

// How much of a stored absolute path an output path keeps (-jf).
enum class FullPath : int32_t {
    Relative = 0,   // made relative
    KeepRoot = 1,   // the leading separator kept
    KeepDrive = 2,  // the drive or share kept as well
};

// Which members count as executables to ask about (-hz).
enum class ExecutableCheck : int32_t {
    Off = 0,      // none
    BuiltIn = 1,  // the built-in list of extensions
    Listed = 2,   // the listed extensions (ExecExtensionList, -hz.ext)
};

// Which progress window is shown (-hp).
enum class ProgressBar : int32_t {
    Full = -1,      // -hp-: the full window, whatever EasyDialog says
    BySetting = 0,  // as EasyDialog says
    Easy = 1,       // -hp: the easy window
};

// What happens to an existing read-only, hidden or system file (-ha, or
// the "all" answers of its question).
enum class ReadOnlyAnswer : int32_t {
    Ask = 0,
    Overwrite = 1,
    Keep = 2,
};

// Values of OwnerChoice.
constexpr int32_t OWNER_CALL_WINDOW = 0;        // the window passed with the command
constexpr int32_t OWNER_REGISTERED_WINDOW = 1;  // the window set through KeltSetOwnerWindow

struct CommandOptions {
    CommandKind Command = CommandKind::List;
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
    PathMatch PathMatchMode = PathMatch::Plain;
    TextConversion TextMode = TextConversion::Default;
    int32_t MultiVolume = 0;
    int32_t YesAppend = 0;
    int32_t YesCreateDir = 0;
    int32_t YesNewName = 0;
    int32_t YesOverwrite = 0;
    int32_t YesNextVolume = 0;
    int32_t ShowComment = 0;
    int32_t DiskSpaceCheck = 1;
    int64_t DiskSpaceReserve = 0;
    FullPath FullPathMode = FullPath::Relative;
    int32_t NameOnlyText = 1;
    int32_t Recover = 0;
    int32_t PathCheckLevel = PATHCHECK_BASE_DIR;  // replaced by the settings' BadPathLevel
    ExecutableCheck ExecCheck = ExecutableCheck::BuiltIn;
    int32_t MaxSpaces = 8;
    int32_t KeepDots = 0;
    int32_t JunkDirs = 0;
    int32_t WriteIndex = 0;
    int32_t MessageBoxes = 1;
    int32_t TotalBar = 0;
    int32_t EasyDialog = 0;
    ProgressBar BarMode = ProgressBar::BySetting;
    int32_t Foreground = 0;
    int32_t OwnerChoice = OWNER_CALL_WINDOW;
    int32_t NoMessagePump = 0;
    int32_t ReturnErrorCount = 0;
    int32_t ErrorStop = 0;
    int32_t ClampTime = 1;
    int32_t Beep = 0;               // replaced by the settings' UseMsgBeep
    PriorityOption Priority;        // replaced by the interface's request on entry
    int32_t LowerExt = 0;
    ReadOnlyAnswer YesReadOnly = ReadOnlyAnswer::Ask;

    // Back to the defaults of the start of a command.
    void Reset() { *this = CommandOptions{}; }
};

}  // namespace kelt
