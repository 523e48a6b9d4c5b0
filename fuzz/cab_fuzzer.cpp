// Cabinets: the input is a cabinet file, opened through the cabinet
// component (which loads somelibs/cabinet.so beside the target as the
// unpacker does) and every file that starts in it extracted into a scratch
// folder. Sanitizer reports and crashes are the findings; a file the list
// names must also come out no longer than the size the list gives it.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "cab/cab_kit.h"
#include "qor/platform/exception.h"
#include "qor/platform/fs.h"
#include "qor/platform/member_path.h"
#include "qor/platform/process.h"

namespace {

namespace fs = std::filesystem;

// Larger files are listed but not written, so that one input cannot fill
// the disk.
constexpr uint32_t kLargestWritten = 4u << 20;

const fs::path& Scratch() {
    static const fs::path folder = [] {
        fs::path f = fs::path(qor::platform::GetTempPath()) / ("cab-fuzz-" + std::to_string(getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path cab = Scratch() / "input.cab";
    const fs::path dest = Scratch() / "out";
    std::ofstream(cab, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
    fs::remove_all(dest);
    fs::create_directories(dest);
    qor::cab::TCabKit kit;
    kit.ExtractOptions = qor::cab::eoCreateDirs | qor::cab::eoRestorePath;
    kit.BaseDirectory = dest.string();
    try {
        kit.OpenCabinet(cab.string());
    } catch (const qor::platform::Exception&) {
        return 0;
    }
    std::map<std::string, uint32_t> largest;  // a name may be stored twice
    for (int i = 0; i < kit.Count(); ++i) {
        const auto& item = kit.Items(i);
        largest[item.FileName] = std::max(largest[item.FileName], item.Size);
    }
    std::string written;
    auto choose = [&](const std::string& stored) -> std::optional<std::string> {
        auto it = largest.find(stored);
        if (it == largest.end() || it->second > kLargestWritten) return std::nullopt;
        auto target = qor::platform::JoinInsideDestination(dest.string(), stored);
        if (!target || target->back() == '\\') return std::nullopt;
        return target;
    };
    auto done = [&](const std::string& stored, const std::string& target) {
        std::error_code ec;
        const auto bytes = fs::file_size(qor::platform::NativePath(target), ec);
        if (!ec && bytes > largest[stored]) {
            std::fprintf(stderr, "cab fuzz: %s came out %ju bytes, listed as %u\n", stored.c_str(),
                         static_cast<uintmax_t>(bytes), largest[stored]);
            std::abort();
        }
    };
    kit.Archive()->Extract(choose, {}, done);
    return 0;
}
