// Inflating the compressed blocks of an Outlook 2013+ .ost, as they lie in the file, with the two
// DEFLATE libraries Debian has: libdeflate (one call for a buffer of known size, which the reader
// uses) and zlib. Prints the processor time per MB of inflated data for each, over rounds taken in
// turn, and their ratio.
//
//   block_inflate_bench FILE.ost [ROUNDS]
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "store/little_endian.h"

namespace {

std::uint64_t get(const std::string& bytes, std::size_t at, std::size_t width) {
    return outlook::readLittleEndian(bytes, at, width);
}

struct Block {
    std::size_t offset;
    std::size_t size;
    std::size_t inflated;
};

// Every leaf entry of the block B-tree below the page (4 KiB pages: the count in two bytes at
// 4056, the entry size and level after the capacity).
void collect(const std::string& file, std::size_t page, int depth, std::vector<Block>& blocks) {
    if (depth > 16 || page + 4096 > file.size()) return;
    const std::size_t count = get(file, page + 4056, 2);
    const std::size_t entrySize = get(file, page + 4060, 1);
    const std::size_t level = get(file, page + 4061, 1);
    for (std::size_t i = 0; i < count && (i + 1) * entrySize <= 4056; ++i) {
        const std::size_t at = page + i * entrySize;
        if (level > 0) {
            collect(file, get(file, at + 16, 8), depth + 1, blocks);
        } else {
            const Block block{get(file, at + 8, 8), get(file, at + 16, 2), get(file, at + 18, 2)};
            if (block.size != block.inflated && block.offset + block.size <= file.size()) {
                blocks.push_back(block);
            }
        }
    }
}

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Inflate>
double secondsFor(const std::string& file, const std::vector<Block>& blocks, Inflate inflate) {
    std::string out(65536, '\0');
    const double start = processorSeconds();
    for (const Block& block : blocks) {
        if (!inflate(file.data() + block.offset, block.size, out.data(), block.inflated)) {
            std::fprintf(stderr, "a block failed to inflate at %zu\n", block.offset);
        }
    }
    return processorSeconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE.ost [ROUNDS]\n", argv[0]);
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 4096 || get(file, 10, 2) != 36) {
        std::fprintf(stderr, "%s is not a 4 KiB-page .ost\n", argv[1]);
        return 2;
    }
    std::vector<Block> blocks;
    collect(file, get(file, 240, 8), 0, blocks);
    std::size_t stored = 0;
    std::size_t inflated = 0;
    for (const Block& block : blocks) {
        stored += block.size;
        inflated += block.inflated;
    }
    if (blocks.empty()) {
        std::fprintf(stderr, "no compressed blocks\n");
        return 1;
    }
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    const auto viaLibdeflate = [&](const char* data, std::size_t size, char* out,
                                   std::size_t want) {
        return libdeflate_zlib_decompress(decompressor, data, size, out, want, nullptr) ==
               LIBDEFLATE_SUCCESS;
    };
    const auto viaZlib = [](const char* data, std::size_t size, char* out, std::size_t want) {
        uLongf length = want;
        return uncompress(reinterpret_cast<Bytef*>(out), &length,
                          reinterpret_cast<const Bytef*>(data), size) == Z_OK &&
               length == want;
    };
    // Each library inflates every block many times a round, so that a round lasts long enough to
    // time; the rounds alternate, since these machines drift from minute to minute.
    const int passes = int(std::max<std::size_t>(1, (200u << 20) / inflated));
    std::vector<double> ratios;
    double ownTotal = 0;
    double zlibTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        double own = 0;
        double other = 0;
        for (int pass = 0; pass < passes; ++pass) own += secondsFor(file, blocks, viaLibdeflate);
        for (int pass = 0; pass < passes; ++pass) other += secondsFor(file, blocks, viaZlib);
        ratios.push_back(own / other);
        ownTotal += own;
        zlibTotal += other;
    }
    libdeflate_free_decompressor(decompressor);
    std::sort(ratios.begin(), ratios.end());
    const double megabytes = double(inflated) * passes * rounds / 1e6;
    std::printf("%zu compressed blocks in %s: %.2f MB stored, %.2f MB inflated (mean %.0f bytes)\n",
                blocks.size(), argv[1], stored / 1e6, inflated / 1e6,
                double(inflated) / double(blocks.size()));
    std::printf("  libdeflate: %.2f ms of processor time per inflated MB\n",
                ownTotal / megabytes * 1e3);
    std::printf("  zlib:       %.2f ms per inflated MB\n", zlibTotal / megabytes * 1e3);
    std::printf("  libdeflate / zlib, median of %d rounds: %.2f\n", rounds,
                ratios[ratios.size() / 2]);
    return 0;
}
