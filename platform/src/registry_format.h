#pragma once
// The registry file's text form, kept apart from the file handling so it
// can be read and written as a whole:
//
//   ; comment
//   [Software\Maker\Product]
//   "Name"=dword:00000001
//   "Title"="text with \"quotes\", \\ and \x01 escaped"
//   "Blob"=hex:00,ff,10
//
// Section names and value names compare without regard to ASCII case, as
// registry keys do. In section names the bytes below 0x20, 0x7F, '%', '['
// and ']' are written as %XX; in quoted texts the backslash, the quote and
// every byte that is not printable ASCII or part of valid UTF-8 are escaped,
// so any byte string survives the round trip.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform::registry::detail {

struct Value {
    enum Type { Dword, String, Binary } type = String;
    std::string name;
    uint32_t dword = 0;
    std::string bytes;  // String: the text; Binary: the raw bytes
};

struct Key {
    std::string path;
    std::vector<Value> values;
};

struct Document {
    std::vector<Key> keys;

    Key* find(std::string_view path);
    Key& findOrAdd(std::string_view path);
    Value* findValue(std::string_view path, std::string_view name);
    void set(std::string_view path, Value value);
    bool eraseValue(std::string_view path, std::string_view name);
    bool eraseKey(std::string_view path);  // with its subkeys
    bool keyExists(std::string_view path) const;
};

// A key path in its stored form: '/' becomes '\', separators at both ends
// and repeated ones are dropped.
std::string NormalizeKey(std::string_view key);
bool SameName(std::string_view a, std::string_view b);

// Lines that cannot be understood are skipped, so a damaged file loses only
// those values.
Document Parse(std::string_view text);
std::string Serialize(const Document& doc);

}  // namespace qor::platform::registry::detail
