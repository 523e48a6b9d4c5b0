#pragma once
// The engines the dispatcher can reach: every row is one ExtractFirst
// routine (an outside binding, or a component engine of the form driven
// through its row); a missing one fails only its own formats.
#include <functional>
#include <map>
#include <string>

#include "core/route_table.h"
#include "qor/platform/window.h"

namespace qor {

// Extracts the first member of `archive` into `dest` (ending in a
// backslash) and returns its name, or empty text on failure. Rows that take
// no owner window ignore it.
using ExtractFirstFn = std::function<std::string(platform::HWND owner, const std::string& archive,
                                                 const std::string& dest)>;

struct Engines {
    std::map<EngineId, ExtractFirstFn> rows;
};

// The program's engines: the five common-archiver bindings, bound now, the
// RAR, ACE, SQX and packer plug-in bindings, bound at their first use, and
// the rows of the ZIP, .vesklib and cabinet components.
Engines DefaultEngines();

}  // namespace qor
