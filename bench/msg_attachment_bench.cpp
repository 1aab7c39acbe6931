// What a big attachment costs the e-mail search over Outlook item files (.msg): two store
// directories of 1,000 e-mails in 50 folders, written by the writer of make-pst --format msg,
// the same e-mails in both but each carrying a 5 MB attachment in one. The window searches each
// with bodies shown, each search a child process of its own, in turn (A B A B A B); the table
// gives each round and the medians. Targets: the search with attachments at most 1.2 x the
// search without, and its peak memory at most 50 MB above.
//
// Usage: msg_attachment_bench [--data DIR] [--attachment-mib N]. The stores (about 5 GB) are
// kept in DIR/msg between runs. Figures are one run on a shared machine; compare the ratios.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "figure_text.h"
#include "mail_bench_options.h"
#include "msg_store.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;
using bench::SearchFigures;
using bench::verdict;

constexpr std::size_t kMessages = 1000;
constexpr int kRounds = 3;
constexpr double kTimeRatio = 1.2;
constexpr double kExtraPeakMiB = 50;

fs::path preparedStore(const fs::path& data, std::size_t attachmentBytes) {
    msg_writer::MsgOptions options;
    options.attachmentBytes = attachmentBytes;
    const std::string name =
        "mail-" + std::to_string(kMessages) + "-attached-" + std::to_string(attachmentBytes);
    return bench::preparedMsgStore(data, name.c_str(), kMessages, options);
}

std::optional<SearchFigures> windowSearch(const fs::path& store) {
    const bench::ChildRun run =
        bench::runChild({{bench::besideThisProgram("mail_search_bench").string(), "--child",
                          "bodies", store.string()}});
    std::optional<SearchFigures> search;
    for (const std::string& line : run.lines) {
        if (const auto figures = SearchFigures::read(line, "search")) search = figures;
    }
    if (!run.ok) return std::nullopt;
    return search;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::optional<std::size_t> attachmentBytes(int argc, char** argv, std::vector<char*>& rest) {
    std::size_t mib = 5;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--attachment-mib" && i + 1 < argc) {
            mib = std::strtoul(argv[++i], nullptr, 10);
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (mib == 0) return std::nullopt;
    return mib << 20;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    const auto bytes = attachmentBytes(argc, argv, rest);
    const auto options =
        bench::parseMailBenchOptions(static_cast<int>(rest.size()), rest.data(), {kMessages});
    if (!bytes || !options) return EXIT_FAILURE;
    std::printf(
        ".msg store directories of %zu e-mails, without and with a %zu MiB attachment each, "
        "search of the window with bodies shown, each a child process; stores in %s; nproc %ld; "
        "load average %s\n",
        kMessages, *bytes >> 20, (options->data / "msg").c_str(), sysconf(_SC_NPROCESSORS_ONLN),
        bench::loadAverage().c_str());
    std::fflush(stdout);
    const fs::path plain = preparedStore(options->data, 0);
    const fs::path attached = preparedStore(options->data, *bytes);
    std::vector<double> timeRatios;
    std::vector<double> wallRatios;
    std::vector<double> extraPeaks;
    bool sound = true;
    std::printf("  %-6s %16s %16s %7s %16s %16s %7s %12s %12s\n", "round", "without cpu s",
                "with cpu s", "ratio", "without wall s", "with wall s", "ratio", "without MiB",
                "with MiB");
    for (int round = 0; round < kRounds; ++round) {
        const auto without = windowSearch(plain);
        const auto with = windowSearch(attached);
        if (!without || !with) {
            std::fprintf(stderr, "a search failed\n");
            return EXIT_FAILURE;
        }
        sound = sound && without->found == static_cast<int>(kMessages) &&
                with->found == static_cast<int>(kMessages);
        timeRatios.push_back(with->processor / without->processor);
        wallRatios.push_back(with->elapsed / without->elapsed);
        extraPeaks.push_back(with->peakMiB - without->peakMiB);
        std::printf("  %-6d %16.3f %16.3f %7.2f %16.3f %16.3f %7.2f %12.1f %12.1f\n", round + 1,
                    without->processor, with->processor, timeRatios.back(), without->elapsed,
                    with->elapsed, wallRatios.back(), without->peakMiB, with->peakMiB);
        std::fflush(stdout);
    }
    const double timeRatio = median(timeRatios);
    const double wallRatio = median(wallRatios);
    const double extraPeak = median(extraPeaks);
    std::printf("\ntargets (medians of %d rounds):\n", kRounds);
    std::printf("  processor time with attachments <= 1.2 x without: %.2f: %s\n", timeRatio,
                verdict(timeRatio <= kTimeRatio));
    std::printf("  wall time with attachments <= 1.2 x without: %.2f: %s\n", wallRatio,
                verdict(wallRatio <= kTimeRatio));
    std::printf("  peak memory with attachments <= without + 50 MB: %+.1f MiB: %s\n", extraPeak,
                verdict(extraPeak <= kExtraPeakMiB));
    if (!sound) std::fprintf(stderr, "a search did not find every e-mail\n");
    std::printf("load average at the end %s\n", bench::loadAverage().c_str());
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
