// The e-mail search, discovery and the contact export of the real window over generated .pst files
// of 1,000 and 10,000 messages in 50 folders (and 100,000 with --large, which also holds 10,000
// contacts), beside libpff alone reading the same properties of the same file (bare_libpff_reader)
// and readpst's full export of it, each in a child process of its own, in the same run. Run it on a
// real X server (xvfb-run).
//
// For each size: libpff alone (the processor time of opening the file, where libpff reads its
// whole index, and of reading subject, sender, body and size of every message); readpst -r; and
// in the window, over "Todas las carpetas", every message with its body shown and then
// "presupuesto anual", which one message in a hundred holds. Each window search runs twice in its
// child (the second over what the store kept of the first) and reports processor time per
// message, the memory at rest and at its peak, the result's bytes and the longest event-loop
// gap; the child first opens the store with a search for no folder, and that is reported too.
//
// With --format ost the files are Outlook 2013+ .ost files (4 KiB pages, compressed blocks), and
// the window's first search also runs over the same messages written as a .pst, for the ratio
// of the two.
//
// Usage: pst_search_bench [--format pst|ost] [--data DIR] [--large]. The files are kept in
// DIR/pst between runs.
// Figures are one run on a shared machine; compare the ratios.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "figure_line.h"
#include "figure_text.h"
#include "generated_store.h"
#include "mail_bench_options.h"
#include "pst_writer.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;
using bench::besideThisProgram;
using bench::grouped;
using bench::loadAverage;
using bench::SearchFigures;
using bench::verdict;

constexpr std::size_t kFolders = 50;
constexpr const char* kOneInAHundred = "presupuesto anual";

// What the .pst path is held to at the largest size; an .ost's first search, whose blocks libpff
// reads through the slower of the two DEFLATE libraries, also to the same messages in a .pst.
constexpr double kFirstSearchPerBare = 1.2;
constexpr double kOstFirstSearchPerBare = 0.3;
constexpr double kOstFirstSearchPerPst = 1.2;
constexpr double kLargestPerSmallest = 1.1;
constexpr double kOpenSeconds = 0.5;
constexpr double kCacheCapMiB = 64;
constexpr double kPeakOverRestPerTextByte = 3;

std::size_t contactsFor(std::size_t messages) {
    return messages / 10;
}

// The file of `messages` generated messages, written once and kept: plain bodies, of which every
// hundredth also holds kOneInAHundred.
fs::path preparedPst(const fs::path& data, std::size_t messages, pst_writer::FileFormat format) {
    const char* extension = format == pst_writer::FileFormat::Ost ? ".ost" : ".pst";
    const fs::path file = data / "pst" /
                          ("mail-" + std::to_string(messages) + "-in-" + std::to_string(kFolders) +
                           "-" + std::to_string(contactsFor(messages)) + "-contacts" + extension);
    std::error_code error;
    if (fs::file_size(file, error) > 0 && !error) return file;
    fs::create_directories(file.parent_path());
    pst_writer::GeneratedStoreOptions options;
    options.messages = messages;
    options.folders = kFolders;
    options.contacts = contactsFor(messages);
    options.format = format;
    pst_writer::Store store = pst_writer::generatedStore(options);
    std::size_t first = 0;
    for (pst_writer::Folder& folder : store.top.subfolders) {
        if (folder.containerClass != "IPF.Note") continue;
        auto made = folder.items.at;
        folder.items.at = [made, first](std::size_t i) {
            pst_writer::Item item = made(i);
            if ((first + i) % 100 == 0) item.body += std::string("\n\nEl ") + kOneInAHundred + ".";
            return item;
        };
        first += folder.items.count;
    }
    const fs::path partial = file.string() + ".partial";
    pst_writer::writePst(partial, store);
    fs::rename(partial, file);
    return file;
}

struct BareFigures {
    std::size_t messages = 0;
    double open = 0;
    double read = 0;
};

