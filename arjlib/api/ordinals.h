#pragma once
// The fixed ordinals of the exported names. A form: ordinal + 300, W form:
// ordinal + 600, for the functions that have them.
#include <cstddef>

namespace kelt {

struct ExportOrdinal {
    const char* name;
    int ordinal;
    bool hasAW;  // also exported as nameA (ordinal + 300) and nameW (ordinal + 600)
};

constexpr int ORDINAL_A_OFFSET = 300;
constexpr int ORDINAL_W_OFFSET = 600;

// Every exported name of the library, with its plain ordinal.
extern const ExportOrdinal kExportOrdinals[];
extern const size_t kExportOrdinalCount;

// Ordinal of an exported name (plain, A or W form); 0 when unknown.
int OrdinalOf(const char* name);

}  // namespace kelt
