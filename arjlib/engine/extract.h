#pragma once
// Running a command over the members of one archive file: execute_cmd
// (banner, selection, listing or extraction of each member, totals), the
// extraction of one member (paths and checks, questions, existing files,
// directories, disk space, output file, decoding, times, attributes, CRC),
// and the archive check of command W.
#include <string>
#include <string_view>

#include "engine/member_view.h"
#include "engine/output_paths.h"

namespace kelt {

// Runs the current command (Options().Command) over `archivePath`.
// Returns 0, or with ReturnErrorCount the error count (E, X, T).
int execute_cmd(const std::string& archivePath);

// Archive check (command W) in `mode` 0, 1 or 2; leaves the number of
// headers read and the error count in the command context.
int getstyle(const std::string& archivePath, int mode);

// After the volume loop stopped short: removes the partial file of a member
// that continued on the missing volume; true when it counts as failed.
bool FailIncompleteMember();

// The member's modification time passes the -o / -ob limits.
bool PassesDateLimits(const MemberView& m);

}  // namespace kelt
