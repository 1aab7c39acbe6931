// The e-mail search with the stand-in reading ahead on worker threads, beside what it is held to,
// in the same run and in interleaved rounds (each round runs every side once, in turn):
//
// - a store directory of 20,000 e-mails in 50 folders (and 200,000 with --large), bodies shown:
//   the window's processor and wall time against GMime alone reading the same files on one
//   thread, its peak memory against its memory at rest plus 3 x the result text, and the
//   longest time its event loop did not run;
// - .pst and .ost files written by make-pst, 1,000 and 100,000 messages in 50 folders (and
//   1,000,000 with --large), bodies shown: the first search's wall and processor time against
//   the build before the read-ahead (--before, a build folder of that commit), the opening's
//   processor time, and the time per message at the largest size against that at 1,000.
//
// Each search runs in a child process of its own (mail_search_bench's child, of this build and of
// the build before). A ratio is the median of the rounds' ratios. Run it on a real X server
// (xvfb-run), and through `taskset -c 0,1` for two cores: the children inherit the cores.
//
// Usage: read_ahead_bench --before BUILD [--data DIR] [--rounds N] [--large] [--directory-only]
// (--directory-only: the store directories alone, not the data files)
// Figures are a few rounds on a machine shared with other work; compare the ratios.
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bare_reader.h"
#include "child_process.h"
#include "figure_line.h"
#include "figure_text.h"
#include "store_generator.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;
using bench::grouped;
using bench::SearchFigures;
using bench::verdict;

constexpr std::size_t kFolders = 50;
// What the window's processor time is held to against GMime alone; 1.0 would be the aim.
constexpr double kProcessorPerBare = 1.5;
constexpr double kWallPerBareManyCores = 0.6;
constexpr double kWallPerBareTwoCores = 1.0;
constexpr double kFirstSearchPerBefore = 0.5;
constexpr double kOpenSeconds = 0.5;
constexpr double kLargestPerSmallest = 1.1;
constexpr double kPeakOverRestPerTextByte = 3;
constexpr double kLongestGapMs = 50;

struct Options {
    fs::path before;
    fs::path data;
    int rounds = 3;
    bool large = false;
    bool directoryOnly = false;
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    if (const char* data = std::getenv("TAVIMOR_BENCH_DATA")) options.data = data;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--large") {
            options.large = true;
        } else if (argument == "--directory-only") {
            options.directoryOnly = true;
        } else if (argument == "--before" && i + 1 < argc) {
            options.before = argv[++i];
        } else if (argument == "--data" && i + 1 < argc) {
            options.data = argv[++i];
        } else if (argument == "--rounds" && i + 1 < argc) {
            options.rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr,
                         "usage: read_ahead_bench --before BUILD [--data DIR] "
                         "[--rounds N] [--large] [--directory-only]\n");
            return std::nullopt;
        }
    }
    if (options.before.empty()) {
        std::fprintf(stderr, "--before names the build folder of the commit to compare with\n");
        return std::nullopt;
    }
    if (options.data.empty()) options.data = fs::temp_directory_path() / "tavimor-bench-data";
    return options;
}

std::size_t usableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    return static_cast<std::size_t>(CPU_COUNT(&cores));
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string listed(const std::vector<double>& values) {
    std::string text;
    for (const double value : values) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.2f", text.empty() ? "" : " ", value);
        text += figure;
    }
    return text;
}

struct WindowRun {
    double openProcessor = 0;
    SearchFigures first;
};

// The first search of a child of that build's search benchmark over the store or data file.
std::optional<WindowRun> windowSearch(const fs::path& build, const fs::path& store) {
    const bench::ChildRun run = bench::runChild({{(build / "bench" / "mail_search_bench").string(),
                                                  "--child-twice", "bodies", store.string()}});
    WindowRun result;
    bool searched = false;
    for (const std::string& line : run.lines) {
        const auto opened = bench::FigureLine::read(line, "opened");
        if (opened && opened->fill({{"processor", &result.openProcessor}})) continue;
        if (const auto first = SearchFigures::read(line, "search")) {
            result.first = *first;
            searched = true;
        }
    }
    if (!run.ok || !searched) return std::nullopt;
    return result;
}

