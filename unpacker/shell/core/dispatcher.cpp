#include "core/dispatcher.h"

#include <exception>

#include "core/messages.h"
#include "core/temp_dir.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"
#include "qor/platform/ui.h"

namespace qor {
namespace {

// Deletes an existing target before an engine writes it (a link itself,
// never what it points at). The component engines do not clear a read-only
// attribute; a failure is ignored.
void DeleteTarget(const std::string& path) { platform::DeleteFile(path); }

void ConfigureZip(ZipComponent& zip, const std::string& archivePath, const std::string& dest) {
    zip.SetRecreateDirs(false);
    zip.SetOEMConvert(ZipComponent::OemConvert::oemFlexible);
    zip.SetZipName(archivePath);
    zip.SetDestDir(dest);
    zip.SetTempPath(TempDir());
}

// The first entry that is a file, extracted alone into the destination
// without its folders. Windows takes entry 0 whatever it is and selects it
// by its bare name as a pattern, so an archive that starts with a folder
// extracts nothing there, and a name holding pattern characters selects
// its look-alikes too.
std::string RunZip(ZipComponent& zip, const std::string& dest) {
    zip.ReadDirectory();
    const int index = zip.FirstFileIndex();
    zip.EntryName(index);  // an archive without entries raises here
    const std::string name = zip.LandingName(index);
    if (name.empty()) return {};
    DeleteTarget(dest + name);
    return zip.ExtractEntry(index) == 1 ? name : std::string();
}

void ConfigureVesk(VeskComponent& vesk) {
    std::string work = TempDir();
    if (!work.empty() && work.back() == '\\') work.pop_back();
    vesk.SetWorkPath(work);
}

std::string RunVesk(VeskComponent& vesk, const std::string& archivePath, const std::string& dest) {
    vesk.Open(archivePath);
    const std::string name = vesk.FirstMemberName();
    DeleteTarget(dest + name);
    vesk.SetExtractPath(dest);
    vesk.ExtractFirstFile();
    vesk.Close();
    return name;
}

// The first file lands in the destination without its stored folders, as
// the ZIP and ARJ rows land theirs; a name that climbs out of the
// destination is refused. The name that landed counts only when the
// extraction says the file was written whole.
std::string RunCab(CabComponent& cab, const std::string& archivePath, const std::string& dest) {
    cab.SetTempDirectory(TempDir());
    cab.ClearPathOptions();
    cab.SetBaseDirectory(dest);
    cab.OpenCabinet(archivePath);
    const auto landing = platform::JoinInsideDestination("", cab.ItemFileName(0));
    std::string name;
    if (landing && landing->back() != '\\') {
        name = landing->substr(landing->find_last_of('\\') + 1);
        DeleteTarget(dest + name);
        if (!cab.ExtractItem(0, dest + name)) name.clear();
    }
    cab.CloseCabinet();
    return name;
}

}  // namespace

std::string WithTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    if (!folder.empty() && folder.back() == '/') return folder.substr(0, folder.size() - 1) + '\\';
    return folder + '\\';
}

void ShowMessage(const std::string& text, unsigned icon) {
    platform::MessageBoxRequest box;
    box.text = text;
    box.caption = std::string(messages::kApplicationTitle);
    box.flags = platform::MB_OK | icon;
    platform::Ui().messageBox(box);
}

void UnpackArchive(Engines& engines, platform::HWND owner, const std::string& archivePath,
                   const std::string& destFolder, std::string& firstName) {
    firstName.clear();
    const std::string dest = WithTrailingBackslash(destFolder);
    const auto route = FindRoute(archivePath);

    if (!route) {
        ShowMessage(std::string(messages::kUnknownFormat));
    } else {
        // A destination given that does not exist yet is made, whichever
        // engine then writes there; one that cannot be made fails the row.
        platform::ForceDirectories(dest);
        switch (route->family) {
        case EngineFamily::Outside:
        case EngineFamily::Archiver:
        case EngineFamily::Ace: {
            const auto found = engines.outside.find(route->engine);
            if (found == engines.outside.end() || !found->second) break;  // not available
            firstName = found->second(owner, archivePath, dest);
            // The ACE binding reports its own failures.
            if (route->family == EngineFamily::Ace && firstName.empty()) return;
            break;
        }
        case EngineFamily::Zip:
        case EngineFamily::Vesk:
            if (route->family == EngineFamily::Zip ? !engines.zip : !engines.vesk) break;
            // The settings go in unguarded; the work itself is guarded.
            if (route->family == EngineFamily::Zip)
                ConfigureZip(*engines.zip, archivePath, dest);
            else
                ConfigureVesk(*engines.vesk);
            try {
                firstName = route->family == EngineFamily::Zip
                                ? RunZip(*engines.zip, dest)
                                : RunVesk(*engines.vesk, archivePath, dest);
            } catch (const std::exception& error) {
                firstName.clear();
                ShowMessage(messages::EngineError(error.what(), archivePath));
                return;
            }
            break;
        case EngineFamily::Cabinet:
            if (engines.cab) firstName = RunCab(*engines.cab, archivePath, dest);
            break;
        }
    }

    if (!firstName.empty() && platform::FileExists(dest + firstName)) {
        ShowMessage(messages::Success(firstName));
    } else {
        firstName.clear();
        ShowMessage(messages::Failure(archivePath));
    }
}

}  // namespace qor
