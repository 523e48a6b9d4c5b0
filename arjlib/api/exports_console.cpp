// Extensions of this library for console hosts: the output text procedure
// and the failures of the last command.
#include "Kelt32J.h"
#include "api/export.h"
#include "engine/command_context.h"
#include "frame/call_frame.h"
#include "frame/output_text.h"

namespace {

DWORD Count(int n) { return n > 0 ? static_cast<DWORD>(n) : 0; }

}  // namespace

KELT_EXPORT BOOL KeltSetOutputProc(KELT_OUTPUT_PROC proc, void* param) {
    if (kelt::RefuseWhileRunning()) return 0;
    kelt::SetOutputSink(reinterpret_cast<kelt::OutputSinkProc>(proc), param);
    return 1;
}

KELT_EXPORT BOOL KeltGetCommandFailures(KeltCommandFailures* failures) {
    if (!failures) return 0;
    const kelt::CommandContext& cmd = kelt::Command();
    failures->dwMembers = Count(cmd.failedMembers);
    failures->dwPatterns = Count(cmd.unmatchedPatterns);
    failures->dwArguments = Count(cmd.argumentErrors);
    return 1;
}
