// The processor time a message costs the directory store's reader on 1, 2 and 4 threads at once,
// beside GMime alone on one thread: what threads parsing the same kind of mail share (GLib's
// type system and slice magazines, the allocator's arenas) shows as time per message that grows
// with the threads. Every item of the store is read once per side; the threads take runs of
// consecutive items, as the read-ahead's workers do. Rounds are interleaved (each runs every
// side once, in turn) and the figures are their medians; every side's records are checked to be
// the same, byte for byte.
//
// Usage: parse_workers_bench [--data DIR] [--emails N] [--rounds N]
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bare_reader.h"
#include "directory/directory_store.h"
#include "directory/mail_reader_process.h"
#include "process_usage.h"
#include "store/store.h"
#include "store_generator.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFolders = 50;
constexpr std::size_t kRunLength = 16;
const std::vector<std::size_t> kThreadCounts = {1, 2, 4};

struct Options {
    fs::path data = fs::temp_directory_path() / "tavimor-bench-data";
    std::size_t emails = 20000;
    int rounds = 5;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    if (const char* data = std::getenv("TAVIMOR_BENCH_DATA")) options.data = data;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (argument == "--emails" && i + 1 < argc) {
            options.emails = static_cast<std::size_t>(std::max(1, std::atoi(argv[++i])));
        } else if (argument == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: parse_workers_bench [--data DIR] [--emails N] [--rounds N]\n");
            return std::nullopt;
        }
    }
    return options;
}

struct Item {
    const outlook::store::Folder* folder;
    std::size_t index;
};

void collectItems(const outlook::store::Folder& folder, std::vector<Item>& items) {
    for (std::size_t i = 0; i < folder.itemCount(); ++i) items.push_back({&folder, i});
    for (std::size_t i = 0; i < folder.folderCount(); ++i) collectItems(folder.folder(i), items);
}

// A digest of every field the search shows, so that two sides can be compared byte for byte.
std::uint64_t digest(const outlook::store::ItemRecord& record) {
    const std::hash<std::string> hash;
    return hash(record.subject) * 3 + hash(record.senderName) * 5 + hash(record.body) * 7 +
           static_cast<std::uint64_t>(record.size);
}

struct Reading {
    double processor = 0;
    double wall = 0;
    std::vector<std::uint64_t> digests;
};

// Reads items 0 to count - 1 on `threads` threads at once, a run of consecutive items at a time:
// `read` reads items begin to end - 1 into the digests.
using ReadRun = std::function<void(std::size_t begin, std::size_t end, std::uint64_t* digests)>;

// The processor time of this process and of the children it waited for (the reader processes,
// which end with their threads).
double processorWithChildren() {
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    return bench::processorSeconds() + bench::processorSeconds(children);
}

Reading readOnThreads(std::size_t count, std::size_t threads, const ReadRun& read) {
    Reading reading;
    reading.digests.assign(count, 0);
    std::atomic<std::size_t> nextRun{0};
    const auto work = [&] {
        for (;;) {
            const std::size_t begin = nextRun.fetch_add(kRunLength);
            if (begin >= count) return;
            read(begin, std::min(count, begin + kRunLength), reading.digests.data());
        }
    };
    const double processorStart = processorWithChildren();
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<std::thread> running;
    for (std::size_t t = 0; t < threads; ++t) running.emplace_back(work);
    for (std::thread& thread : running) thread.join();
    reading.wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    reading.processor = processorWithChildren() - processorStart;
    return reading;
}

// One way of reading the store, on 1, 2 and 4 threads, with its figures per message.
struct Side {
    Side(const char* sideName, ReadRun reader) : name(sideName), read(std::move(reader)) {}

    const char* name;
    ReadRun read;
    std::vector<std::vector<double>> processor = std::vector<std::vector<double>>(3);
    std::vector<std::vector<double>> wall = std::vector<std::vector<double>>(3);
    std::vector<std::uint64_t> reference;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::size_t usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&cores));
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) return EXIT_FAILURE;
    const fs::path dir = bench::preparedMailStore(options->data, options->emails, kFolders);
    const std::vector<fs::path> files = bench::emlFiles(dir);
    const auto store = outlook::directory::openDirectoryStore(dir);
    std::vector<Item> items;
    collectItems(store->root(), items);
    if (files.size() != items.size()) {
        std::fprintf(stderr, "%zu .eml files, %zu items\n", files.size(), items.size());
        return EXIT_FAILURE;
    }
    std::printf("parse workers: nproc %zu, %zu items, %d interleaved rounds\n", usableCores(),
                items.size(), options->rounds);

    std::vector<Side> sides;
    sides.emplace_back("GMime alone", [&](std::size_t begin, std::size_t end, std::uint64_t* into) {
        for (std::size_t i = begin; i < end; ++i) {
            into[i] = bench::readMessageWithGMime(bench::fileBytes(files[i]));
        }
    });
    sides.emplace_back("directory store",
                       [&](std::size_t begin, std::size_t end, std::uint64_t* into) {
                           for (std::size_t i = begin; i < end; ++i) {
                               try {
                                   into[i] = digest(items[i].folder->item(items[i].index));
                               } catch (const outlook::store::StoreError&) {
                                   into[i] = 1;
                               }
                           }
                       });
    // As the read-ahead's workers read: a run at a time, through a reader process per thread.
    sides.emplace_back(
        "reader processes", [&](std::size_t begin, std::size_t end, std::uint64_t* into) {
            thread_local const outlook::directory::MailReaderForThisThread reader;
            while (begin < end) {
                // A run ends with its folder.
                const outlook::store::Folder& folder = *items[begin].folder;
                std::size_t stop = begin + 1;
                while (stop < end && items[stop].folder == &folder) ++stop;
                folder.readRun(items[begin].index, stop - begin,
                               [&](std::size_t index, outlook::store::ItemReading reading) {
                                   into[begin + index - items[begin].index] =
                                       reading.record ? digest(*reading.record) : 1;
                                   return true;
                               });
                begin = stop;
            }
        });
    const double perItem = 1e6 / static_cast<double>(items.size());
    for (int round = 0; round < options->rounds; ++round) {
        std::printf("  round %d:", round + 1);
        for (Side& side : sides) {
            for (std::size_t k = 0; k < kThreadCounts.size(); ++k) {
                Reading reading = readOnThreads(items.size(), kThreadCounts[k], side.read);
                if (side.reference.empty()) side.reference = reading.digests;
                if (reading.digests != side.reference) {
                    std::fprintf(stderr, "\n%s on %zu threads read other records than on one\n",
                                 side.name, kThreadCounts[k]);
                    return EXIT_FAILURE;
                }
                side.processor[k].push_back(reading.processor * perItem);
                side.wall[k].push_back(reading.wall * perItem);
                std::printf(" %.1f", side.processor[k].back());
            }
            std::printf(" |");
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    const double bare = median(sides.front().processor[0]);
    std::printf(
        "per message, medians (processor us, x GMime alone on one thread, x the same "
        "side on one thread; wall us):\n");
    for (const Side& side : sides) {
        for (std::size_t k = 0; k < kThreadCounts.size(); ++k) {
            const double processor = median(side.processor[k]);
            std::printf("  %-16s %zu thread%s: %6.1f us  %.2f x  %.2f x  wall %6.1f us\n",
                        side.name, kThreadCounts[k], kThreadCounts[k] == 1 ? " " : "s", processor,
                        processor / bare, processor / median(side.processor[0]),
                        median(side.wall[k]));
        }
    }
    return EXIT_SUCCESS;
}
