#pragma once
// The output window of methods 1 to 4 (kDecodeWindowSize bytes): filled by
// literals and matches, passed on to the output stage whenever it is full
// and once more, in part, at the member's end. Matches are copied here and
// only here.
#include <cstdint>

#include "engine/decode_member.h"
#include "engine/text_output.h"

namespace kelt {

// Bytes after the window that a match copy may write (and puts back).
constexpr uint32_t kWindowSlack = 8;

// Bytes the window may fill before it is passed on: a whole window, or what
// is left of the member.
inline int WindowLimit(uint64_t total, uint64_t flushed, int window) {
    return total - flushed < uint64_t(window) ? int(total - flushed) : window;
}

// Passes a full window on to the output stage and starts the next one.
inline void PassWindowOn(uint8_t* win, int window, int& r, OutputStage& stage, ProgressPacer& pacer,
                         uint64_t& flushed) {
    stage.Put(win, size_t(window));
    flushed += uint64_t(window);
    r = 0;
    pacer.Check(flushed);
}

// Copies a match of `len` bytes from `src` = `dst` - `distance` forward,
// byte by byte in effect (an overlapping source repeats itself). Where the
// source is at least eight bytes behind, whole words are copied; the last
// word may write up to 7 bytes past the match (the window has kWindowSlack
// bytes after its end). Those bytes are rewritten before the window is
// passed on, but until then they may be the source of a later match that
// reaches (almost) a whole window back: for a decoder whose matches reach
// that far (`kFarthest`, its largest distance) they are put back.
template <uint32_t kFarthest>
inline void CopyMatch(uint8_t* dst, const uint8_t* src, uint32_t distance, uint32_t len) {
    constexpr bool kPutBack = kFarthest > kDecodeWindowSize - kWindowSlack;
    if (distance >= 8) {
        uint64_t after = 0;
        if (kPutBack) __builtin_memcpy(&after, dst + len, 8);
        for (size_t k = 0; k < len; k += 8) __builtin_memcpy(dst + k, src + k, 8);
        if (kPutBack) __builtin_memcpy(dst + len, &after, 8);
        return;
    }
    for (size_t k = 0; k < len; ++k) dst[k] = src[k];
}

// Copies a match of `len` bytes from window position `from` to `to` one byte
// at a time, for matches that wrap around the window's end; every window
// filled on the way is passed on to the output stage.
inline void CopyAcrossWindowEnd(uint8_t* win, int window, int& to, int from, uint32_t len,
                                OutputStage& stage, ProgressPacer& pacer, uint64_t& flushed) {
    while (len--) {
        win[to] = win[from];
        if (++from == window) from = 0;
        if (++to == window) PassWindowOn(win, window, to, stage, pacer, flushed);
    }
}

// Adds a match of `len` bytes whose source starts at window position `from`
// at position `r`, cut to what is left of the member's `total` bytes (never
// more than the original size is produced). Returns the new limit of `r`
// (see WindowLimit). `kFarthest`: see CopyMatch.
template <uint32_t kFarthest>
inline int AddMatch(uint8_t* win, int window, int& r, int from, uint32_t len, uint64_t total, uint64_t& flushed,
                    int limit, OutputStage& stage, ProgressPacer& pacer) {
    const uint64_t left = total - flushed - uint64_t(r);
    if (len > left) len = uint32_t(left);
    if (from < r && r + int(len) <= window) {
        CopyMatch<kFarthest>(win + r, win + from, uint32_t(r - from), len);
        r += int(len);
        return limit;
    }
    CopyAcrossWindowEnd(win, window, r, from, len, stage, pacer, flushed);
    return WindowLimit(total, flushed, window);
}

}  // namespace kelt
