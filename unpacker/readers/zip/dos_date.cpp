#include "zip/dos_date.h"

namespace qor::zip {

uint32_t SanitizeDosDateTime(uint32_t dos) {
    // Days are left as stored; years end at 2099.
    static constexpr platform::DosFieldRules kEntryStampRules{false, 2099};
    platform::ClampDosFields(dos, kEntryStampRules);
    return dos;
}

}  // namespace qor::zip
