#pragma once
// KeltMain: runs one command line. Parses it into the options and the
// pattern lists, then runs the command over each archive file (wildcards
// and following volumes included).
#include <string>
#include <string_view>
#include <vector>

namespace kelt {

// 0 on success; with ReturnErrorCount the failure count; otherwise an error
// code (0x8000 and up). `commandLine` null is an error. `extra` is split
// after the command line (the configuration entry's option text).
int KeltMain(const char* commandLine, std::string_view extra = {});

// The archive names a wildcard matches (files only, sorted), in engine form.
std::vector<std::string> ArchiveWildcardMatches(const std::string& archiveName);


}  // namespace kelt
