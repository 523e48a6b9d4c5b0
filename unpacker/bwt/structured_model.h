#pragma once
// The adaptive frequency models of the structured arithmetic coder, shared
// by the decoder and the encoder so that both adapt by the very same rules.
//
// Values 0 to 257: 0 and 1 are zero-run digits of weight 1 and 2, 2 to 256
// are move-to-front indices plus one, 257 ends a block. A value is coded as
// its group (head model) and, in groups 2 to 8, its place in the group.
// Cumulative frequencies are kept in descending order of symbol index and
// symbols stay sorted by falling frequency; the last symbol index belongs
// to no value and keeps frequency 1.
#include <array>
#include <cstdint>
#include <memory>

namespace qor::bwt {

constexpr int32_t kRunDigit1 = 0;
constexpr int32_t kRunDigit2 = 1;
constexpr int32_t kEndOfBlock = 257;
constexpr int32_t kGroupCount = 9;

struct TGroupInfo {
    int32_t first;
    int32_t last;
    int32_t maxFreq;
    int32_t increment;
};
// Groups 0 and 1 have no second-stage model.
constexpr std::array<TGroupInfo, kGroupCount> kGroups = {{
    {0, 0, 0, 0},
    {1, 1, 0, 0},
    {2, 3, 256, 1},
    {4, 7, 256, 1},
    {8, 15, 128, 1},
    {16, 31, 1024, 1},
    {32, 63, 2048, 1},
    {64, 127, 4096, 1},
    {128, 257, 8192, 1},
}};
constexpr int32_t kHeadMaxFreq = 4096;
constexpr int32_t kHeadIncrement = 32;

// The group of a value of 0 to 257.
constexpr int32_t GroupOf(int32_t value) {
    int32_t g = 0;
    while (g + 1 < kGroupCount && kGroups[static_cast<size_t>(g + 1)].first <= value) ++g;
    return g;
}

class TGroupAriModel {
public:
    static constexpr int32_t kEntries = 301;

    TGroupAriModel(int32_t lowValue, int32_t highValue, int32_t maxFreq, int32_t increment);
    void StartModel();
    void UpdateModel(int32_t index);
    int32_t IndexToChar(int32_t index) const { return FIndexToChar[static_cast<size_t>(index)]; }
    // The symbol index of a value offset (value - FLowValue).
    int32_t CharToIndex(int32_t offset) const { return FCharToIndex[static_cast<size_t>(offset)]; }

    int32_t FNumChars;
    int32_t FNumSymbols;
    int32_t FMaxFreq;
    int32_t FIncrement;
    std::array<int32_t, kEntries> FCharToIndex{};
    std::array<int32_t, kEntries> FIndexToChar{};
    int32_t FLowValue;
    int32_t FHighValue;
    std::array<int32_t, kEntries> FFreq{};
    std::array<int32_t, kEntries> FCumFreq{};
};

class THeadAriModel {
public:
    THeadAriModel();
    TGroupAriModel FHeadModel;
    // Entries 0 and 1 are empty.
    std::array<std::unique_ptr<TGroupAriModel>, kGroupCount> FGroupModels;
};

}  // namespace qor::bwt
