#pragma once
// Paths given on a command line: the current directory in the engine's form,
// a path made absolute, base directories, and the default archive extension.
#include <memory>
#include <string>
#include <string_view>

namespace kelt {

// regbdir: the directory made absolute against `currentDir` and validated;
// null when invalid. The stored text is the given one made absolute (not
// normalised).
std::shared_ptr<const std::string> regbdir(std::string_view directory, std::string_view currentDir,
                                           int pathCheckLevel);

// The current directory in the engine's form ('\' separators, trailing '\').
std::string CurrentDirectoryForEngine();

// Makes a command-line path absolute against `currentDir` ('/' becomes '\').
std::string AbsoluteArgumentPath(std::string_view path, std::string_view currentDir);

// Default extension: appends ".ARJ" (".arj" with lowerExt) when the name has
// no extension and no file of that exact name exists; then '/' becomes '\'.
std::string DefaultArchiveName(std::string_view name, bool lowerExt);

}  // namespace kelt
