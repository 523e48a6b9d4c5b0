#pragma once
// Fatal errors: an unrecoverable condition deep inside a call raises a
// FatalError, which unwinds to the unwinding point of the export (see
// call_frame.h). There the error is reported, the registered clean-up
// actions run (unless the code is 0x801F), and the export returns the code.
// A FatalError never crosses the C boundary.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace kelt {

class FatalError : public std::exception {
public:
    FatalError(int code, std::string operation, std::string file, bool damagedData)
        : code_(code), operation_(std::move(operation)), file_(std::move(file)), damaged_(damagedData) {}
    int code() const { return code_; }
    const std::string& operation() const { return operation_; }
    const std::string& file() const { return file_; }
    bool damagedData() const { return damaged_; }
    const char* what() const noexcept override { return operation_.c_str(); }

private:
    int code_;
    std::string operation_;
    std::string file_;
    bool damaged_;
};

// Raises a fatal error with `code`, naming `operation` (and `file` when
// given). LastSystemError keeps what the caller stored before.
[[noreturn]] void Fatal(int code, const char* operation, const char* file = nullptr);
// As Fatal, storing `systemError` as LastSystemError first.
[[noreturn]] void FatalSys(int code, uint32_t systemError, const char* operation, const char* file = nullptr);
// The variant for damaged data: LastSystemError 13, and for the test
// command T no message box.
[[noreturn]] void FatalData(int code, const char* operation, const char* file = nullptr);

// Order in which the clean-up actions of a fatal error run.
enum class CleanupStage : int {
    ArchiveFile = 10,     // close the archive file
    OutputFile = 20,      // close and delete a partly written output file
    IndexFile = 30,       // close and delete an index file being written
    LogFile = 40,         // close the log file
    OwnerWindow = 50,     // re-enable the owner window the library disabled
    PumpMessages = 60,    // pump pending messages
    ProgressWindow = 70,  // destroy the progress window
    WorkBuffers = 80,     // free work buffers and the notification record
    Font = 90,            // delete the progress window's font
    Windows = 100,        // forget the call's window and dialog parent
};

// Registers a clean-up action for fatal errors; actions run in stage order
// (registration order within a stage). Registering the same `name` again
// replaces the earlier action. Returns an id for UnregisterFatalCleanup.
int RegisterFatalCleanup(CleanupStage stage, const char* name, std::function<void()> action);
void UnregisterFatalCleanup(int id);

// Handles a caught fatal error: reports it, runs the clean-up actions
// (unless the code is 0x801F; a fatal error raised by an action is ignored)
// and returns the code. Used by the unwinding point.
int HandleFatal(const FatalError& error);

}  // namespace kelt
