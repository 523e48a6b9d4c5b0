/*
 * Returns the single process-wide state, built on first use as a function-local static.
 */
#include "frame/state.h"

namespace kelt {

LibraryState& State() {
    static LibraryState state;
    return state;
}

}  // namespace kelt
