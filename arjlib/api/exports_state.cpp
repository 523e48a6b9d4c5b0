// Exports of the library state: version, running state, background and
// cursor modes, priority, function list, last error and code page.
#include "Kelt32J.h"
#include "api/export.h"
#include "frame/call_frame.h"
#include "frame/library.h"
#include "frame/state.h"

namespace {

constexpr WORD SUB_VERSION = 202;

}  // namespace

KELT_EXPORT WORD KeltGetVersion(void) { return static_cast<WORD>(kelt::VersionForProcess()); }

KELT_EXPORT WORD KeltGetSubVersion(void) { return SUB_VERSION; }

KELT_EXPORT BOOL KeltGetRunning(void) { return kelt::Running() ? 1 : 0; }

KELT_EXPORT BOOL KeltGetBackGroundMode(void) { return kelt::State().BackgroundMode ? 1 : 0; }

KELT_EXPORT BOOL KeltSetBackGroundMode(BOOL mode) {
    if (kelt::RefuseWhileRunning()) return 0;
    kelt::State().BackgroundMode = mode != 0;
    return 1;
}

KELT_EXPORT BOOL KeltGetCursorMode(void) { return kelt::State().CursorMode ? 1 : 0; }

KELT_EXPORT BOOL KeltSetCursorMode(BOOL mode) {
    if (kelt::RefuseWhileRunning()) return 0;
    kelt::State().CursorMode = mode != 0;
    return 1;
}

KELT_EXPORT WORD KeltGetCursorInterval(void) { return kelt::State().CursorInterval; }

KELT_EXPORT BOOL KeltSetCursorInterval(WORD interval) {
    if (kelt::RefuseWhileRunning()) return 0;
    kelt::State().CursorInterval = interval;
    return 1;
}

KELT_EXPORT BOOL KeltSetPriority(int priority) { return kelt::SetPriority(priority); }

KELT_EXPORT BOOL KeltQueryFunctionList(int number) { return kelt::QueryFunction(number); }

// A null receiver is allowed and receives nothing. There is no safe test for
// an unwritable non-null pointer here, so every other receiver is written.
KELT_EXPORT int KeltGetLastError(DWORD* systemError) {
    const kelt::LibraryState& s = kelt::State();
    if (systemError) *systemError = s.LastSystemError;
    return static_cast<int>(s.LastError);
}

KELT_EXPORT BOOL KeltSetCP(UINT codePage) { return kelt::SetCodePage(codePage); }

KELT_EXPORT UINT KeltGetCP(void) { return kelt::GetCodePage(); }
