#pragma once
// The questions the extraction asks, as modal dialogs and message boxes
// described as data for the user-interface service. Each returns 6 (yes) or
// 7 (no), the values of IDYES and IDNO, and keeps its "all" answers for the
// rest of the command (reset by the enter step of every call).
#include <cstdint>
#include <optional>
#include <string>

#include "qor/platform/ui.h"

namespace kelt {

constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

// Control ids of the confirmation dialogs.
enum QuestionIds : int {
    IDC_QUESTION_TEXT = 11,
    IDC_QUESTION_GROUP = 20,
    IDC_CHOICE_1 = 21,  // odd choices answer yes
    IDC_CHOICE_2 = 22,
    IDC_CHOICE_3 = 23,
    IDC_CHOICE_4 = 24,
    IDC_COMMENT_TEXT = 101,
};

enum class AbsolutePathAnswer { NotAsked, Relative, Invalid, Absolute };

// The answers that last for one command.
struct AnswerState {
    bool cancel = false;               // Cancel in the last dialog
    bool overwriteSkipAll = false;     // "Skip all": no further overwrite question
    bool invalidPathSkipAll = false;   // "Skip all": no further invalid path changed
    AbsolutePathAnswer absolutePath = AbsolutePathAnswer::NotAsked;
    bool executableSkipAll = false;    // "Skip all": executables skipped without asking
};
AnswerState& Answers();
void ResetAnswers();

// Overwrite an existing file? `text` is the prepared message. "Overwrite
// All" sets YesOverwrite; "Skip all" records overwriteSkipAll, after which
// the answer is 7 without asking. Cancel: fatal 0x8020 "OverWriteMessage".
int AskOverwrite(const std::string& text);

// Overwrite a read-only, hidden or system file? Answers at once from
// YesReadOnly (1: 6, 2: 7) and with 7 when message boxes are off. The "all"
// answers set YesReadOnly. Cancel: fatal 0x8020 "OWReadOnlyMessage".
int AskReadOnly(const std::string& path, uint32_t attributes);
// The text of that question: the path with its attribute letters
// ("r", "h", "s", "a", '-' when clear) in the language's sentence.
std::string ReadOnlyQuestionText(const std::string& path, uint32_t attributes);

// Change an invalid path and extract? "Skip all" records
// invalidPathSkipAll (then 7 without asking). Cancel sets the cancel flag
// and answers 7.
int AskInvalidPath(const std::string& memberPath);

// The archive holds members with absolute paths: asked once per command.
// 21 treat them as relative (6), 22 as invalid paths (7, PathCheckLevel bit
// 2 added), 23 keep them absolute (6). Cancel: the cancel flag and 7 (and
// the question is not asked again).
int AskAbsolutePath();

// Extract an executable member? Default "Skip". "Extract All" switches the
// executable check off (ExecCheck 0); "Skip all" answers 7 from then on.
// Cancel sets the cancel flag and answers 7.
int AskExecutable(const std::string& memberPath);

// Create the missing directory `path`? "All create" sets YesCreateDir.
// Cancel sets the cancel flag and answers 7; the caller then raises 0x8020
// naming "CheckDirectory" (see ConfirmOutputDirectory).
int AskCreateDirectory(const std::string& path);

// The missing-directory step of the extraction, before an output file's
// directory is created: asks unless YesCreateDir is set or message boxes
// are off (Cancel: fatal 0x8020 "CheckDirectory"), creates every missing
// level (failure: fatal 0x8012 "CheckDirectory") and writes
// "mkdir  <dir><line end>" to the output text when a level was made.
// Returns true when the directory exists afterwards, false when the user
// declined (the caller then offers a new name, AskNewFileName).
bool ConfirmOutputDirectory(const std::string& directory);

// "Enter new filename?" and then the save dialog. Returns the chosen path
// ('\' separators), or nothing when declined, cancelled or YesNewName is
// set.
std::optional<std::string> AskNewFileName(const std::string& outputPath);

// The save dialog alone, opened in `initialDirectory`: a new name for an
// output path that cannot be used. Returns the path as the dialog gives
// it, or nothing when cancelled.
std::optional<std::string> ChooseOutputFile(const std::string& initialDirectory);

// Go on with the next volume? Without MultiVolume, or when the archive does
// not continue, 7 at once; with YesNextVolume and the volume present, 6.
// Otherwise asks. A missing volume after yes shows "Can't open file ...";
// then a person may name the piece in a file chooser (it replaces
// `volumePath`) and is asked again, while without one the answer is no,
// since the same default answer would only ask again. No writes the cancel
// message to the output text.
int AskNextVolume(std::string& volumePath, int volumeNumber, bool archiveContinues);
// "Cancel extracting multivolume File" into the output text.
void WriteMultiVolumeCancel();

// A task-modal message box owned by the call's dialog parent; returns the
// button pressed (IDYES, IDNO, IDOK, IDCANCEL).
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned flags);

// Shows the archive comment when ShowComment is on (line feeds become
// CR LF; at most 2149 bytes).
void ShowArchiveComment(const std::string& comment);

// The dialog descriptions, for the backends and tests.
enum class QuestionKind { Overwrite, ReadOnly, InvalidPath, AbsolutePath, Executable, CreateDirectory };
qor::platform::DialogRequest QuestionRequest(QuestionKind kind, const std::string& text);

}  // namespace kelt
