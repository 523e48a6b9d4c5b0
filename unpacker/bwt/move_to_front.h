#pragma once
// The move-to-front list of block expansion; it restarts at the identity
// for every block. Decoding needs only the list itself, moved in bulk.
#include <array>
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
        std::memmove(FList.data() + 1, FList.data(), index);
        FList[0] = v;
        return v;
    }

    std::array<uint8_t, 256> FList{};
};

}  // namespace qor::bwt
