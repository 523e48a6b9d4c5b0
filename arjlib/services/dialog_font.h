#pragma once
// The font of the library's dialogs: one face and one point size, chosen at
// load from the user's message-font setting and handed to the
// user-interface service with every dialog.
#include <string>

#include "frame/errors.h"

namespace kelt {

struct DialogFont {
    std::string face;  // UTF-8
    int pointSize = 10;
};

// Reads REG_BINARY "MessageFont" (a 92-byte wide font record) under
// "Control Panel\desktop\windowmetrics": its height h gives -h - 3 when
// negative, else h (10 when missing); its face name, else the language's
// first dialog face.
DialogFont ChooseDialogFont(Language language);

// The font of the library's dialogs: chosen at the first dialog with the
// language then current, unless set before.
const DialogFont& CurrentDialogFont();
void SetCurrentDialogFont(const DialogFont& font);

}  // namespace kelt
