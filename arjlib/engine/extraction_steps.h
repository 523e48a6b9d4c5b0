#pragma once
// The steps of extracting one member, in the order member_extraction.cpp
// runs them. A step that returns false has skipped the member (lines
// written, data skipped, error counted) or left it to the caller.
#include "engine/extraction_context.h"

namespace kelt::pipeline {

// output_path.cpp: the output path of the member under the path checks and
// the absolute-path question; sets `invalid` for a path that is refused.
void FormOutputPath(ExtractionContext& x);
// An executable member under -hz: asks or skips; false when skipped.
bool PassExecutableCheck(ExtractionContext& x);
// The invalid-path question; true when extraction goes on with a new name.
bool HandleInvalidPath(ExtractionContext& x);
// The output path made whole (base folder in front, "." and ".." resolved).
bool CompleteOutputPath(ExtractionContext& x);

// existing_output.cpp: update modes and the overwrite, append and read-only
// questions for a file already at the output path.
bool ExistingFile(ExtractionContext& x);

// output_folder.cpp: missing folders of the output path, with the
// create-directory question.
bool Directories(ExtractionContext& x);

// output_file.cpp: the disk-space check, and opening the output file.
bool DiskSpace(ExtractionContext& x);
// Creates the file in the folder the member before went to when no file of
// that name is there yet, without the checks; false leaves no trace.
bool CreateWhereNothingIs(ExtractionContext& x);
bool OpenOutput(ExtractionContext& x);

// member_decoding.cpp: start line, decoding into the output, times,
// attributes, and the CRC check.
void DecodeAndFinish(ExtractionContext& x);

// crc_report.cpp: a CRC that does not match: the line, the questions, the
// output file removed when asked.
void ReportCrcMismatch(ExtractionContext& x);

}  // namespace kelt::pipeline
