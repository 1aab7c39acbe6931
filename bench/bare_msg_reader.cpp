// The yardstick of the search over Outlook item files (.msg): libgsf alone, with neither the
// stand-in Outlook nor Qt, reading what the e-mail search reads of each file below a store
// directory: opening its compound file, then subject, sender name and plain-text body as UTF-8
// and the size from its property stream. The .msg benchmark runs it as a child process beside
// the window, on the same files; run it alone to look at libgsf under a profiler.
//
// Usage: bare_msg_reader STORE_DIRECTORY. Prints "read messages=N text=BYTES read=S" on
// standard output: what was read, and the processor seconds the reading took; listing the files
// comes before the clock starts, as the window lists them when it opens the store.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "figure_line.h"
#include "process_usage.h"
#include "text/code_page.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kMessageSizeTag = 0x0E080003;
constexpr std::size_t kMessageHeader = 32;
constexpr std::size_t kEntry = 16;

struct Totals {
    std::size_t messages = 0;
    std::size_t textBytes = 0;
    std::uint64_t sizes = 0;  // summed, so that reading them cannot be left out
};

std::string streamBytes(GsfInfile* file, const char* name) {
    GsfInput* stream = gsf_infile_child_by_name(file, name);
    if (stream == nullptr) return {};
    std::string bytes(static_cast<std::size_t>(gsf_input_size(stream)), '\0');
    if (!bytes.empty() &&
        gsf_input_read(stream, bytes.size(), reinterpret_cast<guint8*>(bytes.data())) == nullptr) {
        bytes.clear();
    }
    g_object_unref(stream);
    return bytes;
}

std::size_t utf8Size(GsfInfile* file, const char* name) {
    const std::string bytes = streamBytes(file, name);
    std::u16string wide(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    }
    return text::utf16ToUtf8(wide).size();
}

std::uint32_t messageSize(GsfInfile* file) {
    const std::string entries = streamBytes(file, "__properties_version1.0");
    for (std::size_t at = kMessageHeader; at + kEntry <= entries.size(); at += kEntry) {
        const auto field = [&](std::size_t offset) {
            std::uint32_t v = 0;
            for (int i = 3; i >= 0; --i)
                v = v << 8 | static_cast<unsigned char>(entries[offset + i]);
            return v;
        };
        if (field(at) == kMessageSizeTag) return field(at + 8);
    }
    return 0;
}

bool readMessage(const fs::path& path, Totals& totals) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    GsfInput* input = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                           static_cast<gsf_off_t>(bytes.size()), FALSE);
    GsfInfile* file = gsf_infile_msole_new(input, nullptr);
    g_object_unref(input);
    if (file == nullptr) return false;
    totals.textBytes += utf8Size(file, "__substg1.0_0037001F") +
                        utf8Size(file, "__substg1.0_0C1A001F") +
                        utf8Size(file, "__substg1.0_1000001F");
    totals.sizes += messageSize(file);
    ++totals.messages;
    g_object_unref(file);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_msg_reader STORE_DIRECTORY\n");
        return EXIT_FAILURE;
    }
    gsf_init();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(argv[1])) {
        if (entry.is_regular_file() && entry.path().extension() == ".msg") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    const double start = bench::processorSeconds();
    Totals totals;
    for (const auto& file : files) {
        if (!readMessage(file, totals)) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return EXIT_FAILURE;
        }
    }
    const double read = bench::processorSeconds();
    bench::FigureLine("read")
        .add("messages", static_cast<double>(totals.messages), 0)
        .add("text", static_cast<double>(totals.textBytes), 0)
        .add("sizes", static_cast<double>(totals.sizes), 0)
        .add("read", read - start, 6)
        .print();
    return EXIT_SUCCESS;
}