// The data file of `messages` messages that make-pst writes, made once and kept.
fs::path preparedDataFile(const fs::path& data, std::size_t messages, const std::string& format) {
    const fs::path file =
        data / "read-ahead" /
        ("mail-" + std::to_string(messages) + "-in-" + std::to_string(kFolders) + "." + format);
    std::error_code error;
    if (fs::file_size(file, error) > 0 && !error) return file;
    fs::create_directories(file.parent_path());
    const fs::path partial = file.string() + ".partial";
    const bench::ChildRun run = bench::runChild(
        {{(bench::thisProgram().parent_path().parent_path() / "tools" / "make-pst").string(),
          partial.string(), "--messages", std::to_string(messages), "--format", format, "--folders",
          std::to_string(kFolders)}});
    if (!run.ok) return {};
    fs::rename(partial, file);
    return file;
}

bool directoryStore(const Options& options, std::size_t emails, std::size_t cores) {
    const fs::path store = bench::preparedMailStore(options.data, emails, kFolders);
    std::vector<double> processorPerBare;
    std::vector<double> wallPerBare;
    std::vector<double> beforeProcessorPerBare;
    std::vector<double> beforeWallPerBare;
    WindowRun last;
    for (int round = 0; round < options.rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        const bench::BareReading bare = bench::readWithGMime(store);
        const double bareWall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto after = windowSearch(bench::thisProgram().parent_path().parent_path(), store);
        const auto before = windowSearch(options.before, store);
        if (!after || !before || bare.emails != emails ||
            after->first.found != static_cast<int>(emails) ||
            after->first.textBytes != before->first.textBytes) {
            std::fprintf(stderr, "the round over %zu e-mails failed or disagreed\n", emails);
            return false;
        }
        processorPerBare.push_back(after->first.processor / bare.processorSeconds);
        wallPerBare.push_back(after->first.elapsed / bareWall);
        beforeProcessorPerBare.push_back(before->first.processor / bare.processorSeconds);
        beforeWallPerBare.push_back(before->first.elapsed / bareWall);
        last = *after;
        std::printf(
            "  round %d: GMime alone %.2f s processor, %.2f s wall; window %.2f s "
            "processor, %.2f s wall; before %.2f s processor, %.2f s wall\n",
            round + 1, bare.processorSeconds, bareWall, after->first.processor,
            after->first.elapsed, before->first.processor, before->first.elapsed);
        std::fflush(stdout);
    }
    const double wallTarget = cores >= 4 ? kWallPerBareManyCores : kWallPerBareTwoCores;
    const SearchFigures& f = last.first;
    const double allowedPeak = f.restMiB + kPeakOverRestPerTextByte * f.textBytes / 1048576;
    std::printf("%s e-mails, bodies shown, on %s:\n", grouped(static_cast<double>(emails)).c_str(),
                f.platform.c_str());
    std::printf("  processor / GMime alone: %.2f (rounds %s; before: %.2f): <= %.1f %s\n",
                median(processorPerBare), listed(processorPerBare).c_str(),
                median(beforeProcessorPerBare), kProcessorPerBare,
                verdict(median(processorPerBare) <= kProcessorPerBare));
    std::printf("  wall / GMime alone: %.2f (rounds %s; before: %.2f): <= %.1f %s\n",
                median(wallPerBare), listed(wallPerBare).c_str(), median(beforeWallPerBare),
                wallTarget, verdict(median(wallPerBare) <= wallTarget));
    std::printf("  peak %.1f MiB against rest + 3 x text %.1f MiB: %s\n", f.peakMiB, allowedPeak,
                verdict(f.peakMiB <= allowedPeak));
    std::printf("  longest event-loop gap %.1f ms: %s\n", f.gapMs,
                verdict(f.gapMs <= kLongestGapMs));
    return true;
}

struct DataFileFigures {
    double perMessage = 0;  // the first search's wall time, this build
};

