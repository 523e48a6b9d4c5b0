#pragma once
// The move-to-front list of block expansion; it restarts at the identity
// for every block. Decoding needs only the list itself, moved in bulk.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace qor::bwt {

class TMTFDecoder {
public:
    void ResetList() {
        for (int v = 0; v < 256; ++v) FList[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
    }
    // The value at list position `index`, moved to the front.
    uint8_t Decode(uint8_t index) {
        const uint8_t v = FList[index];
        if (std::endian::native == std::endian::little && index < 8) {
            // Most indices are small: the first eight entries move as one
            // word, bytes 0 to index shifted up by one, the value in front.
            uint64_t w = 0;
            std::memcpy(&w, FList.data(), sizeof w);
            const uint64_t moved = ~uint64_t{0} >> (56 - 8 * index);
            w = (w & ~moved) | ((w << 8) & moved) | v;
            std::memcpy(FList.data(), &w, sizeof w);
            return v;
        }
        std::memmove(FList.data() + 1, FList.data(), index);
        FList[0] = v;
        return v;
    }

    std::array<uint8_t, 256> FList{};
};

// Move-to-front decoding of a block's values as the arithmetic decoder
// gives them: the bytes go to out[0 ..], the end marker's place at
// `sentinelPos` left out for it, and each byte c is counted in counts[c + 1].
class TMtfOutput {
public:
    TMtfOutput(TMTFDecoder& mtf, uint8_t* out, int64_t sentinelPos, uint32_t* counts)
        : FMtf(mtf), FOut(out), FSentinel(sentinelPos), FCounts(counts) {}
    // Value n of the block (from 0) is list position `index`.
    void Index(int64_t n, uint8_t index) {
        const uint8_t c = FMtf.Decode(index);
        FOut[n + (n >= FSentinel ? 1 : 0)] = c;
        ++FCounts[c + 1];
    }
    // Values n .. n + count - 1 are list position 0: the front byte again.
    void Zeros(int64_t n, int64_t count) {
        const uint8_t c = FMtf.FList[0];
        FCounts[c + 1] += static_cast<uint32_t>(count);
        if (n >= FSentinel) {
            std::memset(FOut + n + 1, c, static_cast<size_t>(count));
        } else if (n + count <= FSentinel) {
            std::memset(FOut + n, c, static_cast<size_t>(count));
        } else {
            std::memset(FOut + n, c, static_cast<size_t>(FSentinel - n));
            std::memset(FOut + FSentinel + 1, c, static_cast<size_t>(n + count - FSentinel));
        }
    }

private:
    TMTFDecoder& FMtf;
    uint8_t* FOut;
    int64_t FSentinel;
    uint32_t* FCounts;
};

}  // namespace qor::bwt
