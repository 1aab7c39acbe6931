// The e-mail search of the real window, shown, over generated store directories of 2,000 and
// 20,000 e-mails in 50 folders (and 200,000 with --large), beside GMime alone reading the same
// files in the same run. Run it on a real X server (xvfb-run) and on Qt's offscreen platform:
// what the window paints and lays out is part of what a user waits for, and a hidden memo costs
// about half of what a shown one does.
//
// For each size, two searches through the window's own button over "Todas las carpetas": every
// e-mail with its body shown, and "presupuesto anual", which one e-mail in a hundred holds. Each
// search runs in a child process of its own, so that its memory is its own, and reports:
// processor time per e-mail and its ratio to GMime alone, the memory at rest before the search
// and its peak during it, the bytes of the result text, and the longest time the event loop did
// not run from the click until the results were in the memo. At the largest size the result of
// the first search is then saved through the window's save button.
//
// Usage: mail_search_bench [--data DIR] [--large]. The stores are kept in DIR between runs.
// Figures are one run on a shared machine; compare the ratios.
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "bare_reader.h"
#include "child_process.h"
#include "figure_line.h"
#include "figure_text.h"
#include "mail_bench_options.h"
#include "obtener_email.h"
#include "process_usage.h"
#include "store_generator.h"
#include "vcl/application.h"
#include "vcl/qt_text.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;
using bench::SearchFigures;
using Clock = std::chrono::steady_clock;

constexpr const char* kOneInAHundred = "presupuesto anual";

// What the search is held to at 200,000 e-mails.
constexpr double kPeakOverRestPerTextByte = 3;
constexpr double kBodiesPerBare = 1.5;
constexpr double kOneInAHundredPerBare = 1.1;
constexpr double kLongestGapMs = 50;
constexpr double kLargestPerSmallest = 1.1;
constexpr double kSaveIncreaseMiB = 64;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Gap {
    double ms = 0;
    // When it began, after start(): tells a slow start from a slow end.
    double beganAfter = 0;
};

// The longest time the event loop did not run: a timer asks to run every 5 ms, and each time it
// does, the time since it last ran is a gap.
class LoopGaps {
public:
    LoopGaps() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(std::chrono::milliseconds(5));
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto now = Clock::now();
            if (now - m_last > m_longest) {
                m_longest = now - m_last;
                m_longestFrom = m_last;
            }
            m_last = now;
        });
    }

    void start() {
        m_longest = {};
        m_started = m_last = m_longestFrom = Clock::now();
        m_timer.start();
    }

    // Lets the loop run once more, so that the time after it last ran counts too.
    Gap stop() {
        QEventLoop loop;
        const auto once = QObject::connect(&m_timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(once);
        m_timer.stop();
        return {std::chrono::duration<double, std::milli>(m_longest).count(),
                std::chrono::duration<double>(m_longestFrom - m_started).count()};
    }

private:
    QTimer m_timer;
    Clock::time_point m_started;
    Clock::time_point m_last;
    Clock::time_point m_longestFrom;
    Clock::duration m_longest{};
};

// Answers the save dialog as a user would, through its name box and Save button, and closes any
// other modal box, which would stop an unattended run, keeping its text as a failure.
class ModalBoxes {
public:
    ModalBoxes() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(std::chrono::milliseconds(10));
    }

    // The next save dialog saves `name` in `folder`; `accepted` runs just before Save is clicked.
    void saveNextAs(const fs::path& folder, const QString& name, std::function<void()> accepted) {
        m_folder = folder;
        m_name = name;
        m_accepted = std::move(accepted);
    }

    const std::vector<std::string>& unexpected() const { return m_unexpected; }

