#pragma once
// The progress window of the extract, test and print commands, described as
// data for the user-interface service: the archive, the member, the
// destination, the bytes written, a counter of members and a bar. Redraws
// are limited to one every 50 ms, except the first and last update of a
// member. Cancel stops the command at the next pump step (fatal 0x8020).
#include <cstdint>
#include <functional>
#include <string>

#include "qor/platform/ui.h"

namespace kelt {

// Control ids of the progress window.
enum ProgressIds : int {
    IDC_PROGRESS_ARCHIVE = 603,
    IDC_PROGRESS_MEMBER = 604,
    IDC_PROGRESS_BYTES = 606,
    IDC_PROGRESS_DESTINATION = 610,
    IDC_PROGRESS_COUNTER = 611,
};

constexpr uint32_t kProgressRedrawInterval = 50;  // milliseconds

// The window as the service renders it: the normal layout, or the easy one
// with the member only.
qor::platform::ProgressRequest ProgressWindowRequest(bool easy, qor::platform::HWND owner);

// The clock of the redraw rule (GetTickCount by default); tests set their own.
void SetProgressClock(std::function<uint32_t()> clock);

// Start of a command E, X, P or T: opens the window when ShowProgress is on
// (EasyDialog chooses the layout). Returns whether a window is shown.
bool ProgressStart(qor::platform::HWND owner);
bool ProgressShown();
// A new archive: its path (shortened to fit), the drawn value back to 0.
void ProgressArchive(const std::string& archivePath);
// A new member: a progress update with zeros, its name without the
// directory, and the destination path.
void ProgressMember(const std::string& memberPath, const std::string& destination);
// "[done/total]" with TotalBar on, else "[done/-]", in the locale's format.
void ProgressCounter(uint64_t done, uint64_t total);
// With TotalBar on: the size of all selected members, and the sizes of the
// members finished so far, which the bar adds to each update.
void ProgressSetArchiveTotal(uint64_t total);
void ProgressMemberFinished(uint64_t memberSize);
// Bytes of the current member: `total` its size, `done` written so far.
// Redraws when more than 50 ms passed since the last redraw, or when done
// is 0 or equals total; each redraw ends with a pump step.
void ProgressUpdate(uint64_t total, uint64_t done);
// The message-pump step of long work, with or without the window: pending
// messages, then Cancel of the progress window, or a break signal (Ctrl-C
// of a console host, checked even without the pump), raises fatal 0x8020
// naming "PrtBarDlgProc".
void ProgressPumpStep();
// End of the command: enables the owner window again, pumps once, closes
// the window.
void ProgressEnd();
// Closes the window at once (the clean-up of a fatal error).
void ProgressDestroy();

// What the last redraw showed (tests and diagnostics).
int ProgressLastPermille();
int ProgressRedrawCount();

}  // namespace kelt
