#pragma once
// The three commands of vesklib; each returns the exit status.
#include <string>
#include <vector>

namespace vesklib_tool {

constexpr int kExitOk = 0;
constexpr int kExitFailures = 1;  // a file or member was skipped or failed
constexpr int kExitError = 2;     // the archive could not be made or read, or a wrong command line

int Pack(const std::string& archive, const std::vector<std::string>& files);
// threads: how many blocks are expanded at once (1: one after another).
int Unpack(const std::string& archive, const std::string& destination, int threads);
int List(const std::string& archive);

// How a path of this machine is shown: with '/'.
std::string Shown(const std::string& path);

}  // namespace vesklib_tool
