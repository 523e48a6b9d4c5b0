/*
 * Shows an error text to the user through the platform's user-interface service.
 */
#include "bwt/error_box.h"

#include "qor/platform/ui.h"

namespace qor::bwt {

void ShowError(const std::string& s) {
    platform::MessageBoxRequest box;
    box.text = s;
    box.caption = "Error";
    box.flags = platform::MB_OK;
    platform::Ui().messageBox(box);
}

}  // namespace qor::bwt
