#pragma once
// The per-call output text: listing lines and messages collect here (up to
// 65000 bytes between flushes) and are flushed into the caller's output
// buffer, and into the command's log file when one is active. A host may
// also install a text sink that receives every text as it is added.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace kelt {

constexpr size_t OUTPUT_TEXT_SIZE = 65535;
constexpr size_t OUTPUT_TEXT_LIMIT = 65000;

class OutputText {
public:
    // Allocates the 65535-byte buffer as a tracked block at the current
    // call level; false when that fails.
    bool allocate();
    // Frees the buffer (the tracked block) and forgets the destination.
    void release();
    bool allocated() const { return buffer_ != nullptr; }

    // Empties the text.
    void clear() { used_ = 0; }
    // Gives the text to the sink (whole), then appends it while fewer than
    // 65000 bytes are in use (a text that would pass the buffer's end is cut
    // there). false when it went nowhere.
    bool append(std::string_view text);
    // Room for more text in the buffer: fewer than 65000 bytes in use.
    bool hasRoom() const { return buffer_ != nullptr && used_ < OUTPUT_TEXT_LIMIT; }
    // Text added now goes somewhere: the buffer has room or a sink takes it.
    // Lines that are written only "when output has room" test this.
    bool takesText() const { return hasRoom() || sinkActive(); }
    // A sink is installed and the command is neither Z nor I.
    bool sinkActive() const;
    // For a message written and flushed only when output has room: the sink
    // gets it in any case, the buffer (and the flush) only when it has room.
    void appendAndFlush(std::string_view text);
    std::string_view text() const { return {buffer_ ? buffer_ : "", used_}; }
    size_t size() const { return used_; }

    // The caller's buffer and its size; null or 0: no output is collected
    // there. An active sink collects output as well.
    void setDestination(char* buffer, size_t size);
    bool collecting() const { return (dest_ != nullptr && free_ > 0) || sinkActive(); }
    bool hasDestination() const { return dest_ != nullptr || sinkActive(); }
    char* destination() const { return dest_; }
    size_t destinationFree() const { return free_; }

    // Copies as much of the text as fits into the destination, advances it,
    // stores a NUL after the copied text (in the last byte when the buffer
    // became exactly full; not for command I), writes the text to the log
    // hook, and empties the text. Command Z keeps its text in place.
    void flush();

private:
    char* buffer_ = nullptr;
    size_t used_ = 0;
    char* dest_ = nullptr;
    size_t free_ = 0;
    bool full_ = false;  // the destination has been filled to its last byte
};

OutputText& Output();

// Shortcut: appends to the current output text.
inline bool OutputAppend(std::string_view text) { return Output().append(text); }

// The log file of a command: receives each flushed text (wide: the call came
// through a W entry point, so the log is UTF-16). Returns false on a write
// failure, which is a fatal error 0x8032 naming "LogCheck". Empty: no log.
using OutputLogWriter = std::function<bool(std::string_view text, bool wide)>;
void SetOutputLog(OutputLogWriter writer);

// A host's text sink, an extension of this library for console hosts: it
// receives every text added to the output text, at once and whole (neither
// the 65000-byte room nor the caller's buffer limits it), in the ANSI code
// page, for every command but Z and I. The caller's buffer and the log file
// get exactly what they get without a sink. Null removes it. It lives
// across calls until replaced.
using OutputSinkProc = void (*)(const char* text, uint32_t length, void* param);
void SetOutputSink(OutputSinkProc proc, void* param);

}  // namespace kelt
