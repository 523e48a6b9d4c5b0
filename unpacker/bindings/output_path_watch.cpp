/*
 * Sets a static callback on a binding for the life of a watch and records the first extraction's
 * output path. The callback has no context, so the active watch sits in a file-level pointer. A
 * second watch built meanwhile stays inactive and is never called. The destructor clears the
 * callback only when its own constructor set it.
 */
#include "bindings/output_path_watch.h"

#include <cstdint>
#include <utility>

#include "bindings/member_record.h"
#include "qor/platform/byte_order.h"

namespace qor::bindings {
namespace {

OutputPathWatch* current = nullptr;

}  // namespace

OutputPathWatch::OutputPathWatch(ArchiverBinding& binding, FirstPathHandler onFirstPath)
    : binding_(binding), onFirstPath_(std::move(onFirstPath)) {
    if (current) return;
    current = this;
    active_ = binding_.SetEnumMembersProc(&OutputPathWatch::OnMember);
    // When the library offers no callback, the slot is given back so a later watch may try again.
    if (!active_) current = nullptr;
}

OutputPathWatch::~OutputPathWatch() {
    if (!active_) return;
    binding_.ClearEnumMembersProc();
    current = nullptr;
}

int OutputPathWatch::OnMember(void* record) {
    if (!current || !record) return 1;
    const auto* bytes = static_cast<const uint8_t*>(record);
    const uint32_t operation = platform::GetLE32(bytes + MemberInfoLayout::kOperationOffset);
    if (operation != MemberInfoLayout::kOperationExtract || !current->firstOutputPath_.empty()) return 1;
    const auto* path = reinterpret_cast<const char*>(bytes + MemberInfoLayout::kDestinationOffset);
    std::size_t length = 0;
    while (length < MemberInfoLayout::kDestinationSize && path[length] != 0) ++length;
    current->firstOutputPath_.assign(path, length);
    if (current->onFirstPath_) current->onFirstPath_(current->firstOutputPath_);
    return 1;
}

}  // namespace qor::bindings
