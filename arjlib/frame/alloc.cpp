// The tracked allocator: every live block is kept in one table keyed by its
// address, with a running id, a label and the call level that made it.
#include "frame/alloc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "frame/call_frame.h"
#include "frame/errors.h"
#include "frame/fatal.h"
#include "frame/state.h"
#include "qor/platform/ui.h"

namespace kelt {
namespace {

// Longer labels are cut to 20 characters.
constexpr size_t LABEL_MAX = 20;

struct Header {
    size_t size;
    unsigned long id;
    int level;
    char label[LABEL_MAX + 1];
};

}  // namespace

struct AllocationTracker {
    std::unordered_map<void*, Header> blocks;
    unsigned long nextId = 1;
    // -1 turns injection off; n lets n more allocations succeed, fails the next one, and then
    // turns itself off.
    long failAfter = -1;
    AllocationTracker() { blocks.reserve(8192); }
};

namespace {

// Made at first use and deleted by the unload step (not by a static
// destructor, whose order against the unload step is not fixed).
AllocationTracker& Blocks() {
    AllocationTracker*& t = State().Process.Tracker;
    if (!t) t = new AllocationTracker;
    return *t;
}

bool InjectedFailure() {
    AllocationTracker& t = Blocks();
    if (t.failAfter < 0) return false;
    if (t.failAfter == 0) {
        t.failAfter = -1;
        return true;
    }
    --t.failAfter;
    return false;
}

}  // namespace

void* TryAllocate(size_t size, const char* label) {
    if (InjectedFailure()) return nullptr;
    // The block is zeroed, and a request for 0 bytes still gets a distinct 1-byte block, while the
    // table records a size of 0.
    void* block = std::calloc(1, size ? size : 1);
    if (!block) return nullptr;
    AllocationTracker& t = Blocks();
    Header header{};
    header.size = size;
    header.id = t.nextId++;
    header.level = State().CallLevel;
    if (label) {
        std::strncpy(header.label, label, LABEL_MAX);
        header.label[LABEL_MAX] = '\0';
    }
    // If the table cannot grow, the block is released and null returned, so no block lives
    // untracked.
    try {
        t.blocks.emplace(block, header);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void* Allocate(size_t size, const char* label) {
    void* block = TryAllocate(size, label);
    // A failed allocation goes to FatalSys as out-of-memory.
    if (!block) FatalSys(ERROR_MORE_HEAP_MEMORY, SYSERR_NOT_ENOUGH_MEMORY, "e_malloc");
    return block;
}

void Free(void* block) {
    // Freeing null shows a message box and changes no state.
    if (!block) {
        qor::platform::MessageBoxRequest box;
        box.text = "NULL pointer Free!";
        box.caption = "ERROR";
        box.flags = qor::platform::MB_ICONEXCLAMATION | qor::platform::MB_TASKMODAL;
        qor::platform::Ui().messageBox(box);
        return;
    }
    AllocationTracker& t = Blocks();
    auto it = t.blocks.find(block);
    // An address that is not in the table is reported and not freed.
    if (it == t.blocks.end()) {
        State().LastSystemError = SYSERR_INVALID_PARAMETER;
        ReportError(ERROR_HEAP_MEMORY, "mfree", nullptr);
        return;
    }
    t.blocks.erase(it);
    std::free(block);
}

void SweepLevel(int level) {
    AllocationTracker& t = Blocks();
    for (auto it = t.blocks.begin(); it != t.blocks.end();) {
        if (it->second.level == level) {
            std::free(it->first);
            // erase returns the next entry, so sweeping does not skip any block.
            it = t.blocks.erase(it);
        } else {
            ++it;
        }
    }
}

int RaiseCallLevel() { return ++State().CallLevel; }

void LowerCallLevel() {
    LibraryState& s = State();
    // Blocks made at the level being left are released before it drops; the level never goes below
    // 0.
    SweepLevel(s.CallLevel);
    if (s.CallLevel > 0) --s.CallLevel;
}

void FreeAll() {
    AllocationTracker*& tracker = State().Process.Tracker;
    if (!tracker) return;
    for (auto& entry : tracker->blocks) std::free(entry.first);
    delete tracker;
    // Clears the pointer, so the next Blocks call starts a new empty table.
    tracker = nullptr;
}

size_t LiveBlockCount() { return Blocks().blocks.size(); }

size_t LiveBlockCount(int level) {
    const AllocationTracker& t = Blocks();
    return static_cast<size_t>(std::count_if(t.blocks.begin(), t.blocks.end(),
                                             [level](const auto& e) { return e.second.level == level; }));
}

std::vector<BlockInfo> LiveBlocks() {
    std::vector<BlockInfo> out;
    for (const auto& [address, h] : Blocks().blocks) out.push_back({address, h.size, h.id, h.level, h.label});
    // The hash table has no order, so sorting by id returns the blocks in allocation order.
    std::sort(out.begin(), out.end(), [](const BlockInfo& a, const BlockInfo& b) { return a.id < b.id; });
    return out;
}

bool IsTracked(const void* block) { return Blocks().blocks.count(const_cast<void*>(block)) != 0; }

void SetAllocationFailureAfter(long count) { Blocks().failAfter = count; }

}  // namespace kelt
