#include "bwt/process_objects.h"

#include "qor/platform/process.h"

namespace qor::bwt {

void EDosType::AddBackslash(std::string& path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
}

TConfigMan::TConfigMan() : FTempPath(platform::GetTempPath().substr(0, 260)) {
    EDosType::AddBackslash(FTempPath);
}

TBlockMan::TBlockMan()
    : FIndex(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FCount(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FCumCount(std::make_unique_for_overwrite<uint32_t[]>(kIndexEntries)),
      FBlockA(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes)),
      FBlockB(std::make_unique_for_overwrite<uint8_t[]>(kBlockBytes)),
      FSpare(std::make_unique_for_overwrite<uint8_t[]>(kSpareBytes)) {}

TBlockMan& BlockMan() {
    static TBlockMan instance;
    return instance;
}

TConfigMan& ConfigMan() {
    static TConfigMan instance;
    return instance;
}

}  // namespace qor::bwt
