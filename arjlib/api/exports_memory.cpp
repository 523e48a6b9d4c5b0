// Exports of memory extraction: KeltExtractMem runs command I into the
// caller's buffer; KeltCompressMem is not supported by a reading library.
#include <string>

#include "Kelt32J.h"
#include "api/export.h"
#include "engine/command_context.h"
#include "engine/interpreter.h"
#include "frame/call_frame.h"
#include "frame/output_text.h"
#include "frame/state.h"
#include "frame/wide.h"

namespace {

// The extraction command, with its `I ` prefix, is cut to 512 characters so it fits with its NUL.
constexpr size_t kMemoryCommandSize = 513;
// The system error code recorded alongside ERROR_NOT_SUPPORT.
constexpr uint32_t SYSERR_NOT_SUPPORTED = 50;

// The output text is pointed at the caller's buffer. After the run, its destination pointer marks
// where the written bytes end. The time stamp and attributes come from the command context. The
// out-pointers are optional and each is written only when non-null.
int ExtractMem(HWND hwnd, const char* commandLine, unsigned char* buffer, DWORD size, DWORD* lpTime,
               WORD* lpwAttr, DWORD* lpdwWriteSize, bool wide) {
    kelt::CallFrame frame(wide);
    if (kelt::Running()) return kelt::ReportBusy("Init2");
    if (int rc = frame.enter(hwnd)) return rc;
    // These argument checks come after the frame is entered, so an empty command or a bad buffer
    // fails inside an entered frame.
    if (commandLine == nullptr || *commandLine == '\0') return kelt::ERROR_NOT_FILENAME;
    if (buffer == nullptr || size == 0 || !kelt::Writable(buffer, size)) return kelt::ERROR_INVALID_VALUE;

    std::string command = std::string("I ") + commandLine;
    if (command.size() > kMemoryCommandSize - 1) command.resize(kMemoryCommandSize - 1);
    kelt::OutputText& out = kelt::Output();
    out.clear();
    out.setDestination(reinterpret_cast<char*>(buffer), size);
    int rc = frame.run([&] { return kelt::KeltMain(command.c_str()); });
    char* end = out.destination();
    // The count is the distance the destination advanced: if it ends at buffer+300, written is
    // 300; a null destination gives 0.
    DWORD written = end ? static_cast<DWORD>(end - reinterpret_cast<char*>(buffer)) : 0;
    const kelt::CommandContext& cmd = kelt::Command();
    DWORD stamp = cmd.memoryDosTime;
    WORD attributes = static_cast<WORD>(cmd.memoryAttributes);
    // The command's results are copied into locals before the frame is left, and the caller's
    // pointers are written only after leaving.
    frame.leave();

    if (lpTime) *lpTime = stamp;
    if (lpwAttr) *lpwAttr = attributes;
    if (lpdwWriteSize) *lpdwWriteSize = written;
    return rc;
}

// Records the error pair and returns without reading any argument, so each of the three forms
// behaves the same whatever it is passed.
int CompressMem() {
    kelt::State().SetError(kelt::ERROR_NOT_SUPPORT, SYSERR_NOT_SUPPORTED);
    return kelt::ERROR_NOT_SUPPORT;
}

}  // namespace

KELT_EXPORT int KeltExtractMem(HWND hwnd, const char* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                               DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize) {
    return ExtractMem(hwnd, szCmdLine, szBuffer, dwSize, lpTime, lpwAttr, lpdwWriteSize, false);
}
KELT_EXPORT int KeltExtractMemA(HWND hwnd, const char* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                                DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize) {
    return ExtractMem(hwnd, szCmdLine, szBuffer, dwSize, lpTime, lpwAttr, lpdwWriteSize, false);
}
KELT_EXPORT int KeltExtractMemW(HWND hwnd, const char16_t* szCmdLine, unsigned char* szBuffer, DWORD dwSize,
                                DWORD* lpTime, WORD* lpwAttr, DWORD* lpdwWriteSize) {
    // A null wide command is passed on as null, so ExtractMem returns ERROR_NOT_FILENAME; an empty
    // one does the same.
    std::string command = szCmdLine ? kelt::WideToAnsi(szCmdLine) : std::string();
    return ExtractMem(hwnd, szCmdLine ? command.c_str() : nullptr, szBuffer, dwSize, lpTime, lpwAttr,
                      lpdwWriteSize, true);
}

KELT_EXPORT int KeltCompressMem(HWND, const char*, const unsigned char*, DWORD, const DWORD*, const WORD*,
                                DWORD*) {
    return CompressMem();
}
KELT_EXPORT int KeltCompressMemA(HWND, const char*, const unsigned char*, DWORD, const DWORD*, const WORD*,
                                 DWORD*) {
    return CompressMem();
}
KELT_EXPORT int KeltCompressMemW(HWND, const char16_t*, const unsigned char*, DWORD, const DWORD*, const WORD*,
                                 DWORD*) {
    return CompressMem();
}
