/*
 * Wraps one bwt::TResource and forwards every VeskComponent call to its Manager: the setters
 * assign Manager fields, and the rest call Manager methods of the same name.
 */
#pragma once
// The form's .vesklib component (VeskPack): the dispatcher's view of the
// archive manager.
#include "bwt/resource_component.h"
#include "core/components.h"

namespace qor {

class VeskPackComponent final : public VeskComponent {
public:
    VeskPackComponent();
    void SetWorkPath(const std::string& value) override { resource_.Manager.WorkPath = value; }
    void Open(const std::string& archivePath) override { resource_.Manager.Open(archivePath); }
    std::string FirstMemberName() override;
    void SetExtractPath(const std::string& value) override { resource_.Manager.ExtractPath = value; }
    void ExtractFirstFile() override { resource_.Manager.ExtractFirstFile(); }
    void Close() override { resource_.Manager.Close(); }

    // Reaches the wrapped resource directly, outside the VeskComponent interface the dispatcher
    // uses.
    bwt::TResource& resource() { return resource_; }

private:
    bwt::TResource resource_;
};

}  // namespace qor
