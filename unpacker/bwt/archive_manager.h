#pragma once
// The face of the .vesklib reader: opens an archive (or creates an empty
// one), extracts its first member into ExtractPath, closes it, and reports
// through a log, a status message and a progress percentage.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "bwt/archive_file.h"
#include "bwt/expander.h"
#include "qor/platform/exception.h"

namespace qor::bwt {

class TArchiveManager;
using TNotifyEvent = std::function<void(TArchiveManager& sender)>;
using TStrEvent = std::function<void(TArchiveManager& sender, const std::string& s)>;
using TProgressEvent = std::function<void(TArchiveManager& sender, int32_t percent)>;

class EUserCancel : public platform::Exception {
public:
    EUserCancel() : platform::Exception("Extract operation cancelled") {}
};
class EFileNotExtracted : public platform::Exception {
public:
    EFileNotExtracted() : platform::Exception("Destination file exists. File not extracted.") {}
};
// A stored name that names no file inside the destination ("..", dots).
class EUnsafeMemberName : public platform::Exception {
public:
    explicit EUnsafeMemberName(const std::string& name)
        : platform::Exception("Member name \"" + name + "\" leads outside the destination. File not extracted.") {}
};

class TArchiveManager {
public:
    TArchiveManager();
    virtual ~TArchiveManager();

    void Open(const std::string& fileName);
    void ExtractFirstFile();
    void Close();
    // Extracts the member of `header` into ExtractPath under its file name.
    // A member that fails (an exception, such as a damaged block or a full
    // disk, or a block whose CRC does not match) leaves no file behind; only
    // the exceptions reach the caller.
    void ExtractFile(const TCentralFileHeader& header);

    TExpander& Expander() { return FExpander; }

    // How many blocks of a member are expanded at once (1: one after
    // another); the result is the same either way.
    int ExpandThreads;

    TNotifyEvent OnCentralDirChange;
    std::unique_ptr<TArchiveFile> FArchiveFile;
    std::string FArchiveDir;
    std::string FArchiveName;
    std::string FArchivePath;
    std::string WorkPath = "c:\\";
    std::string ExtractPath;
    TProgressEvent FOnProgress;
    TStrEvent FOnMessage;
    TStrEvent OnAddLog;

protected:
    virtual void DoProgress(int32_t percent);
    virtual void DoMessage(const std::string& s);
    virtual void AddLog(const std::string& s);

private:
    void CheckOverwrite(const std::string& dest);

    TExpander FExpander;
};

}  // namespace qor::bwt
