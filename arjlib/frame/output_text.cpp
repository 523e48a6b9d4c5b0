/*
 * Collects the text a call produces in a fixed 65535-byte buffer, kept in the process state. Each
 * text also goes to an optional host sink as it arrives. On flush, the buffered text is copied
 * into the caller's destination buffer and handed to the log writer. allocate() must run before
 * append() stores anything. setDestination() must run before flush() has anywhere to copy. Each
 * flush empties the buffer, except under KeepText, which leaves the text in place.
 */
#include "frame/output_text.h"

#include <algorithm>
#include <cstring>

#include "frame/alloc.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/state.h"

namespace kelt {
namespace {

OutputLogWriter& LogWriter() { return State().Process.OutputLog; }

}  // namespace

OutputText& Output() { return PartOf(State().Process.Output); }

void SetOutputLog(OutputLogWriter writer) { LogWriter() = std::move(writer); }

void SetOutputSink(OutputSinkProc proc, void* param) {
    ProcessState& p = State().Process;
    p.OutputSink = proc;
    // The parameter is dropped along with a removed sink, so no stale pointer is passed to the
    // next one.
    p.OutputSinkParam = proc ? param : nullptr;
}

bool OutputText::sinkActive() const {
    // Without a buffer no call is set up, so the sink stays silent too.
    if (!buffer_ || !State().Process.OutputSink) return false;
    const CommandKind c = State().Options.Command;
    return c != CommandKind::KeepText && c != CommandKind::ToMemory;
}

bool OutputText::allocate() {
    if (buffer_) release();
    buffer_ = static_cast<char*>(TryAllocate(OUTPUT_TEXT_SIZE, "Init"));
    used_ = 0;
    return buffer_ != nullptr;
}

void OutputText::release() {
    // Only a block the tracker knows is freed; any other pointer is just forgotten.
    if (buffer_ && IsTracked(buffer_)) Free(buffer_);
    buffer_ = nullptr;
    used_ = 0;
    dest_ = nullptr;
    free_ = 0;
    full_ = false;
}

bool OutputText::append(std::string_view text) {
    if (text.empty()) return false;
    const bool sunk = sinkActive();
    if (sunk) {
        const ProcessState& p = State().Process;
        // The sink gets the whole text before the room check, so neither the 65000-byte limit nor
        // the buffer's end cuts it.
        p.OutputSink(text.data(), static_cast<uint32_t>(text.size()), p.OutputSinkParam);
    }
    // With no buffer or no room, the result says only whether the sink took the text.
    if (!hasRoom()) return sunk;
    // The 65000 limit only gates the start of a text. For example, with used_ 64990 and a 100-byte
    // text, hasRoom() holds and n = min(100, 545) = 100, so used_ can rise past 65000, up to
    // 65535.
    size_t n = std::min(text.size(), OUTPUT_TEXT_SIZE - used_);
    std::memcpy(buffer_ + used_, text.data(), n);
    used_ += n;
    return true;
}

void OutputText::appendAndFlush(std::string_view text) {
    const bool room = hasRoom();
    // The call does nothing only when the text would reach neither the buffer nor a sink.
    if (!room && !sinkActive()) return;
    append(text);
    // The flush depends on room before the append; a text that reached only the sink left nothing
    // to flush.
    if (room) flush();
}

void OutputText::setDestination(char* buffer, size_t size) {
    dest_ = buffer;
    free_ = buffer ? size : 0;
    full_ = false;
}

void OutputText::flush() {
    if (!buffer_) return;
    const CommandOptions& options = State().Options;
    if (options.Command == CommandKind::KeepText) return;
    bool terminate = options.Command != CommandKind::ToMemory;
    if (dest_ && free_ > 0) {
        // With used_ 100 and free_ 60, 60 bytes are copied and free_ drops to 0. The terminating
        // NUL then overwrites the last copied byte.
        size_t n = std::min(used_, free_);
        std::memcpy(dest_, buffer_, n);
        dest_ += n;
        free_ -= n;
        if (terminate) {
            if (free_ > 0) {
                *dest_ = '\0';
            } else {
                dest_[-1] = '\0';  // exactly full: the NUL takes the last byte
                full_ = true;
            }
        }
    }
    // The view still points into buffer_; its bytes stay valid until the next append writes over
    // them.
    std::string_view flushed(buffer_, used_);
    used_ = 0;
    OutputLogWriter& log = LogWriter();
    // ToMemory leaves terminate false, so its text never reaches the log; an empty flush writes
    // nothing.
    if (log && terminate && !flushed.empty()) {
        // A failed log write ends the call as a fatal error.
        if (!log(flushed, State().WideCall)) Fatal(ERROR_LOG_FILE, "LogCheck");
    }
}

}  // namespace kelt
