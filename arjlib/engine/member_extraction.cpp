// Extraction of one member: the steps in their order, each given the
// member's extraction context.
#include <algorithm>

#include "engine/command_context.h"
#include "engine/extract_output.h"
#include "engine/extraction_steps.h"
#include "frame/notify.h"

namespace kelt::pipeline {
namespace {

// Runs the extraction steps in order. Any step returning false has already dealt with the member,
// so the run stops there.
void Run(ExtractionContext& x) {
    FormOutputPath(x);
    if (!PassExecutableCheck(x)) return;
    // Separators become backslashes after the executable check and before the enumeration callback
    // sees the path.
    std::replace(x.output.begin(), x.output.end(), '/', '\\');
    std::replace(x.working.begin(), x.working.end(), '/', '\\');
    // Member-enumeration callback.
    if (EnumMembersActive()) {
        uint32_t op = CurrentCommand() == CommandKind::Print ? ENUM_OP_PRINT : (IsTestLike() ? ENUM_OP_TEST : ENUM_OP_EXTRACT);
        std::string dest = x.output;
        if (!AskEnumMembers(op, ToNotify(x.member, x.output), dest)) {
            // Skipping moves the source past a declined member's data.
            x.source.Skip();
            return;
        }
        x.output = dest;
    }
    if (x.invalid && !HandleInvalidPath(x)) return;
    if (!CompleteOutputPath(x)) return;
    // When this succeeds, the existing-file, directory, disk-space and open steps are all
    // bypassed.
    if (CreateWhereNothingIs(x)) {
        DecodeAndFinish(x);
        return;
    }
    if (!ExistingFile(x)) return;
    if (!IsTestLike() && !Directories(x)) return;
    if (!DiskSpace(x)) return;
    if (!OpenOutput(x)) return;
    DecodeAndFinish(x);
}

}  // namespace

void ExtractMember(MemberSource& source, const MemberView& member, const PatternEntry* entry,
                   CommandOptions& options, CommandContext& command) {
    // Cleared so that a previous member's continuation is not carried over; DecodeAndFinish sets
    // these only for members flagged as continuing on the next volume.
    command.pieceMember.clear();
    command.pieceOutput.clear();
    ExtractionContext x(source, member, entry, options, command);
    Run(x);
}

}  // namespace kelt::pipeline
