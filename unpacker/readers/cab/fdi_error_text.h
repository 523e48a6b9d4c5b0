#pragma once
// What an FDI error code of the error record means, in words.
namespace qor::cab {

// "the cabinet is damaged" and the like; never null.
const char* FdiErrorText(int code);

}  // namespace qor::cab
