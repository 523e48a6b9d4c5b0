/*
 * Fixed texts plus three builders that splice a name, path or error text into a message.
 * ShowMessage puts kApplicationTitle on every box, and the Qt message box turns each '\r' into a
 * line break.
 */
#pragma once
// The texts the unpacker shows. '\r' is a real carriage return.
#include <string>
#include <string_view>

namespace qor::messages {

inline constexpr std::string_view kApplicationTitle = "[-QOR-]";
inline constexpr std::string_view kFormCaption = "QOR";
inline constexpr std::string_view kPanelCaption = "Распаковать";
inline constexpr std::string_view kFolderPrompt = "Куда распаковать";
// Shown by UnpackArchive when FindRoute finds no row for the archive's extension.
inline constexpr std::string_view kUnknownFormat = "Не пойму, что за формат файла?";

// The file-open dialog's filter, "*" first (selected when the dialog opens).
inline constexpr std::string_view kOpenFilter =
    "*|*|*.rar|*.rar|*.zip|*.zip|*.gz|*.gz|*.tar|*.tar|*.vesklib|*.vesklib|*.ace|*.ace|"
    "*.cab|*.cab|*.7z|*.7z|*.ha|*.ha|*.uha|*.uha|*.j|*.j|*.imp|*.imp|*.bix|*.bix|*.ppm|*.ppm|"
    "*.lzh|*.lzh|*.arj|*.arj|*.tgz|*.tgz|*.gza|*.gza|*.jz|*.jz|*.jbz|*.jbz|*.sqx|*.sqx|"
    "*.yz1|*.yz1|*.elka;*.sssr|*.elka;*.sssr|"
    "*.z;*.cpio;*.rpm;*.deb;*.taz;*.tgz;*.bz2|*.z;*.cpio;*.rpm;*.deb;*.taz;*.tgz;*.bz2";

// Shown only after UnpackArchive finds the returned name as an existing file in the destination.
inline std::string Success(std::string_view firstName) {
    return "Ура! Получилось! Вроде бы.\rФайл: " + std::string(firstName);
}
inline std::string Failure(std::string_view archivePath) {
    return "VeskUnpack: \rНе удалось распаковать файл: \r" + std::string(archivePath);
}
// The error text goes between double quotes as given, with the full archive path after it.
inline std::string EngineError(std::string_view error, std::string_view archivePath) {
    return "Ошибка \"" + std::string(error) + "\" при обработке архива " + std::string(archivePath) +
           ".\rПроверьте содержимое файла.";
}

}  // namespace qor::messages
