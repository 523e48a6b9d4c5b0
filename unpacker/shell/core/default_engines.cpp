#include "bindings/Kelt32.h"
#include "bindings/bga32.h"
#include "bindings/morl32.h"
#include "bindings/tar32.h"
#include "bindings/unyz1.h"
#include "core/engines.h"

namespace qor {

Engines DefaultEngines() {
    namespace b = bindings;
    Engines engines;
    // The common-archiver libraries are loaded when the program starts and
    // stay loaded until it ends.
    b::morl32::Binding();
    b::Kelt32::Binding();
    b::unyz1::Binding();
    b::bga32::Binding();
    b::tar32::Binding();
    engines.outside[EngineId::Morl32] = b::morl32::ExtractFirst;
    engines.outside[EngineId::Kelt32] = b::Kelt32::ExtractFirst;
    engines.outside[EngineId::Unyz1] = b::unyz1::ExtractFirst;
    engines.outside[EngineId::Bga32] = b::bga32::ExtractFirst;
    engines.outside[EngineId::Tar32] = b::tar32::ExtractFirst;
    return engines;
}

}  // namespace qor
