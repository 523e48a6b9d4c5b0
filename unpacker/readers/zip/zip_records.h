#pragma once
// The byte layouts of a ZIP archive that the engine reads: every record's
// signature, fixed size and field offsets, defined once and read with the
// little-endian helpers.
#include <cstddef>
#include <cstdint>

namespace qor::zip::records {

// End of central directory record.
namespace end {
constexpr uint32_t kSignature = 0x06054b50;
constexpr size_t kSize = 22;
constexpr size_t kThisDisk = 4;           // 16-bit
constexpr size_t kDirectoryDisk = 6;      // 16-bit
constexpr size_t kEntriesThisDisk = 8;    // 16-bit
constexpr size_t kEntriesTotal = 10;      // 16-bit
constexpr size_t kDirectorySize = 12;     // 32-bit
constexpr size_t kDirectoryOffset = 16;   // 32-bit
constexpr size_t kCommentLength = 20;     // 16-bit
// How far from the end of the file the record is looked for: the record
// and the longest comment, plus the locator and slack Windows also allows.
constexpr uint64_t kSearchSpan = 65557;
}  // namespace end

// ZIP64 end of central directory locator, just before the end record.
namespace locator64 {
constexpr uint32_t kSignature = 0x07064b50;
constexpr size_t kSize = 20;
constexpr size_t kEndDisk = 4;            // 32-bit
constexpr size_t kEndOffset = 8;          // 64-bit
constexpr size_t kTotalDisks = 16;        // 32-bit
}  // namespace locator64

// ZIP64 end of central directory record (the fixed part).
namespace end64 {
constexpr uint32_t kSignature = 0x06064b50;
constexpr size_t kSize = 56;
constexpr size_t kThisDisk = 16;          // 32-bit
constexpr size_t kDirectoryDisk = 20;     // 32-bit
constexpr size_t kEntriesThisDisk = 24;   // 64-bit
constexpr size_t kEntriesTotal = 32;      // 64-bit
constexpr size_t kDirectorySize = 40;     // 64-bit
constexpr size_t kDirectoryOffset = 48;   // 64-bit
}  // namespace end64

// Central directory file header (the fixed part; name, extra field and
// comment follow).
namespace central {
constexpr uint32_t kSignature = 0x02014b50;
constexpr size_t kSize = 46;
constexpr size_t kVersionMadeBy = 4;      // 16-bit, host system in the high byte
constexpr size_t kVersionNeeded = 6;
constexpr size_t kFlags = 8;
constexpr size_t kMethod = 10;
constexpr size_t kDosTime = 12;
constexpr size_t kDosDate = 14;
constexpr size_t kCrc = 16;               // 32-bit
constexpr size_t kCompressedSize = 20;    // 32-bit
constexpr size_t kUncompressedSize = 24;  // 32-bit
constexpr size_t kNameLength = 28;
constexpr size_t kExtraLength = 30;
constexpr size_t kCommentLength = 32;
constexpr size_t kDiskStart = 34;
constexpr size_t kInternalAttributes = 36;
constexpr size_t kExternalAttributes = 38; // 32-bit
constexpr size_t kLocalOffset = 42;       // 32-bit
}  // namespace central

// Local file header (the fixed part; name and extra field follow).
namespace local {
constexpr uint32_t kSignature = 0x04034b50;
constexpr size_t kSize = 30;
constexpr size_t kVersionNeeded = 4;
constexpr size_t kFlags = 6;
constexpr size_t kMethod = 8;
constexpr size_t kDosTime = 10;
constexpr size_t kDosDate = 12;
constexpr size_t kCrc = 14;               // 32-bit
constexpr size_t kCompressedSize = 18;    // 32-bit
constexpr size_t kUncompressedSize = 22;  // 32-bit
constexpr size_t kNameLength = 26;
constexpr size_t kExtraLength = 28;
}  // namespace local

// Data descriptor after an entry's data when flag bit 3 is set (signature,
// CRC-32 and both sizes).
constexpr size_t kDataDescriptorSize = 16;

// Traditional encryption header before an encrypted entry's data.
constexpr size_t kEncryptionHeaderSize = 12;

// Extra field blocks: a 16-bit header id and a 16-bit data size.
namespace extra {
constexpr size_t kHeaderSize = 4;
constexpr uint16_t kZip64Id = 0x0001;
}  // namespace extra

// Markers of a field whose value lives in the ZIP64 records.
constexpr uint32_t kMarker32 = 0xFFFFFFFF;
constexpr uint16_t kMarker16 = 0xFFFF;

// General purpose flag bits.
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kFlagDataDescriptor = 0x0008;
constexpr uint16_t kFlagUtf8Names = 0x0800;

// Host system of "version made by" that stores names in the OEM code page.
constexpr uint8_t kHostMsDos = 0;

}  // namespace qor::zip::records
