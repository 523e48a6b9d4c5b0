/*
 * Serves a cabinet's reads and seeks from one heap piece of up to kPieceSize bytes, calling the
 * caller's file callbacks only when the reader's offset leaves that piece. at_ is where the reader
 * believes it is and fileAt_ is where the underlying handle really is. SeekFile compares the two,
 * so a read that carries on where the last one stopped needs no seek call. Fill loads a piece
 * starting at at_, Read copies from it or bypasses it for large requests, and Seek only moves at_
 * unless it seeks from the end.
 */
#include "buffered_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace qor::cabinet {

BufferedInput::~BufferedInput() { c_.close(hf_); }

bool BufferedInput::SeekFile(uint64_t offset) {
    // After Fill, fileAt_ is at_ plus the bytes read, so the next Fill at the end of a piece skips
    // the seek call.
    if (offset == fileAt_) return true;
    // The seek callback takes a signed 32-bit offset, so any larger offset fails here rather than
    // being truncated.
    if (offset > INT32_MAX || c_.seek(hf_, static_cast<int32_t>(offset), SEEK_SET) == -1) return false;
    fileAt_ = offset;
    return true;
}

// Reads the piece that starts at the reader's offset; false on an error.
bool BufferedInput::Fill() {
    if (!piece_) {
        // The piece is allocated on the first fill; a failed allocation makes Fill false, and Read
        // then returns -1.
        piece_.reset(new (std::nothrow) uint8_t[kPieceSize]);
        if (!piece_) return false;
    }
    // Cleared before the seek and read so that a failure leaves no stale piece claiming bytes at
    // pieceAt_.
    pieceSize_ = 0;
    if (!SeekFile(at_)) return false;
    const unsigned got = c_.read(hf_, piece_.get(), kPieceSize);
    if (got == static_cast<unsigned>(-1)) return false;
    pieceAt_ = at_;
    pieceSize_ = got;
    // Near the end the read is short: with 100 bytes left, pieceSize_ is 100 and fileAt_ is at_ +
    // 100.
    fileAt_ = at_ + got;
    return true;
}

unsigned BufferedInput::Read(void* buffer, unsigned size) {
    auto* out = static_cast<uint8_t*>(buffer);
    unsigned done = 0;
    while (done < size) {
        // Served from memory while at_ lies in [pieceAt_, pieceAt_ + pieceSize_).
        if (at_ >= pieceAt_ && at_ < pieceAt_ + pieceSize_) {
            const auto from = static_cast<size_t>(at_ - pieceAt_);
            // With a piece at 0 of 262144 bytes, at_ 262000 and 500 bytes wanted, 144 are taken
            // and the loop refills for the rest.
            const unsigned take = static_cast<unsigned>(std::min<uint64_t>(size - done, pieceSize_ - from));
            std::memcpy(out + done, piece_.get() + from, take);
            done += take;
            at_ += take;
            continue;
        }
        // The piece is left as it is, so a later seek back into it is still served from memory.
        if (size - done >= kPieceSize) {
            // A request as large as a piece goes straight to the caller.
            if (!SeekFile(at_)) return static_cast<unsigned>(-1);
            const unsigned got = c_.read(hf_, out + done, size - done);
            if (got == static_cast<unsigned>(-1)) return got;
            done += got;
            at_ += got;
            fileAt_ = at_;
            // Stops after the one direct read even when it is short; the short count is what the
            // caller gets.
            break;
        }
        if (!Fill()) return static_cast<unsigned>(-1);
        // A fill that reads nothing means at_ is at the end of the file; the bytes copied so far
        // are returned.
        if (pieceSize_ == 0) break;  // the end of the file
    }
    return done;
}

int32_t BufferedInput::Seek(int32_t distance, int whence) {
    int64_t to = 0;
    if (whence == SEEK_END) {
        // The file is asked for its end, which leaves its handle at that offset, so fileAt_
        // records it.
        const int32_t end = c_.seek(hf_, distance, SEEK_END);
        if (end == -1) return -1;
        fileAt_ = static_cast<uint64_t>(end);
        to = end;
    } else {
        // Any whence other than SEEK_END or SEEK_CUR is taken as counting from 0.
        to = (whence == SEEK_CUR ? static_cast<int64_t>(at_) : 0) + distance;
    }
    // An offset that is negative or past INT32_MAX returns -1 and leaves at_ unchanged.
    if (to < 0 || to > INT32_MAX) return -1;
    at_ = static_cast<uint64_t>(to);
    return static_cast<int32_t>(to);
}

}  // namespace qor::cabinet
