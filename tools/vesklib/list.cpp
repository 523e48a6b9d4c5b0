// vesklib list: one line per member of the directory.
#include <cstdio>
#include <exception>

#include "bwt/archive_file.h"
#include "commands.h"
#include "qor/platform/dostime.h"

namespace vesklib_tool {

// Prints a header row, then one row per directory record. An exception while opening or reading
// the archive prints the shown archive path with its text and yields kExitError; rows printed
// before it stay on standard output.
int List(const std::string& archive) {
    try {
        qor::bwt::TArchiveFile file(archive, true);
        std::printf("%6s  %-19s  %4s  %s\n", "blocks", "date       time", "attr", "name");
        for (int m = 0; m < file.FCentralDir->Count(); ++m) {
            const qor::bwt::TCentralFileHeader& record = file.FCentralDir->Item(m);
            const auto t = qor::platform::UnpackDos(record.FileTime);
            // Only the low 16 bits of FileAttr are printed, so the column is at most four hex
            // digits: 0x00010020 shows as 0020.
            std::printf("%6u  %04d-%02d-%02d %02d:%02d:%02d  %04X  %s\n", record.BlockCount, t.year, t.month, t.day,
                        t.hour, t.minute, t.second, record.FileAttr & 0xFFFF, record.MemberName.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vesklib: %s: %s\n", Shown(archive).c_str(), e.what());
        return kExitError;
    }
    return kExitOk;
}

}  // namespace vesklib_tool
