#pragma once
// Where a library of the family writes the member it extracts. While a
// watch lives, the library's member-enumeration callback is set; the library
// asks it before it writes each member, with the output path in the record,
// and the watch keeps the first output path of an extraction.
#include <cstddef>
#include <functional>
#include <string>

#include "bindings/archiver_binding.h"

namespace qor::bindings {

// The enumeration record of the narrow callback (1086 bytes): the places of
// the two fields read here.
struct MemberInfoLayout {
    static constexpr std::size_t kSize = 1086;
    static constexpr std::size_t kOperationOffset = 4;      // 32-bit
    static constexpr std::size_t kDestinationOffset = 570;  // NUL-terminated
    static constexpr std::size_t kDestinationSize = 516;
    static constexpr uint32_t kOperationExtract = 5;
};
static_assert(MemberInfoLayout::kDestinationOffset + MemberInfoLayout::kDestinationSize ==
              MemberInfoLayout::kSize);

class OutputPathWatch {
public:
    // Told the first output path before the library looks at that file.
    using FirstPathHandler = std::function<void(const std::string& outputPath)>;
    // One watch at a time: the callback carries no context of its own.
    OutputPathWatch(ArchiverBinding& binding, FirstPathHandler onFirstPath);
    ~OutputPathWatch();
    OutputPathWatch(const OutputPathWatch&) = delete;
    OutputPathWatch& operator=(const OutputPathWatch&) = delete;

    // False when the library offers no enumeration callback.
    bool active() const { return active_; }
    // The output path of the first member extracted, as the library wrote
    // it (separators '\'); empty when nothing was extracted.
    const std::string& firstOutputPath() const { return firstOutputPath_; }

private:
    static int OnMember(void* record);

    ArchiverBinding& binding_;
    FirstPathHandler onFirstPath_;
    bool active_ = false;
    std::string firstOutputPath_;
};

}  // namespace qor::bindings
