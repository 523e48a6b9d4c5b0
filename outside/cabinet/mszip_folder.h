#pragma once
// MSZIP folders of a single cabinet decoded through ISA-L's inflate: each
// data block is a raw Deflate stream whose preset dictionary is the
// folder's previous 32 KB of output. libmspack decodes MSZIP with its own
// inflate, at about half the speed; it keeps every other folder (LZX,
// Quantum, stored, and folders that span cabinets).
#include <isa-l/igzip_lib.h>

#include <memory>
#include <string>

#include "buffered_input.h"
#include "cab_directory.h"
#include "fdi_context.h"

namespace qor::cabinet {

class MszipFolder {
public:
    explicit MszipFolder(Context& c) : c_(c) {}
    ~MszipFolder();
    MszipFolder(const MszipFolder&) = delete;
    MszipFolder& operator=(const MszipFolder&) = delete;

    // Writes bytes [offset, offset + length) of the folder's output to `hf`
    // through the write callback. Files of one folder taken in order decode
    // the folder once; going back starts it again. False with `error` set.
    bool Extract(const std::string& cabinet, const FolderEntry& folder, uint8_t dataReserve, uint32_t offset,
                 uint32_t length, fdi::INT_PTR hf, fdi::FDIERROR& error);

private:
    bool Start(const std::string& cabinet, const FolderEntry& folder, uint8_t dataReserve, fdi::FDIERROR& error);
    bool NextBlock(fdi::FDIERROR& error);
    void KeepHistory();
    void CloseInput();

    Context& c_;
    std::unique_ptr<inflate_state> inflater_;
    std::unique_ptr<BufferedInput> input_;
    std::string cabinet_;
    uint32_t folderAt_ = 0;
    uint16_t blocksLeft_ = 0;
    uint8_t dataReserve_ = 0;
    uint32_t nextBlockAt_ = 0;
    uint64_t blockStart_ = 0;  // folder offset of the block in block_
    size_t blockSize_ = 0;
    size_t historySize_ = 0;
    std::unique_ptr<uint8_t[]> block_{new uint8_t[kMszipBlockMax]};
    std::unique_ptr<uint8_t[]> history_{new uint8_t[kMszipBlockMax]};
    std::unique_ptr<uint8_t[]> packed_{new uint8_t[65536 + 256]};
};

}  // namespace qor::cabinet
