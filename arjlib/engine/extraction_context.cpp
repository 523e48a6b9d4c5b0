/*
 * Builds the per-member state that the extraction steps share, and supplies the skip and rename
 * helpers they call. The constructor starts the shown name from the member's name and the base
 * folder from the matching pattern's destination folder. SkipMember and SkipWithText both move the
 * source past the member's data and count an error. SkipMember also counts a harmless skip when an
 * update mode or an answer kept the member back, and writes its lines only while Room().
 */
#include "engine/extraction_context.h"

#include <algorithm>

#include "engine/extract_output.h"
#include "engine/questions.h"
#include "frame/shown_path.h"

namespace kelt::pipeline {

ExtractionContext::ExtractionContext(MemberSource& s, const MemberView& m, const PatternEntry* entry,
                                     CommandOptions& o, CommandContext& c)
    : source(s), member(m), options(o), command(c), working(m.name) {
    // With no pattern entry, or one without a base folder, `base` stays empty.
    if (entry && entry->PatternBaseDir) base = *entry->PatternBaseDir;
}

std::string DirOf(const std::string& path) {
    size_t k = path.find_last_of("\\/");
    // Either separator ends the folder part, and the separator is kept: "a\\b\\c.txt" gives
    // "a\\b\\", so a name can be appended directly.
    return k == std::string::npos ? std::string() : path.substr(0, k + 1);
}

std::string ReasonName(const ExtractionContext& x) {
    return x.options.NameOnlyText ? x.member.namePart() : ShownPath(x.output);
}

namespace {

// Kept back by the update mode or by an answer: skipped as asked, not failed
// (the error count counts it all the same).
bool SkippedAsAsked(const ExtractionContext& x, Msg reason) {
    switch (reason) {
    case Msg::Exists: case Msg::Same: case Msg::SameOrNewer: case Msg::SameOrOlder:
    case Msg::UserSkip: case Msg::ReadOnlyFile: return true;
    case Msg::DoesNotExist:
        // A missing file counts as asked only under freshen, and only for members without
        // MEMBER_FLAG_EXTFILE.
        return x.options.UpdateMode == UPDATE_FRESHEN && !(x.member.flags & MEMBER_FLAG_EXTFILE);
    default: return false;
    }
}

}  // namespace

void SkipMember(ExtractionContext& x, Msg reason) {
    // A harmless skip is still counted as an error below; errorCount rises on every skip.
    if (SkippedAsAsked(x, reason)) x.command.harmlessSkips++;
    if (Room()) {
        Say(Text(reason, ReasonName(x).c_str()));
        Say(Text(Msg::Skipped, x.working.c_str(), LE()));
    }
    x.source.Skip();
    x.command.errorCount++;
}

void SkipWithText(ExtractionContext& x, const std::string& reasonText) {
    Say(reasonText);
    Say(Text(Msg::Skipped, x.working.c_str(), LE()));
    x.source.Skip();
    x.command.errorCount++;
}

std::optional<std::string> AskNewName(const ExtractionContext& x) {
    // No question is asked under YesNewName or without message boxes, and an empty answer counts
    // as declining.
    if (x.options.YesNewName || !x.options.MessageBoxes) return std::nullopt;
    auto name = CurrentQuestions().newName(x.output);
    if (!name || name->empty()) return std::nullopt;
    std::string n = *name;
    // Slashes in the answer become backslashes, the separator the engine's paths use.
    std::replace(n.begin(), n.end(), '/', '\\');
    return n;
}

}  // namespace kelt::pipeline
