#pragma once
// The move-to-front list of block expansion; it restarts at the identity
// for every block.
#include <array>
#include <cstdint>

namespace qor::bwt {

class TMTFDecoder {
public:
    void ResetList() {
        for (int v = 0; v < 256; ++v) {
            FList[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
            FPosition[static_cast<size_t>(v)] = static_cast<uint8_t>(v);
        }
    }
    // The value at list position `index`, moved to the front.
    uint8_t Decode(uint8_t index) {
        const uint8_t v = FList[index];
        if (index != 0) {
            for (int j = index; j > 0; --j) {
                FList[static_cast<size_t>(j)] = FList[static_cast<size_t>(j - 1)];
                FPosition[FList[static_cast<size_t>(j)]] = static_cast<uint8_t>(j);
            }
            FList[0] = v;
            FPosition[v] = 0;
        }
        return v;
    }

    std::array<uint8_t, 256> FPosition{};
    std::array<uint8_t, 256> FList{};
};

}  // namespace qor::bwt
