// Opening a store directory through the stand-in Outlook, as a command's first connection does:
// generated stores of 2,000 and 20,000 e-mails of about 2.3 KB in 50 folders (and 200,000 with
// --large), each opened in a child process of its own by member name (Outlook.Application,
// GetNameSpace("MAPI"), Folders, every folder's Items.Count). It prints, per e-mail, the
// processor time (user and system) of the open, the memory the open left behind, and the
// processor time of a second connection, which finds the store kept and checks that its files
// have not changed.
//
// The stores are written first and then dated a day back, as a store at rest is: nothing in it
// changed a moment ago. The writing leaves the page cache warm, and each size is opened a few
// times, each in a fresh process; the best processor time counts.
//
// Memory is measured once every connection object is released, so what remains is the store the
// stand-in keeps for the process: the heap in use (mallinfo2) and the resident set (after
// malloc_trim), each as the growth over the moment before connecting.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "com/automation.h"
#include "com/com_runtime.h"
#include "com/variant.h"
#include "figure_line.h"
#include "process_usage.h"
#include "store_generator.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFolders = 50;
constexpr int kRuns = 3;

using bench::processorSeconds;

double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

struct Memory {
    double heap = 0;
    double resident = 0;
};

Memory memoryNow() {
    malloc_trim(0);
    return Memory{heapBytes(), bench::residentMiB() * 1048576};
}

std::size_t countItems(const com::Variant& folders) {
    std::size_t items = 0;
    const std::int32_t n = folders.get("Count").toInt();
    for (std::int32_t i = 1; i <= n; ++i) {
        const com::Variant folder = folders.get("Item", {i});
        items += static_cast<std::size_t>(folder.get("Items").get("Count").toInt());
        items += countItems(folder.get("Folders"));
    }
    return items;
}

std::size_t connectAndCount() {
    const com::Variant outlook = com::createOleObject("Outlook.Application");
    const com::Variant mapi = outlook.call("GetNameSpace", {"MAPI"});
    return countItems(mapi.get("Folders"));
}

void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void dateBack(const fs::path& store) {
    const struct timespec dayAgo[2] = {{time(nullptr) - 86400, 0}, {time(nullptr) - 86400, 0}};
    std::vector<fs::path> paths{store};
    for (const auto& entry : fs::recursive_directory_iterator(store)) paths.push_back(entry);
    // Files first, then directories deepest first, so that no later change moves a date again.
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) {
        return a.native().size() > b.native().size();
    });
    for (const fs::path& path : paths) utimensat(AT_FDCWD, path.c_str(), dayAgo, 0);
}

// A profile naming `store`, under `config`.
void writeProfile(const fs::path& config, const fs::path& store) {
    writeFile(config / "quendral-tavimor" / "profile", store.string() + "\n");
}

// In the child: one connection to a tiny store first, so that what the stand-in sets up once
// per process is not counted, then the measured one.
int measure(const fs::path& warmUpConfig, const fs::path& config, std::size_t emails) {
    if (com::FAILED(com::CoInitializeEx(nullptr, com::COINIT_APARTMENTTHREADED))) return 1;
    setenv("XDG_CONFIG_HOME", warmUpConfig.c_str(), 1);
    connectAndCount();
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    const Memory before = memoryNow();
    const double start = processorSeconds();
    const std::size_t items = connectAndCount();
    const double processor = processorSeconds() - start;
    const Memory after = memoryNow();
    const double checkStart = processorSeconds();
    connectAndCount();
    const double check = processorSeconds() - checkStart;
    com::CoUninitialize();
    if (items != emails) {
        std::fprintf(stderr, "the store holds %zu items, not %zu\n", items, emails);
        return 1;
    }
    bench::FigureLine("open")
        .add("emails", static_cast<double>(emails), 0)
        .add("processor", processor, 9)
        .add("check", check, 9)
        .add("heap", after.heap - before.heap, 3)
        .add("resident", after.resident - before.resident, 3)
        .print();
    return 0;
}

struct Result {
    double processor = 1e300;
    double check = 1e300;
    double heap = 0;
    double resident = 0;
};

bool runChild(const std::vector<std::string>& command, std::size_t emails, Result& best) {
    const bench::ChildRun child = bench::runChild({command});
    bool measured = false;
    for (const std::string& line : child.lines) {
        const auto figures = bench::FigureLine::read(line, "open");
        Result run;
        double n = 0;
        if (figures &&
            figures->fill({{"emails", &n},
                           {"processor", &run.processor},
                           {"check", &run.check},
                           {"heap", &run.heap},
                           {"resident", &run.resident}}) &&
            n == static_cast<double>(emails)) {
            measured = true;
            best.processor = std::min(best.processor, run.processor);
            best.check = std::min(best.check, run.check);
            best.heap = run.heap;
            best.resident = run.resident;
        } else {
            std::fputs(line.c_str(), stdout);
        }
    }
    return child.ok && measured;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--child") {
        return measure(argv[2], argv[3], static_cast<std::size_t>(std::stoul(argv[4])));
    }
    std::vector<std::size_t> sizes{2000, 20000};
    if (argc == 2 && std::string(argv[1]) == "--large") {
        sizes.push_back(200000);
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--large]\n", argv[0]);
        return 2;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("tavimor-open-bench-" + std::to_string(getpid()));
    const fs::path tiny = dir / "Pequeño";
    bench::writeMailStore(tiny, 1, 1);
    writeProfile(dir / "warm-up", tiny);

    std::printf(
        "Opening a store directory through the stand-in Outlook, processor time: %zu folders, "
        "e-mails of about "
        "2.3 KB, dated a day back; each open in a process of its own, best of %d\n",
        kFolders, kRuns);
    std::vector<Result> results;
    for (const std::size_t emails : sizes) {
        const fs::path store = dir / "Carpetas personales";
        bench::writeMailStore(store, emails, kFolders);
        dateBack(store);
        writeProfile(dir / "config", store);
        const std::vector<std::string> command = {
            bench::thisProgram().string(), "--child", (dir / "warm-up").string(),
            (dir / "config").string(), std::to_string(emails)};
        Result best;
        for (int run = 0; run < kRuns; ++run) {
            if (!runChild(command, emails, best)) {
                fs::remove_all(dir);
                return 1;
            }
        }
        const double n = static_cast<double>(emails);
        std::printf(
            "%7zu e-mails: open %7.3f s, %6.2f us/e-mail; at rest %7.1f heap bytes/e-mail, "
            "%7.1f resident bytes/e-mail; next connection %7.3f s, %6.2f us/e-mail\n",
            emails, best.processor, best.processor / n * 1e6, best.heap / n, best.resident / n,
            best.check, best.check / n * 1e6);
        std::fflush(stdout);
        results.push_back(best);
    }
    fs::remove_all(dir);
    const double small = results[0].processor / static_cast<double>(sizes[0]);
    const double large = results.back().processor / static_cast<double>(sizes.back());
    std::printf("processor time per e-mail, %zu against %zu: %.2f\n", sizes.back(), sizes[0],
                large / small);
    return 0;
}
