#pragma once
// Pieces shared by the steps of the extraction pipeline: the output lines
// (written only while the output text has room and member data does not go
// there), the current command, the owner notification record of a member,
// the message-pump step, and the partly written output file.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/command_context.h"
#include "engine/member_source.h"
#include "engine/member_view.h"
#include "engine/patterns.h"
#include "frame/notify.h"
#include "services/language.h"
#include "services/text_format.h"

namespace kelt::pipeline {


// Message texts of the current language, used as formats.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
template <class... A>
std::string Text(Msg id, A... args) {
    char buf[2048];
    int n = std::snprintf(buf, sizeof buf, MessageText(id), args...);
    if (n < 0) return std::string();
    return std::string(buf, std::min(static_cast<size_t>(n), sizeof buf - 1));
}
#pragma GCC diagnostic pop

// Output has room and member data does not go to the output.
bool Room();
// Appends `s` when Room().
void Say(const std::string& s);
const char* LE();
CommandKind CurrentCommand();
// T, P or I: no output file.
bool IsTestLike();
NotifyMember ToNotify(const MemberView& m, const std::string& destination);
// One message-pump step; with the progress window its Cancel ends the command.
void Pump();
// Closes and deletes the command's partly written output file (fatal-error
// clean-up, a damaged member given up).
void CloseAndDeleteOutput(CommandContext& cmd);
// Extracts, tests or prints one selected member whose support was checked,
// as `options` ask, keeping what lasts over members in `command`.
void ExtractMember(MemberSource& source, const MemberView& member, const PatternEntry* entry,
                   CommandOptions& options, CommandContext& command);

}  // namespace kelt::pipeline
