#include "bindings/Kelt32.h"
#include "bindings/UnAceV2.h"
#include "bindings/common_archivers.h"
#include "bindings/unrar.h"
#include "bindings/uSQX_Ctrl.h"
#include "bindings/wcx_modules.h"
#include "core/cab_engine.h"
#include "core/component_rows.h"
#include "core/engines.h"
#include "core/temp_dir.h"
#include "core/vesk_component.h"
#include "core/zip_component.h"

namespace qor {

Engines DefaultEngines() {
    namespace b = bindings;
    Engines engines;
    // The common-archiver libraries are loaded when the program starts and
    // stay loaded until it ends.
    b::Binding(b::CommonArchiver::morl32);
    b::Kelt32::Binding();
    b::Binding(b::CommonArchiver::unyz1);
    b::Binding(b::CommonArchiver::bga32);
    b::Binding(b::CommonArchiver::tar32);
    engines.rows[EngineId::Kelt32] = b::Kelt32::ExtractFirst;
    const std::pair<EngineId, b::CommonArchiver> common[] = {
        {EngineId::Morl32, b::CommonArchiver::morl32},
        {EngineId::Unyz1, b::CommonArchiver::unyz1},
        {EngineId::Bga32, b::CommonArchiver::bga32},
        {EngineId::Tar32, b::CommonArchiver::tar32},
    };
    for (const auto& [row, which] : common) {
        engines.rows[row] = [which](platform::HWND owner, const std::string& archive, const std::string& dest) {
            return b::ExtractFirst(which, owner, archive, dest);
        };
    }

    // The RAR, ACE and plug-in libraries are loaded at their first use, so
    // a missing one fails only its own formats; the SQX library is loaded
    // for each archive.
    engines.rows[EngineId::Unrar] = [](platform::HWND, const std::string& archive,
                                          const std::string& dest) {
        return b::unrar::ExtractFirst(archive, dest);
    };
    engines.rows[EngineId::UnAceV2] = [](platform::HWND, const std::string& archive,
                                            const std::string& dest) {
        return b::UnAceV2::ExtractFirst(archive, dest, TempDir());
    };
    engines.rows[EngineId::USqxCtrl] = [](platform::HWND, const std::string& archive,
                                             const std::string& dest) {
        return b::uSQX_Ctrl::ExtractFirst(archive, dest, TempDir());
    };
    for (const auto& route : RouteTable()) {
        b::WcxPlugin* plugin = b::PluginModule(route.module);
        if (!plugin) continue;
        engines.rows[route.engine] = [plugin](platform::HWND, const std::string& archive,
                                                 const std::string& dest) {
            return plugin->ExtractFirst(archive, dest);
        };
    }

    // The form's components live as long as the program.
    static ZipEngineComponent zip;
    engines.rows[EngineId::ZipEngine] = ZipRow(zip);
    static VeskPackComponent veskPack;
    engines.rows[EngineId::VeskPack] = VeskRow(veskPack);
    static CabEngine cab;
    engines.rows[EngineId::Cab] = CabRow(cab);
    return engines;
}

}  // namespace qor