private:
    void poll() {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) return;
        auto* files = qobject_cast<QFileDialog*>(box);
        if (files != nullptr && m_accepted) {
            files->setDirectory(QString::fromStdString(m_folder.string()));
            if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setText(m_name);
            }
            const auto* buttons = files->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            if (QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr) {
                std::exchange(m_accepted, nullptr)();
                save->click();
                return;
            }
        }
        std::string text = vcl::toText(box->windowTitle());
        if (auto* message = qobject_cast<QMessageBox*>(box))
            text += ": " + vcl::toText(message->text());
        m_unexpected.push_back(text);
        box->close();
    }

    QTimer m_poll;
    fs::path m_folder;
    QString m_name;
    std::function<void()> m_accepted;
    std::vector<std::string> m_unexpected;
};

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The bytes of the result text as the search handed it to the memo: every line ended by CR LF.
double resultBytes() {
    double bytes = 0;
    for (const std::string& line : UnidadMenuPrincipal::listaEmails.lines()) {
        bytes += static_cast<double>(line.size() + 2);
    }
    return bytes;
}

// Whether the file holds exactly the result text, read a line at a time so that the check costs
// no copy of a result of hundreds of megabytes.
bool fileHoldsResult(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string read;
    for (const std::string& line : UnidadMenuPrincipal::listaEmails.lines()) {
        read.resize(line.size() + 2);
        if (!in.read(read.data(), static_cast<std::streamsize>(read.size()))) return false;
        if (read.compare(0, line.size(), line) != 0 || read.compare(line.size(), 2, "\r\n") != 0) {
            return false;
        }
    }
    return in.peek() == std::char_traits<char>::eof();
}

struct SaveFigures {
    bool identical = false;
    double fileBytes = 0;
    // Over the memory before the click; and over the memory once the dialog was answered, which
    // leaves out the dialog's own.
    double increaseMiB = 0;
    double writeIncreaseMiB = 0;
    double processor = 0;
    double elapsed = 0;
    double gapMs = 0;

    bench::FigureLine line() const {
        bench::FigureLine figures("save");
        figures.add("identical", identical ? 1 : 0, 0)
            .add("bytes", fileBytes, 0)
            .add("increase", increaseMiB, 3)
            .add("write", writeIncreaseMiB, 3)
            .add("processor", processor, 9)
            .add("elapsed", elapsed, 9)
            .add("gap", gapMs, 3);
        return figures;
    }

    static std::optional<SaveFigures> read(const std::string& line) {
        const auto figures = bench::FigureLine::read(line, "save");
        SaveFigures s;
        double identical = 0;
        if (!figures || !figures->fill({{"identical", &identical},
                                        {"bytes", &s.fileBytes},
                                        {"increase", &s.increaseMiB},
                                        {"write", &s.writeIncreaseMiB},
                                        {"processor", &s.processor},
                                        {"elapsed", &s.elapsed},
                                        {"gap", &s.gapMs}})) {
            return std::nullopt;
        }
        s.identical = identical == 1;
        return s;
    }
};

SaveFigures saveResult(TformMenuPrincipal& form, ModalBoxes& boxes, LoopGaps& gaps,
                       const fs::path& folder) {
    const fs::path file = folder / "Emails.txt";
    fs::create_directories(folder);
    fs::remove(file);
    double peakBeforeAnswer = 0;
    double restAtAnswer = 0;
    boxes.saveNextAs(folder, QStringLiteral("Emails.txt"), [&] {
        peakBeforeAnswer = bench::peakResidentMiB();
        restAtAnswer = bench::residentMiB();
        bench::resetPeakResident();
    });
    SaveFigures figures;
    const double rest = bench::residentMiB();
    bench::resetPeakResident();
    gaps.start();
    const double processor = bench::processorSeconds();
    const auto start = Clock::now();
    form.ui().bGuardarEmail->click();
    figures.gapMs = gaps.stop().ms;
    figures.elapsed = since(start);
    figures.processor = bench::processorSeconds() - processor;
    const double peak = bench::peakResidentMiB();
    figures.increaseMiB = std::max(peak, peakBeforeAnswer) - rest;
    figures.writeIncreaseMiB = peak - restAtAnswer;
    std::error_code error;
    const std::uintmax_t saved = fs::file_size(file, error);
    figures.fileBytes = error ? 0 : static_cast<double>(saved);
    figures.identical = !error && fileHoldsResult(file);
    fs::remove_all(folder);
    return figures;
}

