// The yardstick of the .pst path: libpff alone, with neither the stand-in Outlook nor Qt, reading
// what the e-mail search reads of each message of every folder: subject, sender name, plain-text
// body and size, each through libpff's own string and integer getters. The .pst benchmark runs it
// as a child process beside the window, on the same file; run it alone to look at libpff under a
// profiler.
//
// Usage: bare_libpff_reader FILE.pst. Prints "read messages=N text=BYTES open=S read=S" on
// standard output: what was read, and the processor seconds that opening the file (libpff reads
// its whole index then) and reading the messages took.
#include <libpff.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "figure_line.h"
#include "process_usage.h"

namespace {

using bench::processorSeconds;

constexpr std::uint32_t kSubject = 0x0037;
constexpr std::uint32_t kSenderName = 0x0C1A;
constexpr std::uint32_t kMessageSize = 0x0E08;
constexpr std::uint32_t kBody = 0x1000;

struct Totals {
    std::size_t messages = 0;
    std::size_t textBytes = 0;
    std::uint64_t sizes = 0;  // summed, so that reading them cannot be left out
};

// The property as UTF-8 into `into`; its length in bytes, nothing read when it is absent.
std::size_t readText(libpff_record_set_t* set, std::uint32_t type, std::string& into) {
    libpff_record_entry_t* entry = nullptr;
    if (libpff_record_set_get_entry_by_type(
            set, type, 0, &entry, LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE, nullptr) != 1) {
        return 0;
    }
    std::size_t size = 0;
    if (libpff_record_entry_get_data_as_utf8_string_size(entry, &size, nullptr) == 1 && size > 0) {
        into.resize(size);
        if (libpff_record_entry_get_data_as_utf8_string(
                entry, reinterpret_cast<std::uint8_t*>(into.data()), size, nullptr) != 1) {
            size = 0;
        }
    }
    libpff_record_entry_free(&entry, nullptr);
    return size > 0 ? size - 1 : 0;
}

std::uint32_t readInteger(libpff_record_set_t* set, std::uint32_t type) {
    libpff_record_entry_t* entry = nullptr;
    std::uint32_t value = 0;
    if (libpff_record_set_get_entry_by_type(
            set, type, 0, &entry, LIBPFF_ENTRY_VALUE_FLAG_MATCH_ANY_VALUE_TYPE, nullptr) == 1) {
        libpff_record_entry_get_data_as_32bit_integer(entry, &value, nullptr);
        libpff_record_entry_free(&entry, nullptr);
    }
    return value;
}

void readFolder(libpff_item_t* folder, Totals& totals, int depth) {
    std::string text;
    int messages = 0;
    libpff_folder_get_number_of_sub_messages(folder, &messages, nullptr);
    for (int i = 0; i < messages; ++i) {
        libpff_item_t* message = nullptr;
        if (libpff_folder_get_sub_message(folder, i, &message, nullptr) != 1) continue;
        libpff_record_set_t* set = nullptr;
        if (libpff_item_get_record_set_by_index(message, 0, &set, nullptr) == 1) {
            totals.textBytes += readText(set, kSubject, text);
            totals.textBytes += readText(set, kSenderName, text);
            totals.textBytes += readText(set, kBody, text);
            totals.sizes += readInteger(set, kMessageSize);
            ++totals.messages;
            libpff_record_set_free(&set, nullptr);
        }
        libpff_item_free(&message, nullptr);
    }
    int folders = 0;
    libpff_folder_get_number_of_sub_folders(folder, &folders, nullptr);
    for (int i = 0; i < folders && depth < 64; ++i) {
        libpff_item_t* sub = nullptr;
        if (libpff_folder_get_sub_folder(folder, i, &sub, nullptr) != 1) continue;
        readFolder(sub, totals, depth + 1);
        libpff_item_free(&sub, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_libpff_reader FILE.pst\n");
        return EXIT_FAILURE;
    }
    const double start = processorSeconds();
    libpff_file_t* file = nullptr;
    libpff_item_t* root = nullptr;
    if (libpff_file_initialize(&file, nullptr) != 1 ||
        libpff_file_open(file, argv[1], LIBPFF_OPEN_READ, nullptr) != 1 ||
        libpff_file_get_root_folder(file, &root, nullptr) != 1) {
        std::fprintf(stderr, "cannot open %s\n", argv[1]);
        return EXIT_FAILURE;
    }
    const double opened = processorSeconds();
    Totals totals;
    readFolder(root, totals, 0);
    const double read = processorSeconds();
    libpff_item_free(&root, nullptr);
    libpff_file_close(file, nullptr);
    libpff_file_free(&file, nullptr);
    bench::FigureLine("read")
        .add("messages", static_cast<double>(totals.messages), 0)
        .add("text", static_cast<double>(totals.textBytes), 0)
        .add("open", opened - start, 6)
        .add("read", read - opened, 6)
        .print();
    return EXIT_SUCCESS;
}
