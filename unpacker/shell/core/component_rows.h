#pragma once
// The rows of the three component engines the main form owns (ZIP, BWT
// archive, cabinet) in the one ExtractFirst shape that every row has: each
// configures its component for the run and extracts the first file.
#include "core/components.h"
#include "core/engines.h"

namespace qor {

ExtractFirstFn ZipRow(ZipComponent& zip);
ExtractFirstFn VeskRow(VeskComponent& vesk);
ExtractFirstFn CabRow(CabComponent& cab);

}  // namespace qor
