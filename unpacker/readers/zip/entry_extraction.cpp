// ExtractSelected's work: the destination folder, the working buffers and
// each selected entry from its local header to its file on disk.
#include <cstdint>
#include <optional>
#include <vector>

#include "qor/platform/byte_order.h"
#include "qor/platform/dostime.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"
#include "qor/platform/ui.h"
#include "qor/platform/win_errors.h"
#include "zip/data_claims.h"
#include "zip/dos_date.h"
#include "zip/member_decoder.h"
#include "zip/zip_engine.h"
#include "zip/zip_exceptions.h"
#include "zip/zip_records.h"

namespace qor::zip {
namespace {

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string FolderOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

class PartsInput final : public MemberInput {
public:
    explicit PartsInput(ArchiveParts& archive) : archive_(archive) {}
    size_t Read(uint8_t* buffer, size_t size) override { return archive_.Read(buffer, size); }

private:
    ArchiveParts& archive_;
};

// Writes to the output file and counts what it wrote: data that ends
// before the entry's stored size is told by the count, not by the CRC (a
// hostile CRC may be that of the short data).
class FileOutput final : public MemberOutput {
public:
    explicit FileOutput(platform::File& file) : file_(file) {}
    bool Write(const uint8_t* data, size_t size) override {
        if (file_.write(data, size) != static_cast<int64_t>(size)) return false;
        written_ += size;
        return true;
    }
    uint64_t written() const { return written_; }

private:
    platform::File& file_;
    uint64_t written_ = 0;
};

// The file's modification time as a local MS-DOS stamp (0 when unknown).
uint32_t FileDosStamp(const std::string& path) {
    const auto times = platform::GetFileTimes(path);
    platform::FileTime local = 0;
    uint16_t date = 0, time = 0;
    if (!times || !platform::FileTimeToLocalFileTime(times->write, local) ||
        !platform::FileTimeToDosDateTime(local, date, time))
        return 0;
    return (static_cast<uint32_t>(date) << 16) | time;
}

void StampFile(platform::File& file, uint32_t dos) {
    platform::FileTime local = 0, utc = 0;
    if (!platform::DosDateTimeToFileTime(static_cast<uint16_t>(dos >> 16), static_cast<uint16_t>(dos), local) ||
        !platform::LocalFileTimeToFileTime(local, utc))
        return;
    platform::FileTimes times;
    times.write = utc;
    file.setTimes(times);
}

}  // namespace

int TZipEngine::Extract(const std::function<bool(size_t)>& select) {
    if (!destDir_.empty()) platform::ForceDirectories(destDir_);
    ReadDirectory();
    WorkBuffers buffers;
    int count = 0;
    std::vector<bool> chosen(entries_.size());
    size_t last = 0;  // one past the last entry chosen
    for (size_t i = 0; i < entries_.size(); ++i)
        if ((chosen[i] = select(i))) last = i + 1;
    try {
        OpenArchive();
        // Every entry before the last one chosen claims its stretch of the
        // archive, chosen or not, so the outcome does not hang on the
        // selection.
        DataClaims claims;
        for (size_t i = 0; i < last; ++i) {
            const TZipHeaderInfo& entry = entries_[i];
            if (chosen[i]) ProcessMessages();
            const std::optional<uint64_t> names = ReadLocalHeader(entry);
            if (!names) {
                if (chosen[i]) throw EFatalUnzipError();
                continue;
            }
            const uint64_t begin = entry.localHeaderOffset;
            const uint64_t length = SaturatingAdd(records::local::kSize + *names, entry.compressedSize);
            const uint64_t end = SaturatingAdd(begin, length);
            const bool own = claims.Claim(entry.diskNumberStart, begin, end);
            if (!chosen[i]) continue;
            if (!own) {
                Report(entry, {}, EntryOutcome::SharedData);
                continue;
            }
            if (ExtractOne(entry, *names, buffers)) ++count;
        }
    } catch (...) {
        if (!KeepZipOpen) CloseArchive();
        throw;
    }
    if (!KeepZipOpen) CloseArchive();
    return count;
}

// Reads the entry's local header and leaves the archive just after its
// fixed part; the length of the name and extra field that follow, or none
// when the header cannot be read.
std::optional<uint64_t> TZipEngine::ReadLocalHeader(const TZipHeaderInfo& entry) {
    namespace l = records::local;
    uint8_t header[l::kSize];
    if (!archive_.Seek(entry.diskNumberStart, entry.localHeaderOffset) ||
        archive_.Read(header, sizeof header) != sizeof header)
        return std::nullopt;
    return static_cast<uint64_t>(platform::GetLE16(header + l::kNameLength)) +
           platform::GetLE16(header + l::kExtraLength);
}

// Creates the output file of `entry` at `path`. A new file is made in one
// call: the file system is asked about the folder, and the overwrite rule
// applied, only when that create fails. False (and the outcome reported)
// when there is no file to write.
bool TZipEngine::OpenOutput(const TZipHeaderInfo& entry, const std::string& path, uint32_t stamp,
                            platform::File& output) {
    const auto create = [&] {
        const auto disposition =
            OverwriteMode == TOverwriteMode::Always ? platform::File::CreateAlways : platform::File::CreateNew;
        if (output.open(path, platform::File::Write, disposition)) return true;
        const uint32_t error = platform::GetLastError();
        const std::string folder = FolderOf(path);
        if (folder.empty() || platform::DirectoryExists(folder)) {
            platform::SetLastError(error);
            return false;
        }
        platform::ForceDirectories(folder);
        return output.open(path, platform::File::Write, disposition);
    };
    if (!create() && platform::GetLastError() == platform::win::ERROR_FILE_EXISTS) {
        if (!ReplaceExisting(entry, path, stamp)) {
            Report(entry, path, EntryOutcome::Skipped);
            return false;
        }
        output.open(path, platform::File::Write, platform::File::CreateAlways);
    }
    if (!output.isOpen() && ReplaceReadOnly) {
        platform::SetFileAttributes(path, platform::GetFileAttributes(path) & ~platform::FILE_ATTRIBUTE_READONLY);
        output.open(path, platform::File::Write, platform::File::CreateAlways);
    }
    if (!output.isOpen()) {
        Report(entry, path, EntryOutcome::CannotCreate);
        return false;
    }
    return true;
}

// The overwrite rule for an existing file at `path`: true to replace it.
bool TZipEngine::ReplaceExisting(const TZipHeaderInfo& entry, const std::string& path, uint32_t stamp) const {
    switch (OverwriteMode) {
        case TOverwriteMode::Prompt: {
            platform::MessageBoxRequest request;
            request.text = "Replace existing file " + entry.fileName + "?";
            request.caption = "File Exists Alert";
            request.flags = platform::MB_YESNO;
            return platform::Ui().messageBox(request) == platform::IDYES;
        }
        case TOverwriteMode::ifNewer: return stamp > FileDosStamp(path);
        case TOverwriteMode::ifOlder: return stamp < FileDosStamp(path);
        case TOverwriteMode::Always: return true;
        case TOverwriteMode::Never: return false;
    }
    return false;
}

// The archive stands after the entry's fixed local header, followed by
// `namesLength` bytes of name and extra field.
bool TZipEngine::ExtractOne(const TZipHeaderInfo& entry, uint64_t namesLength, WorkBuffers& buffers) {
    if (!archive_.Skip(namesLength)) throw EFatalUnzipError();

    // The destination, never outside DestDir whatever the stored path holds.
    const auto destination = platform::JoinInsideDestination(destDir_, RecreateDirs ? entry.Path() : entry.fileName);
    if (!destination) {
        Report(entry, {}, EntryOutcome::UnsafeName);
        return false;
    }
    const std::string& path = *destination;
    if (entry.fileName.empty()) {
        platform::ForceDirectories(path.substr(0, path.size() - 1));
        Report(entry, path, EntryOutcome::Folder);
        return false;
    }
    // The password check on the encryption header.
    PkwareKeys keys;
    uint64_t compressed = entry.compressedSize;
    if (entry.Encrypted()) {
        uint8_t check[records::kEncryptionHeaderSize];
        if (Password.empty()) {
            Report(entry, path, EntryOutcome::NoPassword);
            return false;
        }
        if (archive_.Read(check, sizeof check) != sizeof check) throw EFatalUnzipError();
        keys.Reset(Password);
        const uint8_t expected = (entry.flags & records::kFlagDataDescriptor) ? static_cast<uint8_t>(entry.dosTime >> 8)
                                                                              : static_cast<uint8_t>(entry.crc32 >> 24);
        if (keys.DecryptHeader(check) != expected) {
            Report(entry, path, EntryOutcome::NoPassword);
            return false;
        }
        compressed = compressed > sizeof check ? compressed - sizeof check : 0;
    }

    const uint32_t stamp = SanitizeDosDateTime(entry.DosDateTime());
    // The output grows as data comes: a stored size is only a claim, and a
    // hostile one must not make a file of gigabytes.
    platform::File output;
    if (!OpenOutput(entry, path, stamp, output)) return false;

    uint32_t crc = 0;
    uint64_t written = 0;
    EntryOutcome failure = EntryOutcome::BadData;
    if (!IsSupportedMethod(entry.method)) {
        platform::MessageBoxRequest request;
        request.text = "Неизвестный метод сжатия";
        request.caption = "Zip Error";
        request.flags = platform::MB_OK;
        platform::Ui().messageBox(request);
        failure = EntryOutcome::UnknownMethod;
    } else {
        PartsInput input(archive_);
        FileOutput sink(output);
        MemberJob job;
        job.method = entry.method;
        job.flags = entry.flags;
        job.compressedSize = compressed;
        job.uncompressedSize = entry.uncompressedSize;
        job.encrypted = entry.Encrypted();
        job.keys = keys;
        job.input = &input;
        job.output = &sink;
        if (DoProcessMessages) job.processMessages = [this] { ProcessMessages(); };
        try {
            crc = DecodeMember(job, buffers);
            written = sink.written();
        } catch (const EZipCorruptData&) {
            // More data than the stored size, or damaged compressed data:
            // this entry fails, the others go on.
            output.close();
            platform::DeleteFile(path);
            Report(entry, path, EntryOutcome::BadData);
            return false;
        } catch (...) {
            // A file cut short (the archive ended, a write failed, Ctrl-C)
            // is not left behind.
            output.close();
            platform::DeleteFile(path);
            throw;
        }
    }
    if (crc != entry.crc32 || written != entry.uncompressedSize) {
        output.close();
        platform::DeleteFile(path);
        Report(entry, path, failure);
        return false;
    }
    StampFile(output, stamp);
    if (RetainAttributes) output.setAttributes(entry.externalAttributes);
    output.close();
    Report(entry, path, EntryOutcome::Extracted);
    return true;
}

}  // namespace qor::zip
