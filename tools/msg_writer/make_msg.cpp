// make-msg: writes a store directory of made-up Outlook item files (.msg), for tests and
// benchmarks: the folders and items make-pst would put in a .pst, one file an item.
//   make-msg OUT --messages N [--folders F] [--contacts M] [--meetings K] [--reports R]
//            [--body-kind plain|html|rtf|mixed] [--code-page CP] [--seed S]
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "generated_store.h"
#include "msg_writer.h"
#include "report_items.h"

namespace {

constexpr const char* kUsage =
    "usage: make-msg OUT --messages N [--folders F] [--contacts M] [--meetings K]\n"
    "                [--reports R] [--body-kind plain|html|rtf|mixed] [--code-page CP]\n"
    "                [--seed S]\n"
    "  OUT: the store directory, created; each folder a subfolder, each item a .msg file.\n"
    "  --reports: non-delivery reports in the Inbox after its mail and meetings.\n"
    "  --code-page: strings as 8-bit strings in that Windows code page (1252, 1251 …), which\n"
    "  PR_MESSAGE_CODEPAGE names; without it, Unicode strings.\n";

// Gives back exit code 2 for main to return, which tells a bad command line from a failure while
// writing, code 1.
int usage(const std::string& problem) {
    std::fprintf(stderr, "make-msg: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Takes decimal digits and nothing else: an empty text, a sign or a space is refused. On failure
// `out` may already be changed: "12x" leaves 12 in it and returns false.
bool number(std::string_view text, std::uint64_t& out) {
    if (text.empty()) return false;
    out = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        out = out * 10 + static_cast<std::uint64_t>(ch - '0');
    }
    return true;
}

// The Inbox's items followed by `reports` non-delivery reports.
void addReports(pst_writer::Store& store, std::size_t reports, std::uint64_t seed) {
    if (reports == 0) return;
    pst_writer::ItemSource& inbox = store.top.subfolders.front().items;
    // The lambda needs its own copy of the old source: the next statement overwrites `inbox`, and
    // a reference to it would make the new source call itself. With 10 items and 3 reports the
    // count becomes 13, index 9 still asks the old source, and indexes 10 to 12 give reports 0 to
    // 2.
    const pst_writer::ItemSource before = inbox;
    inbox = {before.count + reports, [before, seed](std::size_t i) {
                 return i < before.count ? before.at(i)
                                         : msg_writer::generatedReport(seed, i - before.count);
             }};
}

}  // namespace

int main(int argc, char** argv) {
    using pst_writer::BodyMix;
    pst_writer::GeneratedStoreOptions options;
    msg_writer::MsgOptions msgOptions;
    std::size_t reports = 0;
    std::string out;
    bool haveMessages = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("--")) {
            if (!out.empty()) return usage("more than one output directory");
            out = arg;
            continue;
        }
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Comes after --help, the one option without a value, and before argv is advanced, so the
        // read of the value stays within argc.
        if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        // A branch is taken when both the name and the value fit, so a known option with a bad
        // value falls through to the last else: "--folders 0" fails n > 0 and is reported as "bad
        // option --folders 0".
        std::uint64_t n = 0;
        if (arg == "--messages" && number(value, n)) {
            options.messages = n;
            // A flag of its own, so that "--messages 0" counts as given.
            haveMessages = true;
        } else if (arg == "--folders" && number(value, n) && n > 0) {
            options.folders = n;
        } else if (arg == "--contacts" && number(value, n)) {
            options.contacts = n;
        } else if (arg == "--meetings" && number(value, n)) {
            options.meetings = n;
        } else if (arg == "--reports" && number(value, n)) {
            reports = n;
        } else if (arg == "--code-page" && number(value, n) && n > 0 && n < 65536) {
            // The branch lets through 1 to 65535, so the cast loses nothing.
            msgOptions.codePage = static_cast<std::uint32_t>(n);
        } else if (arg == "--seed" && number(value, n)) {
            options.seed = n;
        } else if (arg == "--body-kind" && value == "plain") {
            options.bodies = BodyMix::Plain;
        } else if (arg == "--body-kind" && value == "html") {
            options.bodies = BodyMix::Html;
        } else if (arg == "--body-kind" && value == "rtf") {
            options.bodies = BodyMix::Rtf;
        } else if (arg == "--body-kind" && value == "mixed") {
            options.bodies = BodyMix::Mixed;
        } else {
            return usage("bad option " + std::string(arg) + " " + std::string(value));
        }
    }
    // Checked after the loop because the directory and the options may come in any order.
    if (out.empty()) return usage("no output directory");
    if (!haveMessages) return usage("--messages is required");
    try {
        // The time covers making the items as well as writing them: the reports, for one, are made
        // when the writer asks for them by index.
        const auto start = std::chrono::steady_clock::now();
        pst_writer::Store store = pst_writer::generatedStore(options);
        addReports(store, reports, options.seed);
        const std::size_t files = msg_writer::writeMsgDirectory(out, store, msgOptions);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // The number of files is what the writer counted; the other counts are those asked for.
        std::printf(
            "wrote %s: %zu .msg files (%zu messages in %zu folders, %zu meetings, %zu "
            "reports, %zu contacts), in %.2f s\n",
            out.c_str(), files, options.messages, options.folders, options.meetings, reports,
            options.contacts, took.count());
    } catch (const std::exception& error) {
        // Files finished before the error stay in the directory; the one being written is removed
        // when its CompoundFile is destroyed unclosed.
        std::fprintf(stderr, "make-msg: %s\n", error.what());
        return 1;
    }
    return 0;
}
