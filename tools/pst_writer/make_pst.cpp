// make-pst: writes a made-up Unicode .pst, an Outlook 2013+ .ost, or a store directory of
// Outlook item files (.msg) holding the same folders and items, for tests and benchmarks.
//   make-pst OUT --messages N [--format pst|ost|msg] [--folders F] [--contacts M] [--meetings K]
//            [--reports R] [--body-kind plain|html|rtf|mixed] [--code-page CP]
//            [--msg-shape outlook|letter] [--attachment-bytes B] [--encryption
//            none|compressible|high] [--password P]
//            [--store-names-subtree yes|no] [--seed S]
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "generated_store.h"
#include "msg_writer.h"
#include "pst_writer.h"
#include "report_items.h"

namespace {

constexpr const char* kUsage =
    "usage: make-pst OUT --messages N [--format pst|ost|msg] [--folders F] [--contacts M]\n"
    "                [--meetings K] [--reports R] [--body-kind plain|html|rtf|mixed]\n"
    "                [--code-page CP] [--msg-shape outlook|letter] [--attachment-bytes B]\n"
    "                [--encryption none|compressible|high] [--password P]\n"
    "                [--store-names-subtree yes|no] [--seed S]\n"
    "  --format ost: an Outlook 2013+ .ost (4 KiB pages, compressed blocks), whose message\n"
    "  store names no IPM subtree unless --store-names-subtree yes; it takes no password.\n"
    "  --format msg: OUT is a store directory, created; each folder a subfolder, each item a\n"
    "  .msg file. --reports adds non-delivery reports to the Inbox after its mail and\n"
    "  meetings; --code-page writes the strings 8-bit in that Windows code page (1252,\n"
    "  1251 ...), which PR_MESSAGE_CODEPAGE names, instead of Unicode. --msg-shape letter\n"
    "  lays the files out as the format's document has it, with a name map of only the names\n"
    "  each item uses (empty streams when none) and no hash buckets, instead of as Outlook\n"
    "  saves them; --attachment-bytes gives each item a binary attachment of B bytes.\n";

// Returns the exit code for a bad command line, so main can return the call itself; a failure
// while generating or writing gives 1 instead.
int usage(const std::string& problem) {
    std::fprintf(stderr, "make-pst: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Takes decimal digits only: an empty text, a sign or a space gives false. On failure out may
// already hold the leading digits, 12 for "12x", so callers must not use it then.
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
    // The reports go to the first folder under the top, so the store must have at least one there.
    pst_writer::ItemSource& inbox = store.top.subfolders.front().items;
    // The new source needs its own copy of the old one: inbox is about to be replaced, and a
    // source that called inbox would call itself without end.
    const pst_writer::ItemSource before = inbox;
    // With 10 items and 3 reports the count becomes 13: indexes 0 to 9 still reach the old source,
    // and 10 to 12 become reports 0 to 2. The captures are by value because the function is called
    // after this one has returned.
    inbox = {before.count + reports, [before, seed](std::size_t i) {
                 return i < before.count ? before.at(i)
                                         : msg_writer::generatedReport(seed, i - before.count);
             }};
}

}  // namespace

int main(int argc, char** argv) {
    using pst_writer::BodyMix;
    using pst_writer::Encryption;
    using pst_writer::FileFormat;
    pst_writer::GeneratedStoreOptions options;
    msg_writer::MsgOptions msgOptions;
    // Item files are not a FileFormat set here but a flag of their own, since they go through a
    // different writer.
    bool itemFiles = false;
    // Records that an option for item files was given at all, which its value may not show:
    // --attachment-bytes 0 still sets it.
    bool msgOnly = false;
    std::size_t reports = 0;
    std::string out;
    bool haveMessages = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Anything without leading dashes is the output path, and may stand before, between or
        // after the options.
        if (!arg.starts_with("--")) {
            if (!out.empty()) return usage("more than one output file");
            out = arg;
            continue;
        }
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Every option except --help takes a value, so the next argument is consumed whatever it
        // looks like, even if it starts with dashes.
        if (i + 1 >= argc) return usage(std::string(arg) + " needs a value");
        const std::string_view value = argv[++i];
        std::uint64_t n = 0;
        // Each branch tests the name and the value together, so a bad value falls through to the
        // last else just as an unknown name does. For example, --folders 0 fails n > 0, matches no
        // later branch and is reported as a bad option.
        if (arg == "--messages" && number(value, n)) {
            options.messages = n;
            // Zero is an accepted count, so a missing --messages needs a flag to be told from
            // --messages 0.
            haveMessages = true;
        } else if (arg == "--folders" && number(value, n) && n > 0) {
            options.folders = n;
        } else if (arg == "--contacts" && number(value, n)) {
            options.contacts = n;
        } else if (arg == "--meetings" && number(value, n)) {
            options.meetings = n;
        } else if (arg == "--format" && value == "pst") {
            options.format = FileFormat::Pst;
        } else if (arg == "--format" && value == "ost") {
            options.format = FileFormat::Ost;
        } else if (arg == "--format" && value == "msg") {
            itemFiles = true;
        } else if (arg == "--reports" && number(value, n)) {
            reports = n;
        } else if (arg == "--code-page" && number(value, n) && n > 0 && n < 65536) {
            // The test above keeps n between 1 and 65535, so the cast loses nothing.
            msgOptions.codePage = static_cast<std::uint32_t>(n);
        } else if (arg == "--msg-shape" && (value == "outlook" || value == "letter")) {
            msgOptions.shape =
                value == "letter" ? msg_writer::MsgShape::Letter : msg_writer::MsgShape::Outlook;
            msgOnly = true;
        } else if (arg == "--attachment-bytes" && number(value, n)) {
            msgOptions.attachmentBytes = n;
            msgOnly = true;
        } else if (arg == "--store-names-subtree" && (value == "yes" || value == "no")) {
            options.namesIpmSubtree = value == "yes";
        } else if (arg == "--seed" && number(value, n)) {
            options.seed = n;
        } else if (arg == "--password") {
            options.password = std::string(value);
        } else if (arg == "--body-kind" && value == "plain") {
            options.bodies = BodyMix::Plain;
        } else if (arg == "--body-kind" && value == "html") {
            options.bodies = BodyMix::Html;
        } else if (arg == "--body-kind" && value == "rtf") {
            options.bodies = BodyMix::Rtf;
        } else if (arg == "--body-kind" && value == "mixed") {
            options.bodies = BodyMix::Mixed;
        } else if (arg == "--encryption" && value == "none") {
            options.encryption = Encryption::None;
        } else if (arg == "--encryption" && value == "compressible") {
            options.encryption = Encryption::Compressible;
        } else if (arg == "--encryption" && value == "high") {
            options.encryption = Encryption::High;
        } else {
            return usage("bad option " + std::string(arg) + " " + std::string(value));
        }
    }
    if (out.empty()) return usage("no output file");
    if (!haveMessages) return usage("--messages is required");
    // Options come in any order, so conflicts between them can be judged only after the whole line
    // is read.
    if (options.format == FileFormat::Ost && options.password) {
        return usage("an .ost has no password: Outlook never protects one");
    }
    // A --reports 0 passes with any format because it asks for nothing, while the options that set
    // msgOnly are refused whatever their value.
    if (!itemFiles && (reports > 0 || msgOptions.codePage || msgOnly)) {
        return usage(
            "--reports, --code-page, --msg-shape and --attachment-bytes are for --format msg");
    }
    try {
        // A steady clock is not moved by changes to the system time. The span covers generating
        // the store as well as writing it.
        const auto start = std::chrono::steady_clock::now();
        pst_writer::Store store = pst_writer::generatedStore(options);
        // A .pst or .ost is a single file; only the directory writer returns a count of its own.
        std::size_t files = 1;
        if (itemFiles) {
            // The reports must join the Inbox before the directory is written, and only here,
            // since the checks above refuse them for the other formats.
            addReports(store, reports, options.seed);
            files = msg_writer::writeMsgDirectory(out, store, msgOptions);
        } else {
            pst_writer::writePst(out, store);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Apart from the number of files, the counts are those asked for on the command line, not
        // a tally of what was written.
        std::printf(
            "wrote %s: %zu file(s), %zu messages in %zu folders, %zu meetings, %zu reports, %zu "
            "contacts, in %.2f s\n",
            out.c_str(), files, options.messages, options.folders, options.meetings, reports,
            options.contacts, took.count());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-pst: %s\n", error.what());
        return 1;
    }
    return 0;
}