std::optional<BareFigures> bareReadingOnce(const fs::path& file) {
    const bench::ChildRun run =
        bench::runChild({{besideThisProgram("bare_libpff_reader").string(), file.string()}});
    for (const std::string& line : run.lines) {
        const auto figures = bench::FigureLine::read(line, "read");
        BareFigures f;
        double messages = 0;
        if (run.ok && figures &&
            figures->fill({{"messages", &messages}, {"open", &f.open}, {"read", &f.read}})) {
            f.messages = static_cast<std::size_t>(messages);
            return f;
        }
    }
    return std::nullopt;
}

// The least of a few readings, each part on its own, for a shared machine; one at the largest
// size, where opening alone takes minutes.
std::optional<BareFigures> bareReading(const fs::path& file, std::size_t messages) {
    std::optional<BareFigures> best;
    for (int run = 0; run < (messages > 10000 ? 1 : 3); ++run) {
        const auto reading = bareReadingOnce(file);
        if (!reading) return std::nullopt;
        if (!best) best = reading;
        best->open = std::min(best->open, reading->open);
        best->read = std::min(best->read, reading->read);
    }
    return best;
}

// readpst's export of every folder to mbox files, in a folder that is removed afterwards.
std::optional<double> readpstExport(const fs::path& file, const fs::path& data) {
    const fs::path out = data / ("readpst-" + std::to_string(getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    const bench::ChildRun run =
        bench::runChild({.command = {"readpst", "-q", "-r", "-o", out.string(), file.string()},
                         .discardErrors = true});
    fs::remove_all(out);
    if (!run.ok) return std::nullopt;
    return run.processorSeconds;
}

struct WindowFigures {
    double openProcessor = 0;
    double openElapsed = 0;
    SearchFigures first;
    SearchFigures second;
};

std::optional<WindowFigures> windowSearch(bool bodies, const fs::path& file) {
    const bench::ChildRun run =
        bench::runChild({{besideThisProgram("mail_search_bench").string(), "--child-twice",
                          bodies ? "bodies" : "text", file.string()}});
    WindowFigures f;
    int searches = 0;
    for (const std::string& line : run.lines) {
        const auto opened = bench::FigureLine::read(line, "opened");
        if (opened &&
            opened->fill({{"processor", &f.openProcessor}, {"elapsed", &f.openElapsed}})) {
            continue;
        }
        if (const auto first = SearchFigures::read(line, "search")) {
            f.first = *first;
            ++searches;
        } else if (const auto second = SearchFigures::read(line, "again")) {
            f.second = *second;
            ++searches;
        } else {
            std::fputs(line.c_str(), stdout);
        }
    }
    if (!run.ok || searches != 2) return std::nullopt;
    return f;
}

// Discovery (opening the window) and the contact export of the file's contacts folder, in the
// contact export benchmark's child over a profile that lists the file alone.
std::optional<bench::ExportFigures> windowExport(const fs::path& file, std::size_t contacts) {
    const fs::path config = file.parent_path() / ("config-" + file.stem().string());
    fs::create_directories(config / "quendral-tavimor");
    std::ofstream(config / "quendral-tavimor" / "profile") << file.string() << "\n";
    const bench::ChildRun run =
        bench::runChild({.command = {besideThisProgram("contact_export_bench").string(),
                                     "--measure", config.string(), std::to_string(contacts)},
                         .discardErrors = true});
    for (const std::string& line : run.lines) {
        if (const auto figures = bench::ExportFigures::read(line)) return figures;
    }
    return std::nullopt;
}

struct SizeFigures {
    std::size_t messages = 0;
    double fileMB = 0;
    BareFigures bare;
    double readpst = 0;
    WindowFigures bodies;
    WindowFigures text;
    bench::ExportFigures contacts;
    std::optional<WindowFigures> asPst;  // .ost runs: the same messages in a .pst
};

void printSize(const SizeFigures& s) {
    const double n = static_cast<double>(s.messages);
    const double bare = s.bare.read / n;
    std::printf("\n%s messages in %zu folders, %s contacts, %.1f MB\n", grouped(n).c_str(),
                kFolders, grouped(static_cast<double>(contactsFor(s.messages))).c_str(), s.fileMB);
    std::printf("  libpff alone: opening %.3f s; reading %.1f us/message (open + read %.1f)\n",
                s.bare.open, bare * 1e6, (s.bare.open + s.bare.read) / n * 1e6);
    std::printf("  readpst -r, whole export: %.1f us/message, %.2f x libpff alone's open + read\n",
                s.readpst / n * 1e6, s.readpst / (s.bare.open + s.bare.read));
    std::printf("  window: opening the store (a search for no folder) %.3f s processor, %.3f s\n",
                s.bodies.openProcessor, s.bodies.openElapsed);
    std::printf("  %-28s %11s %7s %11s %9s %9s %13s %10s %9s\n", "search", "processor", "x bare",
                "elapsed", "rest MiB", "peak MiB", "result bytes", "over/text", "gap ms");
    const auto row = [&](const char* name, const SearchFigures& f) {
        const double overRest = (f.peakMiB - f.restMiB) * 1048576;
        std::printf("  %-28s %8.1f us %7.2f %8.1f us %9.1f %9.1f %13s %10.2f %9.1f\n", name,
                    f.processor / n * 1e6, f.processor / n / bare, f.elapsed / n * 1e6, f.restMiB,
                    f.peakMiB, grouped(f.textBytes).c_str(),
                    f.textBytes > 0 ? overRest / f.textBytes : 0.0, f.gapMs);
    };
    const double contacts = static_cast<double>(contactsFor(s.messages));
    std::printf(
        "  window: discovery (opening the window) %.3f s processor; contact export "
        "%.1f us/contact, %s lines, rest %.1f MiB, peak %.1f MiB, %s bytes\n",
        s.contacts.discovery, s.contacts.processor / contacts * 1e6,
        grouped(static_cast<double>(s.contacts.lines)).c_str(), s.contacts.restMiB,
        s.contacts.peakMiB, grouped(s.contacts.textBytes).c_str());
    row("bodies shown, first", s.bodies.first);
    row("bodies shown, second", s.bodies.second);
    row("\"presupuesto anual\", first", s.text.first);
    row("\"presupuesto anual\", second", s.text.second);
    if (s.asPst) row("as a .pst, bodies shown, first", s.asPst->first);
}

void printTargets(const SizeFigures& smallest, const SizeFigures& largest) {
    const double n = static_cast<double>(largest.messages);
    const double bare = largest.bare.read / n;
    const SearchFigures& b = largest.bodies.first;
    std::printf("\ntargets at %s messages:\n", grouped(n).c_str());
    const double bodiesPerBare = b.processor / n / bare;
    const double textPerBare = largest.text.first.processor / n / bare;
    if (largest.asPst) {
        const double perPst = b.processor / largest.asPst->first.processor;
        std::printf(
            "  first search <= 0.3 x libpff alone: %.2f bodies shown, %.2f with the text: %s\n",
            bodiesPerBare, textPerBare,
            verdict(std::max(bodiesPerBare, textPerBare) <= kOstFirstSearchPerBare));
        std::printf("  first search <= 1.2 x the same messages in a .pst, bodies shown: %.2f: %s\n",
                    perPst, verdict(perPst <= kOstFirstSearchPerPst));
    } else {
        std::printf(
            "  first search <= 1.2 x libpff alone: %.2f bodies shown, %.2f with the text: %s\n",
            bodiesPerBare, textPerBare,
            verdict(std::max(bodiesPerBare, textPerBare) <= kFirstSearchPerBare));
    }
    if (largest.messages != smallest.messages) {
        const double small = static_cast<double>(smallest.messages);
        const double perSmallest = (b.processor / n) / (smallest.bodies.first.processor / small);
        const double barePerSmallest = bare / (smallest.bare.read / small);
        std::printf(
            "  per message <= 1.1 x that at %s, bodies shown: %.2f (libpff alone's reading "
            "%.2f, its opening per message %.2f): %s\n",
            grouped(small).c_str(), perSmallest, barePerSmallest,
            (largest.bare.open / n) / (smallest.bare.open / small),
            verdict(perSmallest <= kLargestPerSmallest));
    }
    std::printf("  opening the file <= 0.5 s: %.2f s in the window, libpff's own %.2f s: %s\n",
                largest.bodies.openElapsed, largest.bare.open,
                verdict(largest.bodies.openElapsed <= kOpenSeconds));
    const double allowed =
        b.restMiB + kCacheCapMiB + kPeakOverRestPerTextByte * b.textBytes / 1048576;
    std::printf(
        "  peak <= rest + cache cap + 3 x result text, bodies shown: %.1f MiB against "
        "%.1f: %s\n",
        b.peakMiB, allowed, verdict(b.peakMiB <= allowed));
}

// The file format asked for with --format, taken out of the arguments the other options read.
std::optional<pst_writer::FileFormat> takeFormat(int& argc, char** argv) {
    pst_writer::FileFormat format = pst_writer::FileFormat::Pst;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) != "--format") continue;
        const std::string value = i + 1 < argc ? argv[i + 1] : "";
        if (value != "pst" && value != "ost") {
            std::fprintf(stderr, "--format takes pst or ost\n");
            return std::nullopt;
        }
        format = value == "ost" ? pst_writer::FileFormat::Ost : pst_writer::FileFormat::Pst;
        std::copy(argv + i + 2, argv + argc, argv + i);
        argc -= 2;
        break;
    }
    return format;
}

}  // namespace

