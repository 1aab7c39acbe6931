#include "posix/large_blocks.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "posix/prefault_large_blocks.h"

namespace {

// The flags of the mapping that holds `address`, as /proc/self/smaps lists them ("hg" marks
// memory for transparent huge pages).
std::string mappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        unsigned long begin = 0;
        unsigned long end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &begin, &end) == 2) {
            // A line with an address range opens a new mapping, and the lines after it describe
            // that mapping, so this answer holds until the next range. The end address is the
            // first one outside.
            inside = at >= begin && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            // The text kept begins with the space after the colon, and one is added at the end, so
            // a search for " hg " also matches the first or last flag and never a part of another.
            return line.substr(8) + " ";
        }
    }
    return "";
}

bool hugePagesAdvised(const void* address) {
    return mappingFlags(address).find(" hg ") != std::string::npos;
}

// Huge pages cut from memory the host of a virtual machine took back cost several times what
// small pages do to map: the heap leaves the choice to the system's own setting.
TEST(LargeBlocks, a_block_of_megabytes_is_not_marked_for_huge_pages) {
    if (!posix::heapReplaced()) GTEST_SKIP() << "a sanitizer's operator new is in use";
    // The result list's largest chunk, as a string reserves it.
    std::string chunk;
    chunk.reserve(std::size_t(4) << 20);
    EXPECT_FALSE(hugePagesAdvised(chunk.data())) << mappingFlags(chunk.data());
    chunk.assign(chunk.capacity(), 'x');
    EXPECT_EQ(chunk.back(), 'x');
}

// The pages that lie wholly inside the block: it begins where malloc put it, past a page's start.
struct WholePages {
    void* first = nullptr;
    std::size_t count = 0;
};

WholePages wholePages(const void* block, std::size_t size) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
    return {reinterpret_cast<void*>(begin), end > begin ? (end - begin) / page : 0};
}

// How many of those pages the system has mapped.
std::size_t residentPages(const void* block, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const WholePages pages = wholePages(block, size);
    std::vector<unsigned char> resident(pages.count);
    if (::mincore(pages.first, pages.count * page, resident.data()) != 0) return 0;
    std::size_t count = 0;
    for (const unsigned char flags : resident) count += flags & 1;
    return count;
}

TEST(LargeBlocks, a_block_asked_for_while_prefaulting_comes_mapped_and_others_do_not) {
    if (!posix::heapReplaced()) GTEST_SKIP() << "a sanitizer's operator new is in use";
    constexpr std::size_t kSize = std::size_t(48) << 20;
    const std::size_t pages = kSize / static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const auto fresh = std::make_unique_for_overwrite<char[]>(kSize);
    EXPECT_LT(residentPages(fresh.get(), kSize), pages / 2);
    std::unique_ptr<char[]> mapped;
    std::unique_ptr<char[]> smaller;
    {
        const posix::PrefaultLargeBlocks prefault(std::size_t(32) << 20, 3);
        mapped = std::make_unique_for_overwrite<char[]>(kSize);
        smaller = std::make_unique_for_overwrite<char[]>(std::size_t(16) << 20);
    }
    EXPECT_EQ(residentPages(mapped.get(), kSize), wholePages(mapped.get(), kSize).count);
    EXPECT_GE(wholePages(mapped.get(), kSize).count, pages - 1);
    EXPECT_LT(residentPages(smaller.get(), std::size_t(16) << 20), pages / 6);
    const auto after = std::make_unique_for_overwrite<char[]>(kSize);
    EXPECT_LT(residentPages(after.get(), kSize), pages / 2);
}

TEST(LargeBlocks, small_blocks_and_alignments_asked_for_are_as_the_standard_gives_them) {
    struct alignas(4096) Page {
        char bytes[4096];
    };
    const auto page = std::make_unique<Page>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page.get()) % 4096, 0u);
    const auto small = std::make_unique<char[]>(100);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(small.get()) % alignof(std::max_align_t), 0u);
}

TEST(LargeBlocks, a_block_the_system_cannot_give_fails_as_operator_new_does) {
    // A sanitizer's own operator new reports the size as an error of the program's.
    if (!posix::heapReplaced()) GTEST_SKIP() << "a sanitizer's operator new is in use";
    const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    // The handler is asked again and again until it frees enough or gives up.
    static int asked = 0;
    const std::new_handler before = std::set_new_handler([] {
        if (++asked == 3) std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    std::set_new_handler(before);
    EXPECT_EQ(asked, 3);
}

}  // namespace
