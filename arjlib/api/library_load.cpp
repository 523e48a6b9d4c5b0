// Process attach and detach: the shared object's constructor and destructor.
#include "frame/library.h"

namespace {

struct LibraryLifetime {
    LibraryLifetime() { kelt::LibraryLoad(); }
    ~LibraryLifetime() { kelt::LibraryUnload(); }
};

// Constructed when the shared object is loaded, destroyed when it is
// unloaded (or the process ends).
const LibraryLifetime g_lifetime;

}  // namespace
