#pragma once
// The component's exceptions and their messages.
#include "qor/platform/exception.h"

namespace qor::cab {

class ECabError : public platform::Exception { using Exception::Exception; };
// The destination folder is missing.
class ECabDirectoryError : public ECabError { using ECabError::ECabError; };
// An operation that needs an open cabinet found none.
class ECabNoArchive : public ECabError { using ECabError::ECabError; };

namespace messages {
inline constexpr const char* kCannotLoad = "Cannot load cabinet.dll";
inline constexpr const char* kCannotCreate = "FDI cannot create context";
inline constexpr const char* kReadError = "Error reading archive";
inline constexpr const char* kNotCabinet = "Invalid file - not a cabinet file";
inline constexpr const char* kCannotEnumerate = "FDI cannot enumerate files";
inline constexpr const char* kNoDirectory = "Directory does not exist";
inline constexpr const char* kNoArchive = "Archive does not exist - Filename is blank";
}  // namespace messages

}  // namespace qor::cab
