#include "posix/large_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "posix/prefault_large_blocks.h"

// A search of a whole mailbox writes its result into fresh memory twice, into the result list
// and into the memo's document, and the system maps that memory a page at a time as it is first
// touched, clearing each page. Scintilla clears its whole text buffer on the thread that makes
// it, so the memo has the buffer's pages mapped by several threads at once first (memo.cpp).
// Scintilla allocates the buffer itself, hence the global operator new and delete replaced here;
// every block still comes from malloc and goes back to free.
//
// The blocks are not marked for transparent huge pages. In a virtual machine that hands freed
// memory back to its host, a huge page is most often cut from memory the host must map afresh,
// and the first write to it cost four to six times what the same bytes on 4 KiB pages did, whose
// pages come from memory the machine still holds: a first search of 100,000 messages spent a
// third of its processor time there. Where the system puts every large block on huge pages, as
// it may be set to, it still does.

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

bool posix::heapReplaced() {
    return false;
}

#else

bool posix::heapReplaced() {
    return true;
}

namespace {

// Writes a byte of every page of the block, its parts on the helpers and here; a helper that
// cannot be started leaves its part to this thread. What the block holds before its owner writes
// it is unspecified, so the zeros written change nothing.
void mapPages(void* block, std::size_t size, std::size_t helpers) {
    constexpr std::size_t kPage = 4096;
    // Whole megabytes to each thread, so that no two write into the same stretch.
    constexpr std::size_t kPartUnit = std::size_t(1) << 20;
    auto* bytes = static_cast<volatile char*>(block);
    const std::size_t parts = helpers + 1;
    const std::size_t part = (size / parts + kPartUnit - 1) & ~(kPartUnit - 1);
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
    void* block = nullptr;
    if (alignment <= alignof(std::max_align_t)) {
        block = std::malloc(size);
    } else if (::posix_memalign(&block, alignment, size) != 0) {
        block = nullptr;
    }
    if (block == nullptr) return nullptr;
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
