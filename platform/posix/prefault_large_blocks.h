#pragma once

#include <cstddef>

namespace posix {

// While an object of this class lives, a block of `atLeast` bytes or more that its thread asks
// the heap for has its pages mapped before it is handed out, by that thread and `helpers` others
// at once: mapping hundreds of megabytes of fresh memory is the system's work of zeroing it, page
// by page, and on one thread it was half of what filling the memo with a mailbox's result took.
// Make it on the thread it is for. The heap's replacement in large_blocks.cpp does the mapping;
// without it, in builds under a sanitizer or programs that do not link it, this does nothing.
class PrefaultLargeBlocks {
public:
    PrefaultLargeBlocks(std::size_t atLeast, std::size_t helpers);
    ~PrefaultLargeBlocks();
    PrefaultLargeBlocks(const PrefaultLargeBlocks&) = delete;
    PrefaultLargeBlocks& operator=(const PrefaultLargeBlocks&) = delete;

    std::size_t atLeast() const { return m_atLeast; }
    std::size_t helpers() const { return m_helpers; }
    // The innermost on the calling thread, or none.
    static const PrefaultLargeBlocks* current();

private:
    const std::size_t m_atLeast;
    const std::size_t m_helpers;
    const PrefaultLargeBlocks* m_outer;
};

}  // namespace posix
