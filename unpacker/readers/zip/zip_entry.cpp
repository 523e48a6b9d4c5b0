/*
 * Splits a stored name at its last '\\': "a\\b\\c.txt" gives directory "a\\b\\" and fileName
 * "c.txt", while a trailing '\\' leaves fileName empty.
 */
#include "zip/zip_entry.h"

#include "zip/zip_records.h"

namespace qor::zip {

bool TZipHeaderInfo::Encrypted() const { return (flags & records::kFlagEncrypted) != 0; }

void SplitStoredName(const std::string& name, TZipHeaderInfo& entry) {
    const size_t slash = name.rfind('\\');
    const size_t cut = slash == std::string::npos ? 0 : slash + 1;
    entry.directory = name.substr(0, cut);
    entry.fileName = name.substr(cut);
}

}  // namespace qor::zip
