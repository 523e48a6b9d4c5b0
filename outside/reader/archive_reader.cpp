#include "reader/archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "qor/platform/crc32.h"
#include "qor/platform/fs.h"
#include "reader/rar_member_crc.h"

namespace qor::outside {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

EntryKind KindOf(archive_entry* entry) {
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG: return archive_entry_hardlink(entry) ? EntryKind::Other : EntryKind::File;
    case AE_IFDIR: return EntryKind::Folder;
    case 0: {
        // Formats that keep no file type (some ar and RAR entries): a name
        // ending in a separator is a folder.
        const char* name = archive_entry_pathname(entry);
        const std::string_view n = name ? name : "";
        return !n.empty() && (n.back() == '/' || n.back() == '\\') ? EntryKind::Folder : EntryKind::File;
    }
    default: return EntryKind::Other;
    }
}

}  // namespace

std::string RawMemberName(std::string_view archivePath) {
    const size_t slash = archivePath.find_last_of("\\/");
    std::string_view name = slash == std::string_view::npos ? archivePath : archivePath.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return name.empty() ? std::string("data") : std::string(name);
}

ArchiveReader::ArchiveReader() = default;
ArchiveReader::~ArchiveReader() { Close(); }

bool ArchiveReader::Prepare() {
    Close();
    archive_ = archive_read_new();
    if (!archive_) return false;
    archive_read_support_filter_all(archive_);
    // The archive formats, one by one: the text formats of file listings
    // and web captures would claim a lone compressed text file whose lines
    // look like theirs, and report names that no archive holds.
    archive_read_support_format_7zip(archive_);
    archive_read_support_format_ar(archive_);
    archive_read_support_format_cab(archive_);
    archive_read_support_format_cpio(archive_);
    archive_read_support_format_empty(archive_);
    archive_read_support_format_iso9660(archive_);
    archive_read_support_format_lha(archive_);
    archive_read_support_format_rar(archive_);
    archive_read_support_format_rar5(archive_);
    archive_read_support_format_tar(archive_);
    archive_read_support_format_xar(archive_);
    archive_read_support_format_zip(archive_);
    // A lone compressed file (.gz, .bz2, .Z) is one member of its own.
    archive_read_support_format_raw(archive_);
    return true;
}

bool ArchiveReader::Open(const std::string& path) {
    if (!Prepare()) return false;
    rawName_ = RawMemberName(path);
    source_ = {path, nullptr, 0};
    if (archive_read_open_filename(archive_, platform::NativePath(path).c_str(), kBlockSize) != ARCHIVE_OK) {
        Close();
        return false;
    }
    return true;
}

bool ArchiveReader::OpenMemory(const void* data, size_t size) {
    if (!Prepare()) return false;
    rawName_ = "data";
    source_ = {{}, data, size};
    if (archive_read_open_memory(archive_, data, size) != ARCHIVE_OK) {
        Close();
        return false;
    }
    return true;
}

void ArchiveReader::Close() {
    if (archive_) archive_read_free(archive_);
    archive_ = nullptr;
    failed_ = false;
    index_ = -1;
    streamIntact_ = -1;
}

bool ArchiveReader::StreamIntact() {
    if (!archive_) return false;
    if (streamIntact_ < 0) streamIntact_ = CompressedStreamIntact(archive_, source_) ? 1 : 0;
    return streamIntact_ == 1;
}

bool ArchiveReader::Next(EntryInfo& info) {
    if (!archive_ || failed_) return false;
    archive_entry* entry = nullptr;
    const int r = archive_read_next_header(archive_, &entry);
    if (r == ARCHIVE_EOF) return false;
    if (r < ARCHIVE_WARN || !entry) {
        failed_ = true;
        return false;
    }
    ++index_;
    const char* name = archive_entry_pathname(entry);
    info.name = name ? name : "";
    if (archive_format(archive_) == ARCHIVE_FORMAT_RAW) {
        // Any file reads as raw data: only a compressed one is a member of
        // its own, named after the archive without the compression's
        // extension.
        if (archive_filter_code(archive_, 0) == ARCHIVE_FILTER_NONE) {
            failed_ = true;
            return false;
        }
        info.name = rawName_;
    }
    info.kind = KindOf(entry);
    info.sizeKnown = archive_entry_size_is_set(entry) != 0;
    info.size = info.sizeKnown && archive_entry_size(entry) > 0 ? uint64_t(archive_entry_size(entry)) : 0;
    info.modified = archive_entry_mtime_is_set(entry) ? archive_entry_mtime(entry) : 0;
    info.mode = uint32_t(archive_entry_perm(entry));
    info.encrypted = archive_entry_is_encrypted(entry) != 0;
    // libarchive checks the CRC-32 of compressed RAR 4 members only.
    expectedCrc_.reset();
    if (archive_format(archive_) == ARCHIVE_FORMAT_RAR && info.kind == EntryKind::File &&
        archive_filter_count(archive_) == 1)
        expectedCrc_ = RarMemberCrc(source_, uint64_t(archive_read_header_position(archive_)));
    return true;
}

bool ArchiveReader::ReadDataWith(void* sink, bool (*put)(void*, const void*, size_t)) {
    if (!archive_ || failed_) return false;
    static const char zeros[4096] = {};
    uint64_t written = 0;
    uint32_t crc = 0;
    const auto out = [&](const void* p, size_t n) {
        if (expectedCrc_) crc = platform::Crc32(crc, p, n);
        return put(sink, p, n);
    };
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int r = archive_read_data_block(archive_, &block, &size, &offset);
        if (r == ARCHIVE_EOF) return !expectedCrc_ || crc == *expectedCrc_;
        if (r != ARCHIVE_OK) {
            // The rest of the archive cannot be trusted after a data fault.
            if (r < ARCHIVE_WARN) failed_ = true;
            return false;
        }
        // A hole of a sparse member comes out as the zeros it stands for.
        if (offset < 0 || uint64_t(offset) < written) return false;
        while (written < uint64_t(offset)) {
            const size_t n = size_t(std::min<uint64_t>(sizeof zeros, uint64_t(offset) - written));
            if (!out(zeros, n)) return false;
            written += n;
        }
        if (size != 0 && !out(block, size)) return false;
        written += size;
    }
}

}  // namespace qor::outside
