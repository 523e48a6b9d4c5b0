/*
 * Titles the manager's messages with the application title. Reads member 0's name from the open
 * archive's central directory, raising a list error when none is open.
 */
#include "core/vesk_component.h"

#include "core/messages.h"
#include "qor/platform/exception.h"

namespace qor {

VeskPackComponent::VeskPackComponent() {
    resource_.Manager.Expander().MessageCaption = std::string(messages::kApplicationTitle);
}

std::string VeskPackComponent::FirstMemberName() {
    auto& manager = resource_.Manager;
    if (!manager.FArchiveFile) throw platform::EListError("List index out of bounds (0)");
    return manager.FArchiveFile->FCentralDir->Item(0).MemberName;
}

}  // namespace qor
