#pragma once
// Puts the services into the library's frame at load: the stored settings
// become the frame's settings source, and the enter and leave steps of
// every call reset the questions' answers and close the files a call left
// open. Safe to call more than once.
namespace kelt {

void InstallServices();

}  // namespace kelt
