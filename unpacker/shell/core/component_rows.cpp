#include "core/component_rows.h"

#include "core/temp_dir.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"

namespace qor {
namespace {

// Deletes an existing target before an engine writes it (a link itself,
// never what it points at). The component engines do not clear a read-only
// attribute; a failure is ignored.
void DeleteTarget(const std::string& path) { platform::DeleteFile(path); }

// The first entry that is a file, extracted alone into the destination
// without its folders. Windows takes entry 0 whatever it is and selects it
// by its bare name as a pattern, so an archive that starts with a folder
// extracts nothing there, and a name holding pattern characters selects
// its look-alikes too.
std::string ExtractFirstZip(ZipComponent& zip, const std::string& archivePath, const std::string& dest) {
    zip.SetRecreateDirs(false);
    zip.SetOEMConvert(ZipComponent::OemConvert::oemFlexible);
    zip.SetZipName(archivePath);
    zip.SetDestDir(dest);
    zip.ReadDirectory();
    const int index = zip.FirstFileIndex();
    zip.EntryName(index);  // an archive without entries raises here
    const std::string name = zip.LandingName(index);
    if (name.empty()) return {};
    DeleteTarget(dest + name);
    return zip.ExtractEntry(index) == 1 ? name : std::string();
}

std::string ExtractFirstVesk(VeskComponent& vesk, const std::string& archivePath, const std::string& dest) {
    std::string work = TempDir();
    if (!work.empty() && work.back() == '\\') work.pop_back();
    vesk.SetWorkPath(work);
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
std::string ExtractFirstCab(CabComponent& cab, const std::string& archivePath, const std::string& dest) {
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

ExtractFirstFn ZipRow(ZipComponent& zip) {
    return [&zip](platform::HWND, const std::string& archive, const std::string& dest) {
        return ExtractFirstZip(zip, archive, dest);
    };
}

ExtractFirstFn VeskRow(VeskComponent& vesk) {
    return [&vesk](platform::HWND, const std::string& archive, const std::string& dest) {
        return ExtractFirstVesk(vesk, archive, dest);
    };
}

ExtractFirstFn CabRow(CabComponent& cab) {
    return [&cab](platform::HWND, const std::string& archive, const std::string& dest) {
        return ExtractFirstCab(cab, archive, dest);
    };
}

}  // namespace qor
