/*
 * Derives the index file name from the archive name and writes the index through the file layer.
 * While the file is open, a registered fatal-error clean-up abandons it; closing or destroying the
 * writer decides whether the file remains.
 */
#include "engine/header_index.h"

#include "frame/fatal.h"
#include "services/file_layer.h"

namespace kelt {

std::string IndexFileName(std::string_view archivePath) {
    // A ':' also ends the folder part, so a dot in a folder name or drive is never taken for the
    // extension.
    size_t nameStart = archivePath.find_last_of("\\/:");
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    size_t dot = archivePath.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart) return {};
    std::string index(archivePath);
    // "a.arj" gives "a.%rj", "a.%rj" gives "a.&rj", and "a." gives "a%".
    if (dot + 1 == index.size()) {
        index[dot] = '%';
    } else {
        char& first = index[dot + 1];
        first = first == '%' ? '&' : '%';
    }
    return index;
}

FileIndexWriter::FileIndexWriter(std::string path) : path_(std::move(path)) {
    FileContext* f = FileOpen(path_, "w");
    if (!IsValidFile(f)) return;
    file_ = f;
    // The clean-up is registered only when the file could be created.
    cleanupId_ = RegisterFatalCleanup(CleanupStage::IndexFile, "header index", [this] { Abandon(); });
}

FileIndexWriter::~FileIndexWriter() {
    // A writer destroyed without Close deletes its unfinished index.
    if (file_) Abandon();
    if (cleanupId_ >= 0) UnregisterFatalCleanup(cleanupId_);
}

bool FileIndexWriter::Write(const void* data, size_t size) {
    if (!file_) return false;
    size_t written = 0;
    return FileWrite(file_, data, size, &written) && written == size;
}

void FileIndexWriter::Abandon() {
    if (!file_) return;
    FileClose(file_);
    file_ = nullptr;
    FileDelete(path_);
}

void FileIndexWriter::Close() {
    if (!file_) return;
    bool ok = FileClose(file_) == 0;
    file_ = nullptr;
    // A close that fails deletes the file, so no partly written index remains.
    if (!ok) FileDelete(path_);
}

}  // namespace kelt
