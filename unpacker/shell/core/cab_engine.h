/*
 * Puts the cabinet kit behind CabComponent, passing each call to the public kit member.
 * ClearPathOptions clears only the eoCreateDirs and eoRestorePath bits and leaves the other
 * ExtractOptions bits as they were. ItemFileName returns the item's FileName field.
 */
#pragma once
// The form's Cab component as the dispatcher sees it.
#include "cab/cab_kit.h"
#include "core/components.h"

namespace qor {

class CabEngine : public CabComponent {
public:
    void SetTempDirectory(const std::string& value) override { kit.TempDirectory = value; }
    void ClearPathOptions() override { kit.ExtractOptions &= ~(cab::eoCreateDirs | cab::eoRestorePath); }
    void SetBaseDirectory(const std::string& value) override { kit.BaseDirectory = value; }
    void OpenCabinet(const std::string& archivePath) override { kit.OpenCabinet(archivePath); }
    std::string ItemFileName(int index) override { return kit.Items(index).FileName; }
    bool ExtractItem(int index, const std::string& path) override { return kit.ExtractItem(index, path); }
    void CloseCabinet() override { kit.CloseCabinet(); }

    cab::TCabKit kit;
};

}  // namespace qor