// False when the window was not on the screen within ten seconds.
bool waitUntilExposed(QWidget& window) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    const auto exposed = [&] {
        return window.windowHandle() != nullptr && window.windowHandle()->isExposed();
    };
    while (!exposed() && Clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    QCoreApplication::processEvents();
    return exposed();
}

// The search in the shown window, printed as lines for the parent to read; the profile lists a
// store with a contacts folder until the window is open.
int searchInShownWindow(bool bodies, bool twice, const fs::path& store, const fs::path& profile,
                        const std::optional<fs::path>& saveIn) {
    ModalBoxes boxes;
    LoopGaps gaps;
    TformMenuPrincipal form;
    auto& ui = form.ui();
    ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    form.show();
    if (!waitUntilExposed(form)) {
        std::fprintf(stderr, "the window did not come on the screen\n");
        return EXIT_FAILURE;
    }
    writeFile(profile, store.string() + "\n");

    // A first search for a folder that no store has opens the store, as an earlier search of
    // the session would have; the memory at rest is the window's with the store open.
    ui.txtCarpetaEmail->setText("");
    const double openProcessor = bench::processorSeconds();
    const auto openStart = Clock::now();
    ui.bObtenerEmail->click();
    if (twice) {
        bench::FigureLine("opened")
            .add("processor", bench::processorSeconds() - openProcessor, 9)
            .add("elapsed", since(openStart), 9)
            .print();
    }

    ui.txtCarpetaEmail->setText(UnidadMenuPrincipal::kTodasLasCarpetas);
    ui.txtTextoBusquedaEmail->setText(vcl::toQString(bodies ? "" : kOneInAHundred));
    ui.opBuscarAsunto->setChecked(true);
    ui.opBuscarCuerpo->setChecked(true);
    ui.opMostrarAsunto->setChecked(false);
    QCoreApplication::processEvents();

    // The search through the window's button, printed as a line headed `label`.
    const auto measuredSearch = [&](const char* label) {
        const double rest = bench::residentMiB();
        const bool peakReset = bench::resetPeakResident();
        gaps.start();
        const double processor = bench::processorSeconds();
        const auto start = Clock::now();
        ui.bObtenerEmail->click();
        const Gap gap = gaps.stop();
        const double elapsed = since(start);
        const double used = bench::processorSeconds() - processor;
        const double peak = bench::peakResidentMiB();
        SearchFigures{UnidadMenuPrincipal::emailsEncontrados,
                      used,
                      elapsed,
                      rest,
                      peak,
                      resultBytes(),
                      gap.ms,
                      gap.beganAfter,
                      QGuiApplication::platformName().toStdString()}
            .line(label)
            .print();
        if (!peakReset) std::fprintf(stderr, "the peak memory could not be reset\n");
    };
    measuredSearch("search");
    // The same search again, over what the store has kept of the first.
    if (twice) measuredSearch("again");

    if (saveIn) saveResult(form, boxes, gaps, *saveIn).line().print();
    for (const std::string& box : boxes.unexpected()) {
        std::fprintf(stderr, "unexpected modal box: %s\n", box.c_str());
    }
    return boxes.unexpected().empty() ? EXIT_SUCCESS : EXIT_FAILURE;
}

// One search in this process, with a configuration of its own.
int measureChild(bool bodies, bool twice, const fs::path& store,
                 const std::optional<fs::path>& saveIn) {
    const fs::path dir =
        fs::temp_directory_path() / ("tavimor-mail-bench-" + std::to_string(getpid()));
    const fs::path agenda = dir / "Agenda";
    bench::writeContactStore(agenda, 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const fs::path profile = dir / "config" / "quendral-tavimor" / "profile";
    // Discovery, when the window opens, wants a contacts folder in the default store; every
    // search reads the profile again, and then finds the mail store alone.
    writeFile(profile, agenda.string() + "\n");

    vcl::Application application;
    application.initialize();
    const int status = searchInShownWindow(bodies, twice, store, profile, saveIn);
    application.finalize();
    fs::remove_all(dir);
    return status;
}

// One search in a child process of its own, and the save after it when asked for.
struct SearchRun {
    SearchFigures search;
    std::optional<SaveFigures> save;
};

// Runs one search in a child process and reads its figures; none when the child failed.
std::optional<SearchRun> runSearch(bool bodies, const fs::path& store,
                                   const std::optional<fs::path>& saveIn) {
    std::vector<std::string> command = {bench::thisProgram().string(), "--child",
                                        bodies ? "bodies" : "text", store.string()};
    if (saveIn) command.push_back(saveIn->string());
    const bench::ChildRun child = bench::runChild({command});
    std::optional<SearchFigures> search;
    std::optional<SaveFigures> save;
    for (const std::string& line : child.lines) {
        if (const auto figures = SearchFigures::read(line, "search")) {
            search = figures;
        } else if (const auto saved = SaveFigures::read(line)) {
            save = saved;
        } else {
            std::fputs(line.c_str(), stdout);
        }
    }
    if (!child.ok || !search) return std::nullopt;
    return SearchRun{*search, save};
}

// The machine's load with its processors, for judging how much other work shared it.
std::string loadAverage() {
    return bench::loadAverage() + " (" + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) +
           " processors)";
}

