#pragma once
// Where a member lands in a destination folder and how it gets there: the
// stored name never leads outside the folder, and a file appears under its
// name only once all of its data came out intact.
#include <optional>
#include <string>
#include <string_view>

#include "reader/archive_reader.h"

namespace qor::outside {

enum class Layout {
    Flat,         // the file part of the stored name, straight into the folder
    WithFolders,  // the stored folders are made below the folder
};

// The path of a member in `dest` ('\' or '/' separators; "" is the current
// folder), or nothing when the stored name names no place inside it. A
// folder member keeps its trailing separator; in the flat layout it has no
// place of its own.
std::optional<std::string> OutputPath(std::string_view dest, std::string_view stored, Layout layout);
// The same below the folder, '\' separated: what OutputPath appends to it.
std::optional<std::string> RelativeOutputPath(std::string_view stored, Layout layout);
// `relative` appended to `dest`, with a separator between them.
std::string JoinFolder(std::string_view dest, std::string_view relative);

// Makes the folders of `relative` (what RelativeOutputPath gave) below
// `dest` that do not exist yet; its last component too when
// `includingLast`. False when one cannot be made.
bool MakeFolders(std::string_view dest, std::string_view relative, bool includingLast);

// Writes the data of the reader's current entry to `target`: into a new
// file beside it, which replaces an older `target` (read-only or not) only
// when every byte came out and the format found no fault. A failure leaves
// no file behind. The stored modification time and the lack of write bits
// are kept.
bool WriteMember(ArchiveReader& reader, const EntryInfo& info, const std::string& target);

}  // namespace qor::outside

namespace qor::outside {

// The reader's current entry into `dest`: a file written whole (WriteMember)
// under its output path, a folder made in the layout with folders (and
// passed over in the flat one). False for an entry that ends up nowhere:
// one whose name leads outside, a link or device, an encrypted or damaged
// file.
bool ExtractEntry(ArchiveReader& reader, const EntryInfo& info, std::string_view dest, Layout layout);

// Reads the data of the current entry to its end; true when it came out
// intact.
bool TestEntry(ArchiveReader& reader, const EntryInfo& info);

}  // namespace qor::outside
