/*
 * Keeps a per-thread chain of nested scopes, linked through m_outer, so objects on one thread must
 * be destroyed in the reverse order of their making.
 */
#include "posix/prefault_large_blocks.h"

namespace posix {

namespace {

thread_local const PrefaultLargeBlocks* t_current = nullptr;

}  // namespace

PrefaultLargeBlocks::PrefaultLargeBlocks(std::size_t atLeast, std::size_t helpers)
    : m_atLeast(atLeast), m_helpers(helpers), m_outer(t_current) {
    t_current = this;
}

PrefaultLargeBlocks::~PrefaultLargeBlocks() {
    t_current = m_outer;
}

const PrefaultLargeBlocks* PrefaultLargeBlocks::current() {
    return t_current;
}

}  // namespace posix
