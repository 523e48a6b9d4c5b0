#pragma once
// What the dispatcher needs of the three component engines that the main
// form owns (ZIP, BWT archive, cabinet). The engines implement these when
// they arrive; until then their rows find no component and fail.
#include <string>

namespace qor {

class ZipComponent {
public:
    enum class OemConvert { oemNever, oemAlways, oemFlexible };
    virtual ~ZipComponent() = default;
    virtual void SetRecreateDirs(bool value) = 0;
    virtual void SetOEMConvert(OemConvert value) = 0;
    virtual void SetZipName(const std::string& value) = 0;
    virtual void SetDestDir(const std::string& value) = 0;
    virtual void ReadDirectory() = 0;
    virtual std::string EntryName(int index) = 0;  // raises when there is no such entry
    // The first entry that is a file (0 when none is).
    virtual int FirstFileIndex() = 0;
    // The name under which the entry lands in the destination, or empty text
    // for a folder or a stored name that would lead outside it.
    virtual std::string LandingName(int index) = 0;
    // Extracts that entry alone; the number of files extracted.
    virtual int ExtractEntry(int index) = 0;
};

class VeskComponent {
public:
    virtual ~VeskComponent() = default;
    virtual void SetWorkPath(const std::string& value) = 0;
    virtual void Open(const std::string& archivePath) = 0;
    // MemberName of the first record of the open archive's central directory.
    virtual std::string FirstMemberName() = 0;
    virtual void SetExtractPath(const std::string& value) = 0;
    virtual void ExtractFirstFile() = 0;
    virtual void Close() = 0;
};

class CabComponent {
public:
    virtual ~CabComponent() = default;
    virtual void SetTempDirectory(const std::string& value) = 0;
    // ExtractOptions without eoCreateDirs and eoRestorePath.
    virtual void ClearPathOptions() = 0;
    virtual void SetBaseDirectory(const std::string& value) = 0;
    virtual void OpenCabinet(const std::string& archivePath) = 0;
    virtual std::string ItemFileName(int index) = 0;
    // True when the file was written whole; a failure leaves no partial file.
    virtual bool ExtractItem(int index, const std::string& path) = 0;
    virtual void CloseCabinet() = 0;
};

}  // namespace qor
