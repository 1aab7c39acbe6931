// The contact export of the real window over generated store directories of 1,000 and 10,000
// contacts: how long it takes per contact at each size, and the memory it peaks at.
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "process_usage.h"
#include "store_generator.h"
#include "vcl/application.h"
#include "vcl/qt_text.h"

namespace {

struct Result {
    std::size_t contacts = 0;
    std::size_t lines = 0;
    double seconds = 0;
    double peakMiB = 0;
};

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

Result exportContacts(const std::filesystem::path& top, std::size_t contacts) {
    const std::filesystem::path store = top / std::to_string(contacts) / "Carpetas personales";
    bench::writeContactStore(store, contacts);
    const std::filesystem::path config = top / std::to_string(contacts) / "config";
    std::filesystem::create_directories(config / "quendral-tavimor");
    std::ofstream(config / "quendral-tavimor" / "profile") << store.string() << "\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    TformMenuPrincipal form;
    form.show();
    const auto start = std::chrono::steady_clock::now();
    form.listaContactos();
    const auto end = std::chrono::steady_clock::now();

    Result result;
    result.contacts = contacts;
    // The header line comes first.
    result.lines = form.ui().txtContactos->lines().count() - 1;
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.peakMiB = bench::peakResidentMiB();
    return result;
}

}  // namespace

int main() {
    vcl::Application application;
    application.initialize();
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, &closeStrayBoxes);
    guard.start(50);

    const std::filesystem::path top = std::filesystem::temp_directory_path() /
                                      ("contact-export-bench-" + std::to_string(getpid()));
    std::vector<Result> results;
    for (const std::size_t contacts : {std::size_t{1000}, std::size_t{10000}}) {
        results.push_back(exportContacts(top, contacts));
    }
    std::filesystem::remove_all(top);

    bool complete = !g_boxSeen;
    for (const Result& r : results) {
        std::printf(
            "%6zu contacts: %6zu exported, %8.3f s total, %7.1f us per contact, peak %.1f MiB\n",
            r.contacts, r.lines, r.seconds, r.seconds * 1e6 / static_cast<double>(r.contacts),
            r.peakMiB);
        complete = complete && r.lines == r.contacts;
    }
    const double small = results[0].seconds / static_cast<double>(results[0].contacts);
    const double large = results[1].seconds / static_cast<double>(results[1].contacts);
    std::printf("per-contact cost at 10,000 / at 1,000: %.2f\n", large / small);
    application.finalize();
    if (!complete) {
        std::fprintf(stderr, "the export did not write every contact\n");
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
