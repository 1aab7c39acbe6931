// The e-mail search of the real window over store directories of Outlook item files (.msg)
// written by the writer of make-pst --format msg: 1,000 e-mails in 50 folders (and 100,000 with
// --large), every e-mail with its body shown, over "Todas las carpetas", beside libgsf alone
// reading the same files (bare_msg_reader: open, subject, sender, plain body, size), each in a
// child process of its own. The two run in turn, A B A B, in three rounds at each size, and the
// ratios are those of each round; the table gives the median. Run it on a real X server (xvfb-run)
// and on Qt's offscreen platform.
//
// Usage: msg_search_bench [--data DIR] [--large]. The stores are kept in DIR/msg between runs.
// Figures are one run on a shared machine; compare the ratios.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "figure_line.h"
#include "figure_text.h"
#include "mail_bench_options.h"
#include "msg_store.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;
using bench::besideThisProgram;
using bench::grouped;
using bench::SearchFigures;
using bench::verdict;

constexpr int kRounds = 3;
constexpr double kSearchPerBare = 1.5;
constexpr double kLargestPerSmallest = 1.1;
constexpr double kPeakOverRestPerTextByte = 3;

struct Bare {
    double messages = 0;
    double read = 0;
};

std::optional<Bare> bareReading(const fs::path& store) {
    const bench::ChildRun run =
        bench::runChild({{besideThisProgram("bare_msg_reader").string(), store.string()}});
    for (const std::string& line : run.lines) {
        const auto figures = bench::FigureLine::read(line, "read");
        Bare b;
        if (run.ok && figures && figures->fill({{"messages", &b.messages}, {"read", &b.read}})) {
            return b;
        }
    }
    return std::nullopt;
}

std::optional<SearchFigures> windowSearch(const fs::path& store) {
    const bench::ChildRun run = bench::runChild(
        {{besideThisProgram("mail_search_bench").string(), "--child", "bodies", store.string()}});
    std::optional<SearchFigures> search;
    for (const std::string& line : run.lines) {
        if (const auto figures = SearchFigures::read(line, "search")) {
            search = figures;
        } else {
            std::fputs(line.c_str(), stdout);
        }
    }
    if (!run.ok) return std::nullopt;
    return search;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Round {
    Bare bare;
    SearchFigures window;
};

struct SizeFigures {
    std::size_t messages = 0;
    std::vector<Round> rounds;
    double windowPerMessage = 0;  // median of the rounds, seconds
    double barePerMessage = 0;
    double ratio = 0;  // median of the rounds' ratios
};

bool withinMemory(const SearchFigures& f) {
    return f.peakMiB <= f.restMiB + kPeakOverRestPerTextByte * f.textBytes / 1048576;
}

void printSize(const SizeFigures& s) {
    const double n = static_cast<double>(s.messages);
    std::printf("\n%s e-mails in %zu folders\n", grouped(n).c_str(), bench::kMailFolders);
    std::printf("  %-6s %14s %14s %7s %9s %9s %13s %10s %9s\n", "round", "libgsf alone", "window",
                "ratio", "rest MiB", "peak MiB", "result bytes", "over/text", "gap ms");
    for (std::size_t r = 0; r < s.rounds.size(); ++r) {
        const Round& round = s.rounds[r];
        const SearchFigures& w = round.window;
        std::printf("  %-6zu %11.1f us %11.1f us %7.2f %9.1f %9.1f %13s %10.2f %9.1f\n", r + 1,
                    round.bare.read / n * 1e6, w.processor / n * 1e6, w.processor / round.bare.read,
                    w.restMiB, w.peakMiB, grouped(w.textBytes).c_str(),
                    w.textBytes > 0 ? (w.peakMiB - w.restMiB) * 1048576 / w.textBytes : 0.0,
                    w.gapMs);
    }
    std::printf("  median  %11.1f us %11.1f us %7.2f\n", s.barePerMessage * 1e6,
                s.windowPerMessage * 1e6, s.ratio);
}

void printTargets(const std::vector<SizeFigures>& sizes) {
    std::printf("\ntargets (medians of %d rounds):\n", kRounds);
    for (const SizeFigures& s : sizes) {
        std::printf("  per message <= 1.5 x libgsf alone at %s: %.2f: %s\n",
                    grouped(static_cast<double>(s.messages)).c_str(), s.ratio,
                    verdict(s.ratio <= kSearchPerBare));
    }
    const SizeFigures& smallest = sizes.front();
    const SizeFigures& largest = sizes.back();
    if (sizes.size() > 1) {
        const double perSmallest = largest.windowPerMessage / smallest.windowPerMessage;
        std::printf("  per message at %s <= 1.1 x that at %s: %.2f (libgsf alone's %.2f): %s\n",
                    grouped(static_cast<double>(largest.messages)).c_str(),
                    grouped(static_cast<double>(smallest.messages)).c_str(), perSmallest,
                    largest.barePerMessage / smallest.barePerMessage,
                    verdict(perSmallest <= kLargestPerSmallest));
    }
    for (const SizeFigures& s : sizes) {
        bool all = true;
        double worst = 0;
        for (const Round& r : s.rounds) {
            all = all && withinMemory(r.window);
            worst = std::max(worst, r.window.peakMiB);
        }
        std::printf(
            "  peak <= rest + 3 x result text at %s, every round: highest peak %.1f MiB: %s\n",
            grouped(static_cast<double>(s.messages)).c_str(), worst, verdict(all));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = bench::parseMailBenchOptions(argc, argv, {1000}, 100000);
    if (!options) return EXIT_FAILURE;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf(
        ".msg store directories, search of the window with bodies shown, beside libgsf alone, "
        "each a child process; stores in %s; platform %s; nproc %ld; load average %s\n",
        (options->data / "msg").c_str(), platform != nullptr ? platform : "xcb",
        sysconf(_SC_NPROCESSORS_ONLN), bench::loadAverage().c_str());
    std::fflush(stdout);
    std::vector<SizeFigures> sizes;
    bool sound = true;
    for (const std::size_t messages : options->sizes) {
        SizeFigures s;
        s.messages = messages;
        const std::string name =
            "mail-" + std::to_string(messages) + "-in-" + std::to_string(bench::kMailFolders);
        const fs::path store = bench::preparedMsgStore(options->data, name.c_str(), messages);
        const double n = static_cast<double>(messages);
        std::vector<double> ratios;
        std::vector<double> window;
        std::vector<double> bare;
        for (int round = 0; round < kRounds; ++round) {
            const auto b = bareReading(store);
            const auto w = windowSearch(store);
            if (!b || !w) {
                std::fprintf(stderr, "the run at %zu messages failed\n", messages);
                return EXIT_FAILURE;
            }
            if (w->found != static_cast<int>(messages)) {
                std::fprintf(stderr, "the window found %d e-mails of %zu\n", w->found, messages);
                sound = false;
            }
            s.rounds.push_back({*b, *w});
            ratios.push_back(w->processor / b->read);
            window.push_back(w->processor / n);
            bare.push_back(b->read / n);
        }
        s.ratio = median(ratios);
        s.windowPerMessage = median(window);
        s.barePerMessage = median(bare);
        printSize(s);
        std::fflush(stdout);
        sizes.push_back(s);
    }
    printTargets(sizes);
    std::printf("load average at the end %s\n", bench::loadAverage().c_str());
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
