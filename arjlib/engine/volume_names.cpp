/*
 * Derives the next volume name by renumbering the last two characters of the extension.
 */
#include "engine/volume_names.h"

namespace kelt {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string NextVolumeName(std::string_view archiveName, int& number) {
    size_t nameStart = archiveName.find_last_of("\\/:");
    nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
    size_t dot = archiveName.rfind('.');
    std::string name(archiveName);
    // A dot before the file-name part belongs to a directory, so the name has no extension.
    if (dot == std::string_view::npos || dot < nameStart) return std::string();
    // "ARC." becomes "ARC.A", so its next volume is "ARC.A01"; for "ARC.A99" the number wraps to
    // give "ARC.A00".
    if (dot + 1 == name.size()) name += 'A';
    // name[dot + 1] is the extension's first character.
    std::string ext = name.substr(dot + 2);
    if (ext.size() >= 2 && IsDigit(ext[0]) && IsDigit(ext[1]))
        number = ((ext[0] - '0') * 10 + (ext[1] - '0') + 1) % 100;
    else
        number = 1;
    name.resize(dot + 2);
    name += char('0' + number / 10);
    name += char('0' + number % 10);
    return name;
}

}  // namespace kelt
