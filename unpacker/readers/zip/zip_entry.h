#pragma once
// What the engine keeps of an archive's directory: one entry per central
// directory file header, and the end record.
#include <cstdint>
#include <string>
#include <vector>

namespace qor::zip {

// One central directory file header, sizes and offset widened to 64 bits
// and taken from the ZIP64 extra field where the header holds a marker.
struct TZipHeaderInfo {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t crc32 = 0;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    uint16_t commentLength = 0;
    uint32_t diskNumberStart = 0;
    uint16_t internalAttributes = 0;
    uint32_t externalAttributes = 0;
    uint64_t localHeaderOffset = 0;

    uint64_t headerOffset = 0;   // where the central header itself lies
    std::string directory;       // stored folder, up to and including the last '\'
    std::string fileName;        // the rest of the stored name
    std::string comment;

    std::string Path() const { return directory + fileName; }
    uint32_t DosDateTime() const { return (static_cast<uint32_t>(dosDate) << 16) | dosTime; }
    bool Encrypted() const;
};

// The end of central directory record, with the ZIP64 values applied.
struct TEndCentral {
    uint32_t thisDisk = 0;
    uint32_t directoryDisk = 0;
    uint64_t entriesThisDisk = 0;
    uint64_t entriesTotal = 0;
    uint64_t directorySize = 0;
    uint64_t directoryOffset = 0;
    uint16_t commentLength = 0;
    uint64_t recordOffset = 0;    // where the end record lies in its file
    uint64_t commentOffset = 0;   // where the archive comment starts
    bool zip64 = false;           // a ZIP64 end record was found
    uint64_t zip64Offset = 0;
    std::string comment;

    bool MultiPart() const { return thisDisk > 0; }
};

// Splits a stored name ('\' separators) into its folder and file name.
void SplitStoredName(const std::string& name, TZipHeaderInfo& entry);

}  // namespace qor::zip
