// The search for Outlook files over this machine's whole file system: that it ends and how long
// it takes, by itself and through "Buscar archivos de Outlook…", and how soon after "Detener" it
// has stopped, pressed at several moments of the search. Prints what it measured and on what.
//
//     data_file_search_bench [--stops N] [ROOT...]     (ROOT: / unless given)
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "profile_tool/data_file_search.h"
#include "profile_tool/find_dialog.h"
#include "profile_tool/profile_stores.h"
#include "profile_tool/profile_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using outlook::profile_tool::FindDialog;
using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using outlook::profile_tool::SearchPlace;

// No depth bound: every folder below the root.
constexpr int kWholeTree = 1 << 20;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The search alone, on this thread: how many folders and files, in what time.
void searchAlone(const std::vector<SearchPlace>& places, const char* what) {
    std::size_t folders = 0;
    std::size_t found = 0;
    outlook::profile_tool::SearchEvents events;
    events.entering = [&](const std::filesystem::path&, std::size_t) { ++folders; };
    events.found = [&](const outlook::profile_tool::FoundDataFile&) { ++found; };
    const auto start = Clock::now();
    const auto outcome = outlook::profile_tool::searchDataFiles(places, events, {});
    std::printf(
        "search alone, %s: %.2f s, %zu folders entered, %zu data files, %zu folders "
        "unreadable, %s\n",
        what, secondsSince(start), folders, found, outcome.unreadableFolders,
        outcome.stopped ? "stopped" : "ended");
}

FindDialog& openSearch(ProfileWindow& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Buscar archivos de &Outlook…")) button->click();
    }
    return *window.findDialog();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int stops = 10;
    std::vector<SearchPlace> whole;
    std::string roots;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--stops" && i + 1 < argc) {
            stops = std::atoi(argv[++i]);
        } else {
            whole.push_back({argument, kWholeTree});
            roots += ' ' + argument;
        }
    }
    if (whole.empty()) {
        whole.push_back({"/", kWholeTree});
        roots = " /";
    }
    std::printf("the file system below%s, no depth bound\n", roots.c_str());
    searchAlone(whole, "first run");
    searchAlone(whole, "again");

    QTemporaryDir config;
    ProfileStores stores((config.path() + "/profile").toStdString(), whole);
    ProfileWindow window(stores);
    window.show();

    // Through the dialog: from the button to the line saying it is over.
    FindDialog* dialog = &openSearch(window);
    auto start = Clock::now();
    if (!QTest::qWaitFor([&] { return !dialog->isSearching(); }, 600000)) {
        std::printf("the search did not end within 10 minutes\n");
        return 1;
    }
    const double whole_seconds = secondsSince(start);
    std::printf("through the dialog: %.2f s, %d data files; \"%s\" %s\n", whole_seconds,
                dialog->list()->topLevelItemCount(), qPrintable(dialog->progress()->text()),
                qPrintable(dialog->skipped()->text()));
    dialog->close();

    // "Detener" pressed at moments spread over the search; the time until the dialog says it
    // has stopped, which it says once the search's thread is done.
    std::vector<double> latencies;
    for (int i = 0; i < stops; ++i) {
        dialog = &openSearch(window);
        const auto after = std::chrono::duration<double>(whole_seconds * (i + 0.5) / stops);
        QTest::qWait(
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(after).count()));
        if (!dialog->isSearching()) continue;
        start = Clock::now();
        dialog->stopButton()->click();
        // Within a minute, else it counts as a minute. The wait looks every 10 ms at most.
        const bool stopped = QTest::qWaitFor([&] { return !dialog->isSearching(); }, 60000);
        latencies.push_back(stopped ? secondsSince(start) : 60.0);
        dialog->close();
    }
    if (latencies.empty()) {
        std::printf("no search was still going when stopped\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("\"Detener\" pressed %zu times: stopped after %.1f ms at most, %.1f ms median\n",
                latencies.size(), latencies.back() * 1000, latencies[latencies.size() / 2] * 1000);
    return latencies.back() <= 0.2 ? 0 : 1;
}
