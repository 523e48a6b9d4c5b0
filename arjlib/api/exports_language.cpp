// Exports that choose the message language.
#include "Kelt32J.h"
#include "api/export.h"
#include "frame/library.h"

namespace {

// The language identifiers that the Japanese and English setters pass to SetLanguageSpecified.
constexpr WORD LANGUAGE_JAPANESE = 1041;
constexpr WORD LANGUAGE_ENGLISH = 1033;

}  // namespace

// The plain and Kelt-prefixed names forward to the same call and return its result unchanged.
KELT_EXPORT BOOL SetLangueSpecified(WORD language) { return kelt::SetLanguageSpecified(language); }
KELT_EXPORT BOOL KeltSetLangueSpecified(WORD language) { return kelt::SetLanguageSpecified(language); }
KELT_EXPORT BOOL SetLangueJapanese(void) { return kelt::SetLanguageSpecified(LANGUAGE_JAPANESE); }
KELT_EXPORT BOOL KeltSetLangueJapanese(void) { return kelt::SetLanguageSpecified(LANGUAGE_JAPANESE); }
KELT_EXPORT BOOL SetLangueEnglish(void) { return kelt::SetLanguageSpecified(LANGUAGE_ENGLISH); }
KELT_EXPORT BOOL KeltSetLangueEnglish(void) { return kelt::SetLanguageSpecified(LANGUAGE_ENGLISH); }
