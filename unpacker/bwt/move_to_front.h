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

}  // namespace qor::bwt