std::optional<DataFileFigures> dataFile(const Options& options, std::size_t messages,
                                        const std::string& format, std::size_t cores) {
    const fs::path file = preparedDataFile(options.data, messages, format);
    if (file.empty()) {
        std::fprintf(stderr, "make-pst could not write %zu messages\n", messages);
        return std::nullopt;
    }
    std::vector<double> wallPerBefore;
    std::vector<double> processorPerBefore;
    std::vector<double> walls;
    WindowRun last;
    WindowRun lastBefore;
    for (int round = 0; round < options.rounds; ++round) {
        const auto after = windowSearch(bench::thisProgram().parent_path().parent_path(), file);
        const auto before = windowSearch(options.before, file);
        if (!after || !before || after->first.found != before->first.found ||
            after->first.textBytes != before->first.textBytes) {
            std::fprintf(stderr, "the round over %s failed or disagreed\n", file.c_str());
            return std::nullopt;
        }
        wallPerBefore.push_back(after->first.elapsed / before->first.elapsed);
        processorPerBefore.push_back(after->first.processor / before->first.processor);
        walls.push_back(after->first.elapsed);
        last = *after;
        lastBefore = *before;
        std::printf(
            "  round %d: first search %.2f s wall, %.2f s processor; before %.2f s "
            "wall, %.2f s processor\n",
            round + 1, after->first.elapsed, after->first.processor, before->first.elapsed,
            before->first.processor);
        std::fflush(stdout);
    }
    const SearchFigures& f = last.first;
    const double allowedPeak = f.restMiB + kPeakOverRestPerTextByte * f.textBytes / 1048576;
    std::printf("%s messages in an .%s of %s MB, bodies shown, %d found:\n",
                grouped(static_cast<double>(messages)).c_str(), format.c_str(),
                grouped(static_cast<double>(fs::file_size(file)) / 1e6).c_str(), f.found);
    // The wall time is held to the target on four cores or more; on fewer, only the processor
    // time is.
    std::printf("  first search wall / before: %.2f (rounds %s): %s\n", median(wallPerBefore),
                listed(wallPerBefore).c_str(),
                cores >= 4 ? (std::string("<= 0.5 ") +
                              verdict(median(wallPerBefore) <= kFirstSearchPerBefore))
                                 .c_str()
                           : "no target below 4 cores");
    std::printf("  first search processor / before: %.2f (rounds %s): <= 1.0 %s\n",
                median(processorPerBefore), listed(processorPerBefore).c_str(),
                verdict(median(processorPerBefore) <= 1.0));
    std::printf(
        "  opening %.3f s processor: <= %.1f s %s; peak %.1f MiB against %.1f: %s (before: "
        "%.1f against %.1f); longest gap %.1f ms\n",
        last.openProcessor, kOpenSeconds, verdict(last.openProcessor <= kOpenSeconds), f.peakMiB,
        allowedPeak, verdict(f.peakMiB <= allowedPeak), lastBefore.first.peakMiB,
        lastBefore.first.restMiB + kPeakOverRestPerTextByte * lastBefore.first.textBytes / 1048576,
        f.gapMs);
    std::fflush(stdout);
    return DataFileFigures{median(walls) / static_cast<double>(messages)};
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = parseOptions(argc, argv);
    if (!options) return EXIT_FAILURE;
    const std::size_t cores = usableCores();
    std::printf(
        "read-ahead benchmark: nproc %zu, %d interleaved rounds, load average %s; the "
        "machine is shared, so compare the ratios\n",
        cores, options->rounds, bench::loadAverage().c_str());
    std::fflush(stdout);
    bool sound = true;
    std::vector<std::size_t> emails = {20000};
    if (options->large) emails.push_back(200000);
    for (const std::size_t n : emails) sound = directoryStore(*options, n, cores) && sound;

    if (options->directoryOnly) return sound ? EXIT_SUCCESS : EXIT_FAILURE;
    std::vector<std::size_t> messages = {1000, 100000};
    if (options->large) messages.push_back(1000000);
    for (const std::string format : {"pst", "ost"}) {
        std::vector<DataFileFigures> sizes;
        for (const std::size_t n : messages) {
            const auto figures = dataFile(*options, n, format, cores);
            if (!figures) {
                sound = false;
                break;
            }
            sizes.push_back(*figures);
        }
        if (sizes.size() == messages.size()) {
            const double ratio = sizes.back().perMessage / sizes.front().perMessage;
            std::printf(".%s: wall per message at %s / at %s: %.2f: <= %.1f %s\n", format.c_str(),
                        grouped(static_cast<double>(messages.back())).c_str(),
                        grouped(static_cast<double>(messages.front())).c_str(), ratio,
                        kLargestPerSmallest, verdict(ratio <= kLargestPerSmallest));
        }
    }
    std::printf("load average at the end %s\n", bench::loadAverage().c_str());
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
