/*
 * Converts the registry document to and from its text form and gives Document its lookup and edit
 * operations. Parse reads line by line, tracking the current section's key and storing each value
 * line that ParseValue understands. Serialize writes a header comment, then each key as an escaped
 * section line followed by its values in stored order. Key and value names match through SameName,
 * and set keeps the spelling stored first.
 */
#include "registry_format.h"

#include <cstdio>
#include <cstdlib>

#include "qor/platform/codepage.h"

namespace qor::platform::registry::detail {
namespace {

// ASCII only: bytes of non-ASCII letters must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes the prefix and two uppercase hex digits: 0x0A with % gives %0A, and with a comma prefix
// gives ,0A.
void AppendHex(std::string& out, unsigned char b, const char* prefix) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%s%02X", prefix, b);
    out += buf;
}

std::string EscapeSection(std::string_view s) {
    std::string out;
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '%' || c == '[' || c == ']')
            AppendHex(out, b, "%");
        else
            out += c;
    }
    return out;
}

std::string UnescapeSection(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A % not followed by two hex digits is kept literally, so 50% stays 50%.
        if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b >= 0x80) {
            // A sequence that CharLength reports as longer than one byte is copied as it is. A
            // lone high byte becomes \xHH.
            size_t len = CharLength(s.data() + i, s.size() - i);
            if (len > 1) {
                out.append(s.substr(i, len));
                i += len;
            } else {
                AppendHex(out, b, "\\x");
                ++i;
            }
            continue;
        }
        switch (s[i]) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (b < 0x20 || b == 0x7F)
                    AppendHex(out, b, "\\x");
                else
                    out += s[i];
        }
        ++i;
    }
    out += '"';
    return out;
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing
// quote. False when the text is not properly closed.
bool Unquote(std::string_view s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"') return false;
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= s.size()) return false;
        char e = s[pos++];
        switch (e) {
            case '\\': out += '\\'; break;
            case '"': out += '"'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'x': {
                // \x needs exactly two hex digits. Too few, or any other unknown escape, rejects
                // the whole line.
                if (pos + 1 >= s.size() || HexDigit(s[pos]) < 0 || HexDigit(s[pos + 1]) < 0) return false;
                out += static_cast<char>(HexDigit(s[pos]) * 16 + HexDigit(s[pos + 1]));
                pos += 2;
                break;
            }
            default: return false;
        }
    }
    return false;
}

bool ParseValue(std::string_view line, Value& v) {
    size_t pos = 0;
    if (!Unquote(line, pos, v.name)) return false;
    // The closing quote of the name must be followed directly by =, with no blanks in between.
    if (pos >= line.size() || line[pos] != '=') return false;
    std::string_view rest = line.substr(pos + 1);
    if (!rest.empty() && rest[0] == '"') {
        size_t p = 0;
        // A string value must end exactly at its closing quote; any trailing text rejects the
        // line.
        if (!Unquote(rest, p, v.bytes) || p != rest.size()) return false;
        v.type = Value::String;
        return true;
    }
    if (rest.rfind("dword:", 0) == 0) {
        std::string_view hex = rest.substr(6);
        // One to eight digits, so the value always fits 32 bits. For example, dword:ff gives 255
        // and dword:100000000 is rejected.
        if (hex.empty() || hex.size() > 8) return false;
        uint32_t x = 0;
        for (char c : hex) {
            int d = HexDigit(c);
            if (d < 0) return false;
            x = x * 16 + static_cast<uint32_t>(d);
        }
        v.type = Value::Dword;
        v.dword = x;
        return true;
    }
    if (rest.rfind("hex:", 0) == 0) {
        std::string_view hex = rest.substr(4);
        v.type = Value::Binary;
        v.bytes.clear();
        size_t i = 0;
        // Bytes are digit pairs joined by single commas. hex: alone gives an empty value, while
        // hex:00, and hex:0,1 are rejected.
        while (i < hex.size()) {
            if (i + 1 >= hex.size() || HexDigit(hex[i]) < 0 || HexDigit(hex[i + 1]) < 0) return false;
            v.bytes += static_cast<char>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]));
            i += 2;
            if (i < hex.size()) {
                if (hex[i] != ',') return false;
                ++i;
                if (i == hex.size()) return false;
            }
        }
        return true;
    }
    return false;
}

