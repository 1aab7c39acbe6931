// The e-mail search of the real window over generated store directories of 2,000 and 20,000
// e-mails in 50 folders: the time per e-mail, how much of it is reading the e-mail through the
// stand-in Outlook, and the peak memory. Each size runs in a child process of its own, so that
// its peak memory is its own.
//
// Times are the best of a few runs, as elapsed time and as the processor time of the process;
// on a shared machine the elapsed time also counts the time other work kept the search waiting,
// so the comparison of the two sizes is made on processor time.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "com/automation.h"
#include "mail/obtener_email.h"
#include "store_generator.h"
#include "text/text_list.h"
#include "vcl/application.h"
#include "vcl/memo.h"
#include "vcl/qt_text.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFolders = 50;
constexpr std::size_t kSizes[] = {2000, 20000};
constexpr int kRuns = 5;

struct Times {
    double elapsed = 1e300;
    double processor = 1e300;
};

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One run of `work`, after `prepare`, which is not timed; the best of each kept.
void timeRun(Times& best, const std::function<void()>& prepare, const std::function<void()>& work) {
    prepare();
    const double processor = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    best.elapsed = std::min(best.elapsed, elapsed.count());
    best.processor = std::min(best.processor, processorSeconds() - processor);
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What the search reads of every e-mail, and nothing else: the same folders by the same
// late-bound names, each e-mail's Subject, SenderName, Body and Size.
std::size_t readFolders(const com::Variant& folders) {
    std::size_t read = 0;
    const std::int32_t n = folders.get("Count").toInt();
    for (std::int32_t i = 1; i <= n; ++i) {
        const com::Variant folder = folders.get("Item", {i});
        const com::Variant items = folder.get("Items");
        const std::int32_t m = items.get("Count").toInt();
        for (std::int32_t k = 1; k <= m; ++k) {
            const com::Variant email = items.get("Item", {k});
            const std::string subject = email.get("Subject").toText();
            const std::string sender = email.get("SenderName").toText();
            const std::string body = email.get("Body").toText();
            const double size = email.get("Size").toDouble();
            read += subject.size() + sender.size() + body.size() > 0 && size > 0 ? 1 : 0;
        }
        read += readFolders(folder.get("Folders"));
    }
    return read;
}

std::size_t readEveryEmail() {
    const com::Variant outlook = com::createOleObject("Outlook.Application");
    const com::Variant mapi = outlook.call("GetNameSpace", {"MAPI"});
    return readFolders(mapi.get("Folders"));
}

// The search's lines added to an empty, hidden memo in the slices the search adds them in, a
// megabyte each.
void fillMemo(const text::TextList& lines) {
    vcl::Memo memo;
    std::string slice;
    std::size_t inSlice = 0;
    for (const std::string& line : lines.lines()) {
        if (inSlice++ > 0) slice += '\n';
        slice += line;
        if (slice.size() >= (1u << 20)) {
            memo.addLine(slice);
            slice.clear();
            inSlice = 0;
        }
    }
    if (inSlice > 0) memo.addLine(slice);
}

void printRow(const char* what, const Times& t, double n) {
    std::printf("  %-38s %7.3f s %7.1f us/e-mail   processor %7.3f s %7.1f us/e-mail\n", what,
                t.elapsed, t.elapsed / n * 1e6, t.processor, t.processor / n * 1e6);
}

int measure(std::size_t emails) {
    const fs::path dir =
        fs::temp_directory_path() / ("tavimor-mail-bench-" + std::to_string(getpid()));
    const fs::path agenda = dir / "Agenda";
    const fs::path correo = dir / "Carpetas personales";
    bench::writeContactStore(agenda, 1);
    bench::writeMailStore(correo, emails, kFolders);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    const fs::path profile = dir / "config" / "quendral-tavimor" / "profile";
    // Discovery, when the window opens, wants a contacts folder in the default store; every
    // search reads the profile again, and then finds the mail store alone.
    writeFile(profile, agenda.string() + "\n");

    vcl::Application application;
    application.initialize();
    Times withBodies;
    Times withText;
    Times reading;
    Times memo;
    std::size_t lines = 0;
    {
        TformMenuPrincipal form;
        auto& ui = form.ui();
        ui.PageControl1->setCurrentWidget(ui.TabSheet2);
        form.show();
        QCoreApplication::processEvents();
        writeFile(profile, correo.string() + "\n");

        const auto search = [&](const char* texto) {
            ui.txtCarpetaEmail->setText(UnidadMenuPrincipal::kTodasLasCarpetas);
            ui.txtTextoBusquedaEmail->setText(vcl::toQString(texto));
            ui.bObtenerEmail->click();
        };
        // Every timed run starts from empty results, as the first search after opening does;
        // the store was opened by an earlier search.
        const auto empty = [&] {
            ui.txtEmail->clearAll();
            ui.txtResultadoEmail->clearAll();
        };
        ui.txtCarpetaEmail->setText("");
        ui.bObtenerEmail->click();

        // The kinds take turns, so that a slow spell of the machine does not fall on one alone.
        std::size_t found = 0;
        std::size_t budget = 0;
        std::size_t read = 0;
        for (int run = 0; run < kRuns; ++run) {
            timeRun(withBodies, empty, [&] { search(""); });
            found = static_cast<std::size_t>(UnidadMenuPrincipal::emailsEncontrados);
            lines = UnidadMenuPrincipal::listaEmails.count();
            timeRun(memo, empty, [&] { fillMemo(UnidadMenuPrincipal::listaEmails); });
            timeRun(withText, empty, [&] { search("presupuesto anual"); });
            budget = static_cast<std::size_t>(UnidadMenuPrincipal::emailsEncontrados);
            timeRun(reading, empty, [&] { read = readEveryEmail(); });
        }
        if (found != emails || budget != emails / 100 || read != emails) {
            std::fprintf(stderr, "unexpected counts: %zu found, %zu with the text, %zu read\n",
                         found, budget, read);
            return 1;
        }
    }
    application.finalize();
    const double peak = bench::peakMemoryMiB();
    fs::remove_all(dir);

    const double n = static_cast<double>(emails);
    const auto share = [](double part, double whole) { return 100 * part / whole; };
    std::printf("%zu e-mails, %zu lines listed\n", emails, lines);
    printRow("bodies shown, every e-mail a match:", withBodies, n);
    printRow("\"presupuesto anual\" (1 in 100):", withText, n);
    printRow("reading alone through com::", reading, n);
    printRow("the result memo alone (bodies shown)", memo, n);
    std::printf(
        "  the window's own work, on processor time: %.1f us/e-mail (%.0f %%) with bodies, "
        "%.1f of them the result memo (%.0f %%); %.1f us/e-mail (%.0f %%) with the text\n",
        (withBodies.processor - reading.processor) / n * 1e6,
        share(withBodies.processor - reading.processor, withBodies.processor),
        memo.processor / n * 1e6, share(memo.processor, withBodies.processor),
        (withText.processor - reading.processor) / n * 1e6,
        share(withText.processor - reading.processor, withText.processor));
    std::printf("  peak memory: %.1f MiB\n", peak);
    // For the parent, which compares the sizes.
    std::printf("per-email %zu %.9f %.9f %.9f %.9f\n", emails, withBodies.processor / n,
                withText.processor / n, withBodies.elapsed / n, withText.elapsed / n);
    std::fflush(stdout);
    return 0;
}

// Runs one size in a child process, printing its report and keeping the best time per e-mail of
// each kind.
bool runSize(const std::string& self, std::size_t emails, std::vector<double>& best) {
    const std::string command = "'" + self + "' --emails " + std::to_string(emails);
    FILE* child = popen(command.c_str(), "r");
    if (child == nullptr) return false;
    char line[512];
    while (std::fgets(line, sizeof line, child) != nullptr) {
        std::size_t n = 0;
        std::vector<double> v(4);
        if (std::sscanf(line, "per-email %zu %lf %lf %lf %lf", &n, &v[0], &v[1], &v[2], &v[3]) ==
            5) {
            for (std::size_t i = 0; i < v.size(); ++i) best[i] = std::min(best[i], v[i]);
        } else {
            std::fputs(line, stdout);
        }
    }
    return pclose(child) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--emails") {
        return measure(static_cast<std::size_t>(std::stoul(argv[2])));
    }
    std::printf(
        "E-mail search, \"Todas las carpetas\", %zu folders, e-mails of about 2 KB; each size "
        "in a process of its own; best of %d runs\n",
        kFolders, kRuns);
    std::fflush(stdout);
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // Best per size over two rounds that alternate the sizes, for the same reason.
    std::vector<std::vector<double>> perEmail(2, std::vector<double>(4, 1e300));
    for (int round = 1; round <= 2; ++round) {
        for (std::size_t size = 0; size < 2; ++size) {
            std::printf("round %d of 2\n", round);
            std::fflush(stdout);
            if (!runSize(self, kSizes[size], perEmail[size])) return 1;
        }
    }
    std::vector<double> ratio(4);
    for (std::size_t i = 0; i < ratio.size(); ++i) ratio[i] = perEmail[1][i] / perEmail[0][i];
    std::printf(
        "best processor time per e-mail: %.1f and %.1f us with bodies, %.1f and %.1f us with the "
        "text\n",
        perEmail[0][0] * 1e6, perEmail[1][0] * 1e6, perEmail[0][1] * 1e6, perEmail[1][1] * 1e6);
    std::printf(
        "per e-mail, 20,000 against 2,000 (at most 1.2): processor %.2f with bodies, %.2f with "
        "the text; elapsed %.2f and %.2f\n",
        ratio[0], ratio[1], ratio[2], ratio[3]);
    return ratio[0] <= 1.2 && ratio[1] <= 1.2 ? 0 : 2;
}
