#pragma once
// ExtractOptions of the component, a set of flags.
namespace qor::cab {

enum ExtractOption : unsigned {
    eoCreateDirs = 1u << 0,   // create a missing destination folder
    eoRestorePath = 1u << 1,  // keep the stored folders when no explicit target is given
};
using TExtractOptions = unsigned;

}  // namespace qor::cab
