#pragma once
// One member on its way to its output file: what the steps of its
// extraction share, handed explicitly from step to step, and the line and
// question helpers every step uses.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/command_context.h"
#include "engine/member_source.h"
#include "engine/member_view.h"
#include "engine/patterns.h"
#include "frame/command_options.h"
#include "services/language.h"

namespace kelt {
struct FileContext;
}

namespace kelt::pipeline {

struct ExtractionContext {
    ExtractionContext(MemberSource& source, const MemberView& member, const PatternEntry* entry,
                      CommandOptions& options, CommandContext& command);

    MemberSource& source;
    const MemberView& member;
    CommandOptions& options;
    CommandContext& command;
    std::string base;     // destination folder of the member's pattern
    std::string working;  // the member's name in lines and questions
    std::string output;   // the path its data goes to
    bool invalid = false;
    bool existed = false;
    uint64_t existingSize = 0;
    bool append = false;
    // The folder the look-up of the output file found to exist (the file
    // itself, or "file not found" rather than "path not found"), so that it
    // is not looked up again before the file is created.
    std::string folderSeen;
    // The look-up took that folder from the member before.
    bool folderAssumed = false;
    FileContext* file = nullptr;  // the output file once opened
};

// Directory part of an engine path (up to and including the last '\'), ""
// without one.
std::string DirOf(const std::string& path);

// The name the reason lines show: the member's name only under -jl.
std::string ReasonName(const ExtractionContext& x);
// Writes the reason and "Skipped" lines, skips the data, counts an error.
void SkipMember(ExtractionContext& x, Msg reason);
void SkipWithText(ExtractionContext& x, const std::string& reasonText);
// "Enter new filename?" and the save-file dialog; nothing when declined.
std::optional<std::string> AskNewName(const ExtractionContext& x);

}  // namespace kelt::pipeline
