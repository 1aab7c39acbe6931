/*
 * Checks the program's global operator new by what the kernel reports of the memory it returns.
 * Large blocks are looked up in smaps for the huge page mark and in mincore for the pages already
 * mapped, so no test has to trust the allocator's own word. The remaining tests hold it to the
 * standard's rules on alignment, failure and the new-handler. Tests that need the replacement ask
 * first whether it is in use and skip otherwise.
 */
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

// Why the replacement cannot be seen here, or nothing when it can.
const char* whyNotReplaced() {
    if (!posix::largeBlocksOnHugePages()) return "a sanitizer's operator new is in use";
    if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
        return "this system has no transparent huge pages";
    return nullptr;
}

TEST(LargeBlocks, a_block_of_megabytes_lies_on_huge_pages_marked_for_the_system) {
    if (const char* why = whyNotReplaced()) GTEST_SKIP() << why;
    // The result list's largest chunk, as a string reserves it.
    std::string chunk;
    chunk.reserve(std::size_t(4) << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(chunk.data()) % posix::kHugePage, 0u);
    EXPECT_TRUE(hugePagesAdvised(chunk.data())) << mappingFlags(chunk.data());
    // Writing the whole capacity shows that every byte of the block is usable, not just reserved.
    chunk.assign(chunk.capacity(), 'x');
    EXPECT_EQ(chunk.back(), 'x');
}

// How many of the block's pages the system has mapped.
std::size_t residentPages(const void* block, std::size_t size) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // One byte for each page, rounded up: 10000 bytes on 4096-byte pages need 3. mincore fails on
    // an address that is not at the start of a page, and the count is then 0.
    std::vector<unsigned char> resident((size + page - 1) / page);
    if (::mincore(const_cast<void*>(block), size, resident.data()) != 0) return 0;
    std::size_t count = 0;
    // Only the lowest bit tells whether the page is resident.
    for (const unsigned char flags : resident) count += flags & 1;
    return count;
}

TEST(LargeBlocks, a_block_asked_for_while_prefaulting_comes_mapped_and_others_do_not) {
    if (!posix::largeBlocksOnHugePages()) GTEST_SKIP() << "a sanitizer's operator new is in use";
    constexpr std::size_t kSize = std::size_t(48) << 20;
    const std::size_t pages = kSize / static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The for_overwrite form leaves the chars unwritten. Plain make_unique would zero them and so
    // map every page by itself, and the test could tell nothing.
    const auto fresh = std::make_unique_for_overwrite<char[]>(kSize);
    EXPECT_LT(residentPages(fresh.get(), kSize), pages / 2);
    std::unique_ptr<char[]> mapped;
    std::unique_ptr<char[]> smaller;
    {
        // The request lasts as long as this object. The blocks are declared outside its scope so
        // that they can be measured after it ends.
        const posix::PrefaultLargeBlocks prefault(std::size_t(32) << 20, 3);
        mapped = std::make_unique_for_overwrite<char[]>(kSize);
        smaller = std::make_unique_for_overwrite<char[]>(std::size_t(16) << 20);
    }
    EXPECT_EQ(residentPages(mapped.get(), kSize), pages);
    // The smaller block is below the 32 MiB threshold. It has a third of the pages of kSize, so a
    // sixth of that count is half of its own: 2048 of 4096 with 4 KiB pages.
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
    if (!posix::largeBlocksOnHugePages()) GTEST_SKIP() << "a sanitizer's operator new is in use";
    // Half the range of size_t is more than any address space can hold, so the request fails
    // whatever memory the machine has.
    const std::size_t impossible = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_EQ(::operator new(impossible, std::nothrow), nullptr);
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    // The handler is asked again and again until it frees enough or gives up.
    static int asked = 0;
    const std::new_handler before = std::set_new_handler([] {
        // The third call removes the handler. operator new then finds none and throws, which ends
        // the loop with asked at 3.
        if (++asked == 3) std::set_new_handler(nullptr);
    });
    EXPECT_THROW(static_cast<void>(::operator new(impossible)), std::bad_alloc);
    std::set_new_handler(before);
    EXPECT_EQ(asked, 3);
}

}  // namespace
