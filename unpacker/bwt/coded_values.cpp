/*
 * Builds the values the arithmetic coder codes for one block. It runs the same move-to-front list
 * the expander keeps over the column and folds indices of 0 into run digits.
 */
#include "bwt/coded_values.h"

#include "bwt/move_to_front.h"
#include "bwt/structured_model.h"

namespace qor::bwt {

namespace {

void AppendRun(uint32_t run, std::vector<uint16_t>& values) {
    // For example, run 5 gives digit 1 (rest 2), then digit 2 (rest 0): 1·1 + 2·2 = 5.
    while (run > 0) {
        if (run & 1) {
            values.push_back(kRunDigit1);
            run = (run - 1) / 2;
        } else {
            values.push_back(kRunDigit2);
            run = (run - 2) / 2;
        }
    }
}

}  // namespace

void MakeCodedValues(const uint8_t* column, int32_t length, std::vector<uint16_t>& values) {
    values.clear();
    TMTFDecoder list;  // the same list the expander keeps: a value's index is its position
    list.ResetList();
    uint32_t run = 0;
    for (int32_t k = 0; k < length; ++k) {
        uint8_t index = 0;
        while (list.FList[index] != column[k]) ++index;
        if (index == 0) {
            ++run;
            continue;
        }
        AppendRun(run, values);
        run = 0;
        list.Decode(index);
        values.push_back(static_cast<uint16_t>(index + 1));
    }
    // A run still open at the end of the column is written before the end marker.
    AppendRun(run, values);
    values.push_back(kEndOfBlock);
}

}  // namespace qor::bwt