bool IsSubkey(std::string_view key, std::string_view parent) {
    // The byte after the parent must be a backslash, so A\B and A\B\C are subkeys of a, but AB is
    // not.
    return key.size() > parent.size() && key[parent.size()] == '\\' &&
           SameName(key.substr(0, parent.size()), parent);
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// For example, /Software//Maker/ becomes Software\Maker.
std::string NormalizeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '/') c = '\\';
        if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

Key* Document::find(std::string_view path) {
    for (auto& k : keys)
        if (SameName(k.path, path)) return &k;
    return nullptr;
}

Key& Document::findOrAdd(std::string_view path) {
    if (Key* k = find(path)) return *k;
    // New keys go to the end, so the file lists keys in the order they were first added.
    keys.push_back(Key{std::string(path), {}});
    return keys.back();
}

Value* Document::findValue(std::string_view path, std::string_view name) {
    Key* k = find(path);
    if (!k) return nullptr;
    for (auto& v : k->values)
        if (SameName(v.name, name)) return &v;
    return nullptr;
}

void Document::set(std::string_view path, Value value) {
    Key& k = findOrAdd(path);
    for (auto& v : k.values) {
        if (SameName(v.name, value.name)) {
            value.name = v.name;  // keep the stored spelling
            v = std::move(value);
            return;
        }
    }
    k.values.push_back(std::move(value));
}

bool Document::eraseValue(std::string_view path, std::string_view name) {
    Key* k = find(path);
    if (!k) return false;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
        if (SameName(it->name, name)) {
            k->values.erase(it);
            return true;
        }
    }
    return false;
}

bool Document::eraseKey(std::string_view path) {
    const size_t before = keys.size();
    // Removes the key and every descendant, matched without regard to ASCII case.
    std::erase_if(keys, [&](const Key& k) { return SameName(k.path, path) || IsSubkey(k.path, path); });
    return keys.size() != before;
}

bool Document::keyExists(std::string_view path) const {
    // The empty path stands for the root and exists even in an empty document.
    if (path.empty()) return true;
    for (const auto& k : keys)
        if (SameName(k.path, path) || IsSubkey(k.path, path)) return true;
    return false;
}

Document Parse(std::string_view text) {
    Document doc;
    Key* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // After a malformed header, value lines are dropped until the next valid header
            // instead of joining the previous section.
            if (line.back() != ']') { current = nullptr; continue; }
            // Brackets are stripped, escapes undone and the path normalized, so [a/b] and [A\B]
            // merge into one key.
            std::string path = NormalizeKey(UnescapeSection(line.substr(1, line.size() - 2)));
            current = &doc.findOrAdd(path);
            continue;
        }
        Value v;
        if (current && ParseValue(line, v)) {
            const std::string path = current->path;
            // A repeated value name replaces the earlier line's value, so the last one wins while
            // the first spelling is kept.
            doc.set(path, std::move(v));
            current = doc.find(path);
        }
    }
    return doc;
}

std::string Serialize(const Document& doc) {
    std::string out = "; Settings of the current user. Edit with care: values are typed\n"
                      "; (dword:hex, \"text\" with \\ escapes, hex:bytes).\n";
    for (const auto& k : doc.keys) {
        out += "\n[" + EscapeSection(k.path) + "]\n";
        for (const auto& v : k.values) {
            out += Quote(v.name) + "=";
            switch (v.type) {
                case Value::Dword: {
                    char buf[16];
                    // Always eight lowercase digits, for example 1 becomes dword:00000001. Parsing
                    // accepts either case.
                    std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
                    out += buf;
                    break;
                }
                case Value::String: out += Quote(v.bytes); break;
                case Value::Binary: {
                    out += "hex:";
                    for (size_t i = 0; i < v.bytes.size(); ++i)
                        AppendHex(out, static_cast<unsigned char>(v.bytes[i]), i ? "," : "");
                    break;
                }
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace qor::platform::registry::detail
