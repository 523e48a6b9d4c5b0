// The command entry (Kelt) and the archive check built on command W
// (KeltCheckArchive, KeltGetFileCount), with their A and W forms.
#include <string>
#include <vector>

#include "Kelt32J.h"
#include "api/export.h"
#include "engine/command_context.h"
#include "engine/interpreter.h"
#include "frame/call_frame.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "frame/wide.h"

namespace {

// The check command is cut to 512 characters so it fits a 513-byte command buffer with its NUL;
// the `W ` prefix and the quotes around the name count toward that length.
constexpr size_t kCheckCommandSize = 513;

// Takes the steps in a fixed order: clear the output, refuse while a command runs, enter the
// frame, check that the buffer is writable, point the output text at the caller's buffer, run
// KeltMain inside the frame, then terminate the buffer.
int RunCommand(HWND hwnd, const char* commandLine, char* output, DWORD size, bool wide) {
    kelt::CallFrame frame(wide);
    // The output is cleared before any check, so every early return still leaves an empty string
    // in a caller buffer.
    if (output && size) output[0] = '\0';
    if (kelt::Running()) return kelt::ReportBusy("Init2");
    if (int rc = frame.enter(hwnd)) return rc;
    // A null output is checked with size 0, so a command can run with no output buffer at all.
    if (!kelt::Writable(output, output ? size : 0)) return kelt::ERROR_INVALID_VALUE;
    kelt::Output().clear();
    kelt::Output().setDestination(output, output ? size : 0);
    int rc = frame.run([&] { return kelt::KeltMain(commandLine); });
    // Forces a terminator at the last byte (size 10 writes output[9]) in case the text filled the
    // whole buffer.
    if (output && size) output[size - 1] = '\0';
    return rc;
}

// Converts the command to ANSI, runs it on the narrow path with the wide flag set, then converts
// the narrow output back into the caller's wide buffer.
int RunCommandW(HWND hwnd, const char16_t* commandLine, char16_t* output, DWORD size) {
    if (output && size) output[0] = u'\0';
    std::string narrowCommand;
    const char* command = nullptr;
    if (commandLine) {
        narrowCommand = kelt::WideToAnsi(commandLine);
        command = narrowCommand.c_str();
    }
    if (!output || size == 0) return RunCommand(hwnd, command, nullptr, 0, true);
    // Leaves two bytes for each wide unit: for size 100 the vector holds 201 bytes, RunCommand is
    // told 200, and the extra byte stays NUL.
    std::vector<char> narrow(static_cast<size_t>(size) * 2 + 1, '\0');
    int rc = RunCommand(hwnd, command, narrow.data(), static_cast<DWORD>(narrow.size() - 1), true);
    // The narrow text is taken up to its first NUL and converted into at most `size` wide units.
    kelt::AnsiToWide(std::string_view(narrow.data()), output, size);
    return rc;
}

// Runs command W on `name`; true when the archive checks out.
bool CheckArchive(const char* name, int mode, bool wide) {
    // Unlike RunCommand, a refusal here records the error in the library state and returns false
    // instead of returning an error code.
    kelt::CallFrame frame(wide);
    if (kelt::Running()) {
        kelt::State().SetError(kelt::ERROR_ALREADY_RUNNING, kelt::SYSERR_BUSY);
        return false;
    }
    if (frame.enter(0) != 0) return false;
    if (name == nullptr || *name == '\0') {
        kelt::State().SetError(kelt::ERROR_INVALID_VALUE, kelt::SYSERR_INVALID_PARAMETER);
        return false;
    }
    // Progress display and message boxes are switched off before the run, so the check shows
    // neither.
    kelt::Options().ShowProgress = 0;
    kelt::Options().MessageBoxes = 0;
    std::string command = "W ";
    // A name that already begins with a quote is appended as is; any other name is quoted, so
    // `a.arj` becomes `W "a.arj"`.
    if (name[0] == '"') command += name;
    else command += std::string("\"") + name + "\"";
    if (command.size() > kCheckCommandSize - 1) command.resize(kCheckCommandSize - 1);
    kelt::Output().clear();
    kelt::Output().setDestination(nullptr, 0);
    // The check mode is handed over through SetCheckMode before KeltMain runs, not through the
    // command text.
    kelt::SetCheckMode(mode);
    int rc = frame.run([&] { return kelt::KeltMain(command.c_str()); });
    // A tested archive with damaged members does not check out.
    return rc == 0 && !(mode == 2 && kelt::Command().errorCount > 0);
}

// Runs the check in mode 1 and returns the header count kept in the command context; a failed
// check gives -1, which a count of 0 cannot be confused with.
int FileCount(const char* name, bool wide) {
    if (!CheckArchive(name, 1, wide)) return -1;
    return kelt::Command().checkHeaders;
}

// A null wide text becomes an empty string; callers test the wide pointer themselves and pass null
// on.
std::string Narrow(const char16_t* text) { return text ? kelt::WideToAnsi(text) : std::string(); }

}  // namespace

// Kelt and KeltA take the same narrow path.
KELT_EXPORT int Kelt(HWND hwnd, const char* szCmdLine, char* szOutput, DWORD dwSize) {
    return RunCommand(hwnd, szCmdLine, szOutput, dwSize, false);
}
KELT_EXPORT int KeltA(HWND hwnd, const char* szCmdLine, char* szOutput, DWORD dwSize) {
    return RunCommand(hwnd, szCmdLine, szOutput, dwSize, false);
}
KELT_EXPORT int KeltW(HWND hwnd, const char16_t* szCmdLine, char16_t* szOutput, DWORD dwSize) {
    return RunCommandW(hwnd, szCmdLine, szOutput, dwSize);
}

KELT_EXPORT BOOL KeltCheckArchive(const char* szFileName, int iMode) {
    return CheckArchive(szFileName, iMode, false) ? 1 : 0;
}
KELT_EXPORT BOOL KeltCheckArchiveA(const char* szFileName, int iMode) {
    return CheckArchive(szFileName, iMode, false) ? 1 : 0;
}
KELT_EXPORT BOOL KeltCheckArchiveW(const char16_t* szFileName, int iMode) {
    // When the wide pointer is null, null is passed on, so CheckArchive records an invalid-value
    // error and fails.
    std::string name = Narrow(szFileName);
    return CheckArchive(szFileName ? name.c_str() : nullptr, iMode, true) ? 1 : 0;
}

KELT_EXPORT int KeltGetFileCount(const char* szArcFile) { return FileCount(szArcFile, false); }
KELT_EXPORT int KeltGetFileCountA(const char* szArcFile) { return FileCount(szArcFile, false); }
KELT_EXPORT int KeltGetFileCountW(const char16_t* szArcFile) {
    std::string name = Narrow(szArcFile);
    return FileCount(szArcFile ? name.c_str() : nullptr, true);
}
