// The contact export of the real window over generated store directories of 1,000, 10,000 and
// 100,000 contacts (all six fields and the header), shown on the display it is given and on Qt's
// offscreen platform, each export in a process of its own: processor time per contact, the
// memory at rest and at peak against the bytes of the result, and how the sizes and the two
// platforms compare. Run it under xvfb-run to have a real X server beside the offscreen runs.
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "child_process.h"
#include "process_usage.h"
#include "store_generator.h"
#include "vcl/application.h"
#include "vcl/qt_text.h"
#include "window_figures.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSizes[] = {1000, 10000, 100000};

// A modal box would stop an unattended run; close it and fail the benchmark with its text.
bool g_boxSeen = false;

void closeStrayBoxes() {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    g_boxSeen = true;
    std::string text;
    if (auto* message = qobject_cast<QMessageBox*>(box)) text = vcl::toText(message->text());
    std::fprintf(stderr, "unexpected modal box: %s\n", text.c_str());
    box->close();
}

fs::path preparedStore(const fs::path& top, std::size_t contacts) {
    const fs::path store = top / std::to_string(contacts) / "Carpetas personales";
    if (!fs::exists(store)) bench::writeContactStore(store, contacts);
    const fs::path config = top / std::to_string(contacts) / "config";
    fs::create_directories(config / "quendral-tavimor");
    std::ofstream(config / "quendral-tavimor" / "profile") << store.string() << "\n";
    return config;
}

// One export in this process, printed as a line of bench::ExportFigures; discovery is the
// processor time of opening the window, which lists every folder.
int measure(const fs::path& config, std::size_t contacts) {
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    vcl::Application application;
    application.initialize();
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &closeStrayBoxes);
    guard.start(50);
    bench::ExportFigures figures;
    figures.contacts = contacts;
    {
        const double opening = bench::processorSeconds();
        TformMenuPrincipal form;
        figures.discovery = bench::processorSeconds() - opening;
        form.show();
        // The export's folder lies under the default store, which discovery lists first; a
        // store directory is named as the window expects, a .pst after its own name.
        const text::TextList folders = form.ui().txtCarpetaPersonal->items();
        if (!folders.empty()) form.ui().txtCarpetaPersonal->setText(folders[0]);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        figures.restMiB = bench::residentMiB();
        bench::resetPeakResident();
        const double start = bench::processorSeconds();
        form.ui().bObterContactos->click();
        figures.processor = bench::processorSeconds() - start;
        figures.peakMiB = bench::peakResidentMiB();
        const std::string text = form.ui().txtContactos->text();
        figures.textBytes = static_cast<double>(text.size());
        figures.lines = form.ui().txtContactos->lines().count() - 1;
    }
    application.finalize();
    figures.line().print();
    return g_boxSeen || figures.lines != contacts ? EXIT_FAILURE : EXIT_SUCCESS;
}

struct Result {
    double perContact = 0;
    double rest = 0;
    double peak = 0;
    std::size_t bytes = 0;
};

bool runChild(const std::string& platform, const fs::path& config, std::size_t contacts,
              Result& result) {
    const bench::ChildRun run =
        bench::runChild({.command = {bench::thisProgram().string(), "--measure", config.string(),
                                     std::to_string(contacts)},
                         .environment = {"QT_QPA_PLATFORM=" + platform},
                         .discardErrors = true});
    std::optional<bench::ExportFigures> figures;
    for (const std::string& line : run.lines) {
        if (const auto read = bench::ExportFigures::read(line)) figures = read;
    }
    if (!run.ok || !figures) return false;
    result.perContact = figures->processor / static_cast<double>(figures->contacts);
    result.rest = figures->restMiB;
    result.peak = figures->peakMiB;
    result.bytes = static_cast<std::size_t>(figures->textBytes);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure") {
        return measure(argv[2], std::stoul(argv[3]));
    }
    const fs::path top =
        fs::temp_directory_path() / ("contact-export-bench-" + std::to_string(getpid()));
    std::vector<std::string> platforms;
    if (std::getenv("DISPLAY") != nullptr) platforms.push_back("xcb");
    platforms.push_back("offscreen");
    std::printf(
        "Contact export, six fields and the header, contacts in files of 100 vCards; each "
        "export in a process of its own\n");
    std::printf(
        "  contacts  platform    processor/contact   rest MiB  peak MiB  result bytes  "
        "(peak-rest)/text\n");
    std::map<std::string, std::map<std::size_t, Result>> results;
    bool ok = true;
    for (const std::size_t contacts : kSizes) {
        const fs::path config = preparedStore(top, contacts);
        for (const std::string& platform : platforms) {
            Result r;
            if (!runChild(platform, config, contacts, r)) {
                std::fprintf(stderr, "the export of %zu contacts on %s failed\n", contacts,
                             platform.c_str());
                ok = false;
                continue;
            }
            results[platform][contacts] = r;
            std::printf("  %8zu  %-9s   %10.1f us      %8.1f  %8.1f  %12zu  %6.2f\n", contacts,
                        platform.c_str(), r.perContact * 1e6, r.rest, r.peak, r.bytes,
                        (r.peak - r.rest) * 1048576.0 / static_cast<double>(r.bytes));
            std::fflush(stdout);
        }
    }
    fs::remove_all(top);
    if (!ok) return EXIT_FAILURE;
    for (const std::string& platform : platforms) {
        auto& bysize = results[platform];
        std::printf("%s: per contact at 100,000 / at 1,000: %.2f (at most 1.1)\n", platform.c_str(),
                    bysize[100000].perContact / bysize[1000].perContact);
    }
    if (results.count("xcb") != 0) {
        for (const std::size_t contacts : kSizes) {
            std::printf(
                "%zu contacts: real window / offscreen per contact: %.2f (at most 1.2)\n", contacts,
                results["xcb"][contacts].perContact / results["offscreen"][contacts].perContact);
        }
    }
    return EXIT_SUCCESS;
}
