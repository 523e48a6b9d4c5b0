#pragma once
// Method 8, deflated: raw Deflate between the input and output paths.
#include <memory>

namespace qor::zip {

class MemberStream;

// The inflater's state, kept across entries.
struct InflateState;
struct InflateStateDeleter {
    void operator()(InflateState* state) const;
};
using InflateStatePtr = std::unique_ptr<InflateState, InflateStateDeleter>;

void Inflate(MemberStream& stream, InflateStatePtr& state);

}  // namespace qor::zip
