#pragma once
// ArchiveStream over a file of the library's file layer (the archive or its
// index as every command opens them). The context stays the caller's.
#include "engine/archive_stream.h"

namespace kelt {

struct FileContext;

class FileLayerStream final : public ArchiveStream {
public:
    explicit FileLayerStream(FileContext* file) : file_(file) {}
    int64_t Read(void* buffer, size_t size) override;
    bool Seek(int64_t offset, Whence whence) override;
    int64_t Tell() const override;
    int64_t Length() const override;
    FileContext* file() const { return file_; }

private:
    FileContext* file_;
};

}  // namespace kelt
