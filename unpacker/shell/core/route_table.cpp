/*
 * Holds the extension-to-engine table and the lookup over it. ArchiveExtension cuts the
 * lower-cased extension from the file name, and FindRoute scans the rows in order, returning a
 * copy of the first row that lists it.
 */
#include "core/route_table.h"

namespace qor {

const std::vector<EngineRoute>& RouteTable() {
    using F = EngineFamily;
    using E = EngineId;
    // Built on the first call and kept for the program's life. Each extension appears in one row
    // only, so row order changes no result today; for example, '.tgz' goes only to tar32.
    static const std::vector<EngineRoute> table = {
        {{".rar"}, E::Unrar, F::Outside, "unrar"},
        {{".zip"}, E::ZipEngine, F::Zip, "ZipEngine"},
        {{".vesklib"}, E::VeskPack, F::Vesk, "VeskPack"},
        {{".ace"}, E::UnAceV2, F::Ace, "UnAceV2"},
        {{".cab"}, E::Cab, F::Cabinet, "Cab"},
        {{".7z"}, E::Wr7zipwcx, F::Outside, "wr7zipwcx"},
        {{".ha"}, E::Wrhawcx, F::Outside, "wrhawcx"},
        {{".uha", ".j", ".imp", ".bix"}, E::Wrmawcx, F::Outside, "wrmawcx"},
        {{".ppm"}, E::Wrppmwcx, F::Outside, "wrppmwcx"},
        {{".lzh"}, E::Morl32, F::Archiver, "morl32"},
        {{".arj"}, E::Kelt32, F::Archiver, "Kelt32"},
        {{".gza", ".bza"}, E::Bga32, F::Archiver, "bga32"},
        {{".jz"}, E::Wrjzwcx, F::Outside, "wrjzwcx"},
        {{".jbz"}, E::Wrjbzlpwcx, F::Outside, "wrjbzlpwcx"},
        {{".elka"}, E::Wrelkawcx, F::Outside, "wrelkawcx"},
        {{".sssr"}, E::Wrsssrwcx, F::Outside, "wrsssrwcx"},
        {{".xdc"}, E::Wrxdcwcx, F::Outside, "wrxdcwcx"},
        {{".sqx"}, E::USqxCtrl, F::Outside, "uSQX_Ctrl"},
        {{".yz1"}, E::Unyz1, F::Archiver, "unyz1"},
        {{".tar", ".gz", ".z", ".cpio", ".rpm", ".deb", ".taz", ".tgz", ".bz2"}, E::Tar32,
         F::Archiver, "tar32"},
    };
    return table;
}

std::string ArchiveExtension(std::string_view archivePath) {
    // Backslash, slash and colon all end the folder part. 'C:arc.RAR' gives the name 'arc.RAR',
    // and in 'd.old\file' the dot lies in a folder, so there is no extension.
    const std::size_t slash = archivePath.find_last_of("\\/:");
    const std::string_view name =
        slash == std::string_view::npos ? archivePath : archivePath.substr(slash + 1);
    // The last dot counts: 'a.tar.gz' gives '.gz', which routes to tar32, and 'file.' gives '.',
    // which no row holds.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    // Every extension of the table is ASCII: lower-casing the ASCII letters
    // is what decides a match.
    std::string extension(name.substr(dot));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::optional<EngineRoute> FindRoute(std::string_view archivePath) {
    const std::string extension = ArchiveExtension(archivePath);
    if (extension.empty()) return std::nullopt;
    for (const auto& row : RouteTable())
        for (auto candidate : row.extensions)
            if (candidate == extension) return row;
    return std::nullopt;
}

}  // namespace qor
