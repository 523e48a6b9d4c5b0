#pragma once
// A cabinet opened for reading through the caller's callbacks, read in
// large pieces: the small reads and the seeks of a directory walk or of a
// folder's data blocks are served from the piece in memory, so the file is
// read front to back in few calls, as a plain copy would.
#include <cstdint>
#include <memory>

#include "fdi_context.h"

namespace qor::cabinet {

class BufferedInput {
public:
    // Takes `hf`, open for reading at offset 0; closes it on destruction.
    BufferedInput(Context& c, fdi::INT_PTR hf) : c_(c), hf_(hf) {}
    ~BufferedInput();
    BufferedInput(const BufferedInput&) = delete;
    BufferedInput& operator=(const BufferedInput&) = delete;

    // As the read callback: the bytes read (fewer at the end), or -1.
    unsigned Read(void* buffer, unsigned size);
    // As the seek callback (SEEK_SET, SEEK_CUR, SEEK_END): the new offset,
    // or -1. Only a seek from the end asks the file.
    int32_t Seek(int32_t distance, int whence);
    int32_t Tell() const { return static_cast<int32_t>(at_); }

    // Bytes read from the file in one call when the piece runs out.
    static constexpr uint32_t kPieceSize = 256 * 1024;

private:
    bool Fill();
    bool SeekFile(uint64_t offset);

    Context& c_;
    fdi::INT_PTR hf_;
    std::unique_ptr<uint8_t[]> piece_;
    uint64_t pieceAt_ = 0;    // file offset of piece_[0]
    uint32_t pieceSize_ = 0;  // bytes held
    uint64_t at_ = 0;         // the reader's offset
    uint64_t fileAt_ = 0;     // the file's own offset
};

}  // namespace qor::cabinet
