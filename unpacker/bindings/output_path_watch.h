#pragma once
// Where a library of the family writes the member it extracts. While a
// watch lives, the library's member-enumeration callback is set; the library
// asks it before it writes each member, with the output path in the record,
// and the watch keeps the first output path of an extraction.
#include <cstddef>
#include <functional>
#include <string>

#include "Kelt32J.h"

#include "bindings/archiver_binding.h"

namespace qor::bindings {

// The enumeration record of the narrow callback (the public header's
// KeltMemberInfo): the places of the two fields read here.
struct MemberInfoLayout {
    static constexpr std::size_t kSize = sizeof(KeltMemberInfo);
    static constexpr std::size_t kOperationOffset = offsetof(KeltMemberInfo, uCommand);  // 32-bit
    static constexpr std::size_t kDestinationOffset = offsetof(KeltMemberInfo, szAddFileName);  // NUL-terminated
    static constexpr std::size_t kDestinationSize = sizeof(KeltMemberInfo::szAddFileName);
    static constexpr uint32_t kOperationExtract = KELT_ENUM_OP_EXTRACT;
};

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
