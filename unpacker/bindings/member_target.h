#pragma once
// Where a member name read from an archive may land in the destination.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qor::bindings {

// The name `stored` takes below the destination: roots, "." and ".."
// resolved so that it stays inside, '\' between folders. Nothing when no
// such name exists (it climbs above the destination, or names no file). An
// ordinary relative name comes back as it is.
std::optional<std::string> ContainedMemberName(std::string_view stored);

// Whether `stored` names a place below the destination as it stands: its
// contained form is the same name (either separator between folders). A
// library that writes a member under its stored name may be given only such
// a name.
bool LeadsBelowDestination(std::string_view stored);

// Whether a header read from an outside library names a folder or a link
// rather than a file: a name that ends in a separator, or the Windows
// attributes of a folder (0x10) or a link (0x400).
bool IsFolderOrLinkHeader(std::string_view name, uint32_t attributes);

// The text of a fixed-size name field up to its first NUL, never past it.
std::string FieldText(const char* field, std::size_t size);

}  // namespace qor::bindings