struct SizeFigures {
    std::size_t emails = 0;
    double barePerEmail = 0;
    SearchFigures bodies;
    SearchFigures text;
    // Of the bodies-shown result, at the largest size.
    std::optional<SaveFigures> save;
};

void printSize(const SizeFigures& s) {
    const double n = static_cast<double>(s.emails);
    std::printf("\n%s e-mails on %s; GMime alone %.1f us/e-mail\n", bench::grouped(n).c_str(),
                s.bodies.platform.c_str(), s.barePerEmail * 1e6);
    std::printf("  %-22s %11s %7s %11s %9s %9s %13s %10s  %s\n", "search", "processor", "x bare",
                "elapsed", "rest MiB", "peak MiB", "result bytes", "over/text",
                "longest gap, from (s after the click)");
    for (const auto& [name, f] :
         {std::pair{"bodies shown", &s.bodies}, std::pair{"\"presupuesto anual\"", &s.text}}) {
        const double overRest = (f->peakMiB - f->restMiB) * 1048576;
        std::printf("  %-22s %8.1f us %7.2f %8.1f us %9.1f %9.1f %13s %10.2f  %.1f ms, from %.2f\n",
                    name, f->processor / n * 1e6, f->processor / n / s.barePerEmail,
                    f->elapsed / n * 1e6, f->restMiB, f->peakMiB,
                    bench::grouped(f->textBytes).c_str(),
                    f->textBytes > 0 ? overRest / f->textBytes : 0.0, f->gapMs, f->gapAt);
    }
    if (const auto& save = s.save) {
        std::printf(
            "  save of the bodies-shown result: peak +%.1f MiB over the memo's (+%.1f MiB "
            "once the dialog was answered), %.2f s processor, %.2f s elapsed, longest "
            "gap %.1f ms; file %s bytes, %s the result text\n",
            save->increaseMiB, save->writeIncreaseMiB, save->processor, save->elapsed, save->gapMs,
            bench::grouped(save->fileBytes).c_str(),
            save->identical ? "identical to" : "DIFFERENT from");
    }
}