int main(int argc, char** argv) {
    const auto format = takeFormat(argc, argv);
    if (!format) return EXIT_FAILURE;
    const bool ost = *format == pst_writer::FileFormat::Ost;
    const auto options = bench::parseMailBenchOptions(argc, argv, {1000, 10000}, 100000);
    if (!options) return EXIT_FAILURE;
    std::printf(
        "%s search of the shown window, \"Todas las carpetas\", beside libpff alone and "
        "readpst, each a child process; files in %s; load average %s\n",
        ost ? ".ost" : ".pst", (options->data / "pst").c_str(), loadAverage().c_str());
    std::fflush(stdout);
    std::vector<SizeFigures> sizes;
    bool sound = true;
    for (const std::size_t messages : options->sizes) {
        SizeFigures s;
        s.messages = messages;
        const fs::path file = preparedPst(options->data, messages, *format);
        s.fileMB = static_cast<double>(fs::file_size(file)) / 1e6;
        const auto bare = bareReading(file, messages);
        const auto readpst = readpstExport(file, options->data);
        const auto bodies = windowSearch(true, file);
        const auto text = windowSearch(false, file);
        const auto contacts = windowExport(file, contactsFor(messages));
        if (!bare || !readpst || !bodies || !text || !contacts) {
            std::fprintf(stderr, "the run at %zu messages failed\n", messages);
            return EXIT_FAILURE;
        }
        s.bare = *bare;
        s.readpst = *readpst;
        s.bodies = *bodies;
        s.text = *text;
        s.contacts = *contacts;
        if (ost) {
            s.asPst = windowSearch(
                true, preparedPst(options->data, messages, pst_writer::FileFormat::Pst));
            if (!s.asPst) {
                std::fprintf(stderr, "the .pst run at %zu messages failed\n", messages);
                return EXIT_FAILURE;
            }
        }
        printSize(s);
        std::fflush(stdout);
        // The bare reader also counts the contacts and the calendar's appointment.
        const int expected = static_cast<int>(messages);
        if (s.bodies.first.found != expected || s.bodies.second.found != expected ||
            s.text.first.found != expected / 100 || s.text.second.found != expected / 100) {
            std::fprintf(stderr,
                         "unexpected matches: %d/%d with bodies shown, %d/%d with the text\n",
                         s.bodies.first.found, s.bodies.second.found, s.text.first.found,
                         s.text.second.found);
            sound = false;
        }
        sizes.push_back(s);
    }
    printTargets(sizes.front(), sizes.back());
    std::printf("load average at the end %s\n", loadAverage().c_str());
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}
