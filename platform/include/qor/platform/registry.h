#pragma once
// The registry of the current user, kept in one text file:
// $QOR_REGISTRY when set, else ${XDG_CONFIG_HOME:-$HOME/.config}/qor/registry.ini.
// One section per key path as written on Windows ("Software\\X\\Y"), typed
// values (dword, sz, binary). Every change rewrites the file atomically
// (temporary file in the same folder, then rename), so a reader never sees a
// half-written file and a crash mid-write leaves the previous contents.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform::registry {

// The file the functions below read and write (re-evaluated each call, so
// tests may change QOR_REGISTRY between calls).
std::string FilePath();

std::optional<uint32_t> GetDword(std::string_view key, std::string_view name);
std::optional<std::string> GetString(std::string_view key, std::string_view name);
std::optional<std::vector<uint8_t>> GetBinary(std::string_view key, std::string_view name);
// Names of the values under a key, in file order.
std::vector<std::string> ValueNames(std::string_view key);
bool KeyExists(std::string_view key);

// false when the file cannot be written (the error is kept in GetLastError).
bool SetDword(std::string_view key, std::string_view name, uint32_t value);
bool SetString(std::string_view key, std::string_view name, std::string_view value);
bool SetBinary(std::string_view key, std::string_view name, const std::vector<uint8_t>& value);
bool DeleteValue(std::string_view key, std::string_view name);
bool DeleteKey(std::string_view key);  // and its subkeys

// Several changes written in one atomic replace.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void setDword(std::string_view key, std::string_view name, uint32_t value);
    void setString(std::string_view key, std::string_view name, std::string_view value);
    void setBinary(std::string_view key, std::string_view name, const std::vector<uint8_t>& value);
    bool commit();
private:
    struct Impl;
    Impl* impl_;
};

}  // namespace qor::platform::registry
