/*
 * Keeps the folder in one function-local static, built on first use whatever the start-up order,
 * and read or replaced only through TempDir and SetTempDir.
 */
#include "core/temp_dir.h"

#include <utility>

#include "core/dispatcher.h"
#include "qor/platform/process.h"

namespace qor {
namespace {
std::string& Storage() {
    static std::string value;
    return value;
}
}  // namespace

std::string GetTempDirectory() { return WithTrailingBackslash(platform::GetTempPath()); }

const std::string& TempDir() { return Storage(); }
void SetTempDir(std::string value) { Storage() = std::move(value); }

}  // namespace qor
