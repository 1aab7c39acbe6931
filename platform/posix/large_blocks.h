#pragma once

// The C++ heap of the program, its libraries' included, is replaced so that a block asked for
// while a PrefaultLargeBlocks is in scope comes with its pages mapped (prefault_large_blocks.h).
// Every block still comes from malloc and goes back to free, on the pages the system gives.
namespace posix {

// Whether the program is built with it: builds under a sanitizer keep the sanitizer's own
// operator new, which checks what the program does with its blocks.
bool heapReplaced();

}  // namespace posix
