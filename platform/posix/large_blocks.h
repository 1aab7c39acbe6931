#pragma once

#include <cstddef>

// The C++ heap of the program, its libraries' included, hands out each block of a huge page or
// more aligned to a huge page and marked for the system's transparent huge pages.
namespace posix {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Whether the program is built with it: builds under a sanitizer keep the sanitizer's own
// operator new, which checks what the program does with its blocks.
bool largeBlocksOnHugePages();

}  // namespace posix
