#pragma once
// Which engine unpacks an archive, chosen from the file name's extension
// alone. Rows are tested in order; the first equal extension wins.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

enum class EngineId {
    Unrar, ZipEngine, VeskPack, UnAceV2, Cab,
    Wr7zipwcx, Wrhawcx, Wrmawcx, Wrppmwcx,
    Morl32, Kelt32, Bga32,
    Wrjzwcx, Wrjbzlpwcx, Wrelkawcx, Wrsssrwcx, Wrxdcwcx,
    USqxCtrl, Unyz1, Tar32,
};

// How the dispatcher reports what a row's ExtractFirst did.
enum class EngineFamily {
    Outside,   // RAR, SQX, packer plug-ins (no owner window)
    Archiver,  // common archiver API libraries (the form's window as owner)
    Ace,       // as Outside, but an empty name ends the run silently
    Zip,       // the ZIP engine component: its errors are shown and end the run
    Vesk,      // the BWT archive component: likewise
    Cabinet,   // the CAB engine component: its errors leave the dispatcher
};

struct EngineRoute {
    std::vector<std::string_view> extensions;
    EngineId engine;
    EngineFamily family;
    std::string_view module;  // binding module or component name
};

const std::vector<EngineRoute>& RouteTable();

// The file name's part from its last dot on, dot included, lower-cased;
// empty when the file name has no dot. Folders in the path do not count.
std::string ArchiveExtension(std::string_view archivePath);

// The row for a path, or nothing when no row matches its extension.
std::optional<EngineRoute> FindRoute(std::string_view archivePath);

}  // namespace qor
