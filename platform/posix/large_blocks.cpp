#include "posix/large_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "posix/prefault_large_blocks.h"

// A search of a whole mailbox writes its result into fresh memory twice, into the result list
// and into the memo's document, and the system maps that memory a page at a time as it is first
// touched: at 4 KiB a page that is hundreds of thousands of page faults, and in a virtual machine
// each costs some microseconds. On transparent huge pages a block of megabytes takes one fault
// for every 2 MiB. The blocks that large are few (the result list's chunks, Scintilla's text
// buffer), so they are all asked for this way, from whichever library, by replacing the global
// operator new and delete; every block still comes from malloc and goes back to free.
//
// The system decides whether a huge page is there to give, and gives 4 KiB pages when not; with
// transparent huge pages switched off, the mark is refused and changes nothing.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

bool posix::largeBlocksOnHugePages() {
    return false;
}

#else

bool posix::largeBlocksOnHugePages() {
    return true;
}

namespace {

// Writes a byte of every page of the block, its parts on the helpers and here; a helper that
// cannot be started leaves its part to this thread. What the block holds before its owner writes
// it is unspecified, so the zeros written change nothing.
void mapPages(void* block, std::size_t size, std::size_t helpers) {
    constexpr std::size_t kPage = 4096;
    auto* bytes = static_cast<volatile char*>(block);
    const std::size_t parts = helpers + 1;
    const std::size_t part = (size / parts + posix::kHugePage - 1) & ~(posix::kHugePage - 1);
    const auto touch = [=](std::size_t k) {
        const std::size_t end = std::min(size, (k + 1) * part);
        for (std::size_t at = k * part; at < end; at += kPage) bytes[at] = 0;
    };
    std::vector<std::thread> threads;
    try {
        threads.reserve(helpers);
    } catch (...) {
    }
    for (std::size_t k = 1; k < parts; ++k) {
        try {
            threads.emplace_back(touch, k);
        } catch (...) {
            touch(k);
        }
    }
    touch(0);
    for (std::thread& thread : threads) thread.join();
}

void* tryAllocate(std::size_t size, std::size_t alignment) {
    if (size == 0) size = 1;
    const bool large = size >= posix::kHugePage;
    if (large && alignment < posix::kHugePage) alignment = posix::kHugePage;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* block = nullptr;
    if (::posix_memalign(&block, alignment, size) != 0) return nullptr;
    // Only whole huge pages: the rest of the block, past the last one, stays in small pages.
    if (large) ::madvise(block, size & ~(posix::kHugePage - 1), MADV_HUGEPAGE);
    // The helpers are threads of their own, with no prefaulting in scope.
    if (const posix::PrefaultLargeBlocks* prefault = posix::PrefaultLargeBlocks::current();
        prefault != nullptr && size >= prefault->atLeast()) {
        mapPages(block, size, prefault->helpers());
    }
    return block;
}

void* allocate(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (void* block = tryAllocate(size, alignment)) return block;
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        handler();
    }
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocate(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return allocate(size, 0);
}
void* operator new[](std::size_t size) {
    return allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateOrNull(size, static_cast<std::size_t>(alignment));
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(block);
}

#endif
