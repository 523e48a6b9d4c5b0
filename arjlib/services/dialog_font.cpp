/*
 * Picks the dialog font from the user's message-font record in the registry, and falls back to the
 * current language's first face at 10 points. The choice is kept in process state so every later
 * dialog shares it: CurrentDialogFont builds it on first use unless SetCurrentDialogFont stored
 * one first.
 */
#include "services/dialog_font.h"

#include "frame/state.h"
#include "qor/platform/byte_order.h"
#include "qor/platform/codepage.h"
#include "qor/platform/registry.h"
#include "services/language.h"

namespace kelt {

namespace {

// The wide font record: a 32-bit height at offset 0, the face name of 32
// UTF-16 units at offset 28; 92 bytes in all.
constexpr size_t kFontRecordSize = 92;
constexpr size_t kFontHeightOffset = 0;
constexpr size_t kFontFaceOffset = 28;
constexpr size_t kFontFaceUnits = 32;
static_assert(kFontFaceOffset + kFontFaceUnits * 2 == kFontRecordSize);

}  // namespace

DialogFont ChooseDialogFont(Language language) {
    DialogFont font;
    font.face = LanguageTableFor(language).fontFaces[0];
    font.pointSize = 10;
    auto record = qor::platform::registry::GetBinary("Control Panel\\desktop\\windowmetrics", "MessageFont");
    if (!record || record->size() < kFontRecordSize) return font;
    const uint8_t* p = record->data();
    int32_t h = static_cast<int32_t>(qor::platform::GetLE32(p + kFontHeightOffset));
    // A negative height becomes its magnitude less 3, so h = -13 gives 10. A height of zero or
    // more is used as it stands.
    font.pointSize = h < 0 ? -h - 3 : h;
    std::u16string face;
    for (size_t i = 0; i < kFontFaceUnits; ++i) {
        char16_t u = static_cast<char16_t>(qor::platform::GetLE16(p + kFontFaceOffset + 2 * i));
        // The face field need not be NUL-terminated: the loop stops at the first zero unit or
        // after 32 units, whichever comes first.
        if (u == 0) break;
        face += u;
    }
    if (!face.empty()) {
        // An empty face, or one that fails to convert to UTF-8, keeps the language's face.
        if (auto utf8 = qor::platform::Utf16ToUtf8(face)) font.face = *utf8;
    }
    return font;
}

const DialogFont& CurrentDialogFont() {
    StatePart<DialogFont>& font = State().Process.Font;
    if (!font) font = std::make_shared<DialogFont>(ChooseDialogFont(State().CurrentLanguage));
    return *font;
}

void SetCurrentDialogFont(const DialogFont& font) { State().Process.Font = std::make_shared<DialogFont>(font); }

}  // namespace kelt
