#pragma once
// One file of an open cabinet, as FDI reports it.
#include <cstdint>
#include <string>

namespace qor::cab {

struct TCabItem {
    std::string FileName;  // as stored; may hold folders ('\' separated)
    uint32_t Size = 0;     // uncompressed
    uint16_t Date = 0;     // MS-DOS date and time
    uint16_t Time = 0;
    uint16_t Attributes = 0;
    bool Partial = false;  // continues from an earlier cabinet
    // Its stored bytes overlap those of an earlier file of its folder: it
    // is refused rather than written from data another file already used.
    bool SharesData = false;
};

}  // namespace qor::cab
