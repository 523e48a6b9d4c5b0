#pragma once
// The reader's error box: the text in a message box captioned "Error" with
// one OK button, through the user-interface service.
#include <string>

namespace qor::bwt {

void ShowError(const std::string& s);

}  // namespace qor::bwt