// The targets, set for 200,000 e-mails, checked at the largest size that ran.
void printTargets(const SizeFigures& smallest, const SizeFigures& largest) {
    const double n = static_cast<double>(largest.emails);
    const auto perBare = [&](const SearchFigures& f) {
        return f.processor / n / largest.barePerEmail;
    };
    const auto perSmallest = [&](const SearchFigures& large, const SearchFigures& small) {
        return (large.processor / n) / (small.processor / static_cast<double>(smallest.emails));
    };
    const SearchFigures& b = largest.bodies;
    const double allowedPeak = b.restMiB + kPeakOverRestPerTextByte * b.textBytes / 1048576;
    std::printf("\ntargets at %s e-mails on %s (set for 200,000):\n", bench::grouped(n).c_str(),
                b.platform.c_str());
    std::printf("  peak <= rest + 3 x result text, bodies shown: %.1f MiB against %.1f: %s\n",
                b.peakMiB, allowedPeak, bench::verdict(b.peakMiB <= allowedPeak));
    std::printf("  processor <= 1.5 x GMime alone, bodies shown: %.2f: %s\n", perBare(b),
                bench::verdict(perBare(b) <= kBodiesPerBare));
    std::printf("  processor <= 1.1 x GMime alone, \"presupuesto anual\": %.2f: %s\n",
                perBare(largest.text),
                bench::verdict(perBare(largest.text) <= kOneInAHundredPerBare));
    std::printf("  no event-loop gap over 50 ms: %.1f ms bodies shown, %.1f ms with the text: %s\n",
                b.gapMs, largest.text.gapMs,
                bench::verdict(std::max(b.gapMs, largest.text.gapMs) <= kLongestGapMs));
    if (largest.emails != smallest.emails) {
        const double bodies = perSmallest(b, smallest.bodies);
        const double text = perSmallest(largest.text, smallest.text);
        std::printf("  per e-mail <= 1.1 x that at %s: %.2f bodies shown, %.2f with the text: %s\n",
                    bench::grouped(static_cast<double>(smallest.emails)).c_str(), bodies, text,
                    bench::verdict(std::max(bodies, text) <= kLargestPerSmallest));
    }
    if (const auto& save = largest.save) {
        std::printf("  save: peak <= memo's + 64 MiB: +%.1f MiB: %s; file identical: %s\n",
                    save->increaseMiB, bench::verdict(save->increaseMiB <= kSaveIncreaseMiB),
                    save->identical ? "yes" : "no");
    }
}

int runAll(const bench::MailBenchOptions& options) {
    std::printf(
        "E-mail search of the shown window, \"Todas las carpetas\", %zu folders, e-mails "
        "of about 2.3 KB; each search in a process of its own; stores in %s\n",
        bench::kMailFolders, options.data.c_str());
    std::printf("over/text is (peak - rest) / result bytes; load average %s\n",
                loadAverage().c_str());
    std::fflush(stdout);
    std::vector<SizeFigures> sizes;
    bool sound = true;
    for (const std::size_t emails : options.sizes) {
        const fs::path store = bench::preparedMailStore(options.data, emails, bench::kMailFolders);
        SizeFigures s;
        s.emails = emails;
        const bench::BareReading bare = bench::bestBareReading(store);
        s.barePerEmail = bare.processorSeconds / static_cast<double>(emails);
        const bool largest = emails == options.sizes.back();
        const fs::path saveIn = options.data / ("saved-" + std::to_string(getpid()));
        const auto bodies =
            runSearch(true, store, largest ? std::optional<fs::path>(saveIn) : std::nullopt);
        const auto text = runSearch(false, store, std::nullopt);
        if (!bodies || !text || bare.emails != emails) {
            std::fprintf(stderr, "the run at %zu e-mails failed\n", emails);
            return EXIT_FAILURE;
        }
        s.bodies = bodies->search;
        s.text = text->search;
        s.save = bodies->save;
        printSize(s);
        std::fflush(stdout);
        if (s.bodies.found != static_cast<int>(emails) ||
            s.text.found != static_cast<int>(emails / 100)) {
            std::fprintf(stderr, "unexpected matches: %d with bodies shown, %d with the text\n",
                         s.bodies.found, s.text.found);
            sound = false;
        }
        if (s.save && !s.save->identical) sound = false;
        sizes.push_back(s);
    }
    printTargets(sizes.front(), sizes.back());
    std::printf("load average at the end %s\n", loadAverage().c_str());
    return sound ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    // --child bodies|text STORE [SAVE_FOLDER], for one search; see runSearch. --child-twice
    // measures a second search after the first, each printed as a line; the .pst benchmark
    // runs it over its files.
    const std::string mode = argc >= 4 ? argv[1] : "";
    if (mode == "--child" || mode == "--child-twice") {
        const std::optional<fs::path> saveIn =
            argc >= 5 ? std::optional<fs::path>(argv[4]) : std::nullopt;
        return measureChild(std::string(argv[2]) == "bodies", mode == "--child-twice", argv[3],
                            saveIn);
    }
    const auto options = bench::parseMailBenchOptions(argc, argv);
    if (!options) return EXIT_FAILURE;
    return runAll(*options);
}
