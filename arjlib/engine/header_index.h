#pragma once
// The header index file kept beside an archive: "ISFX" when the archive has
// a prefix, then a copy of every header (id 0xFA60, size, basic header, CRC,
// a 16-bit 0, and for members the 64-bit position of their data), then the
// end (0xFA60 and a 16-bit 0). Reading it lets a later command walk the
// headers without scanning the archive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelt {

struct FileContext;

// Name of the index of `archivePath`: the first character of the archive
// name's extension becomes '%' ('&' when it already is '%'); a name ending in
// a dot gets '%' for that dot. "" for a name without an extension (no index
// then, so the index can never take the archive's own name).
std::string IndexFileName(std::string_view archivePath);

// Where the reader writes header copies.
class IndexWriter {
public:
    virtual ~IndexWriter() = default;
    // False when not every byte was written (the reader then abandons it).
    virtual bool Write(const void* data, size_t size) = 0;
    // Closes and deletes the index.
    virtual void Abandon() = 0;
    // Closes the completed index.
    virtual void Close() = 0;
};

// An IndexWriter on a file of the library's file layer. While it is open a
// fatal error closes and deletes the file.
class FileIndexWriter final : public IndexWriter {
public:
    // Creates `path`; IsOpen() tells whether that worked.
    explicit FileIndexWriter(std::string path);
    ~FileIndexWriter() override;
    bool IsOpen() const { return file_ != nullptr; }
    bool Write(const void* data, size_t size) override;
    void Abandon() override;
    void Close() override;

private:
    std::string path_;
    FileContext* file_ = nullptr;
    int cleanupId_ = -1;
};

}  // namespace kelt
