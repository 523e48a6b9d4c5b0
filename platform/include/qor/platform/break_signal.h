#pragma once
// Ctrl-C as a request to stop, as the console's break key is on Windows.
// A console program calls CatchBreakSignal() once; from then on the first
// SIGINT only raises a flag that long work polls (the ARJ library ends its
// command as if Cancel had been pressed in its progress window), and a
// second SIGINT ends the process as usual. Without the call nothing
// changes: SIGINT ends the process and the flag stays down.
namespace qor::platform {

// Exit status of a program stopped by Ctrl-C (128 + SIGINT).
constexpr int kBreakExitCode = 130;

void CatchBreakSignal();
bool BreakSignaled();
// Lowers the flag (tests; a program that goes on after a break).
void ClearBreakSignal();

}  // namespace qor::platform
