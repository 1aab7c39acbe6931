// The two compound-file libraries Debian has, on Outlook item files (.msg): libgsf (which the
// reader uses) and libolecf. Each opens every file given and reads the streams an item's record
// needs: the property stream, the message class, subject, sender and plain body (Unicode or
// 8-bit). Prints the processor time per file for each, over rounds taken in turn, the median
// of their ratios, and for each library the files it could not open or read.
//
//   item_file_library_bench [--rounds N] FILE.msg|FOLDER...
//
// libgsf reads from the file's bytes in memory, as the reader does (and, third, from the file
// itself); libolecf from the file by its own reads, as it is made to.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <libolecf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The streams read from each file; the first is every item's, the others one of two forms.
const char* const kStreams[] = {
    "__properties_version1.0", "__substg1.0_001A001F", "__substg1.0_001A001E",
    "__substg1.0_0037001F",    "__substg1.0_0037001E", "__substg1.0_0C1A001F",
    "__substg1.0_0C1A001E",    "__substg1.0_1000001F", "__substg1.0_1000001E",
};

double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(fs::file_size(file), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

long readGsfSource(GsfInput* source);

// Bytes read in all, so that neither library's work can be skipped; -1 when the file could not
// be opened or its property stream read.
long readWithGsf(const fs::path& file) {
    const std::string bytes = bytesOf(file);
    GsfInput* source = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                            static_cast<gsf_off_t>(bytes.size()), FALSE);
    return readGsfSource(source);
}

// libgsf reading the file itself, for telling its own cost from that of the file's bytes.
long readWithGsfFromFile(const fs::path& file) {
    GsfInput* source = gsf_input_stdio_new(file.c_str(), nullptr);
    if (source == nullptr) return -1;
    return readGsfSource(source);
}

long readGsfSource(GsfInput* source) {
    GError* error = nullptr;
    GsfInfile* root = gsf_infile_msole_new(source, &error);
    g_object_unref(source);
    if (error != nullptr) g_error_free(error);
    if (root == nullptr) return -1;
    long total = 0;
    std::string buffer;
    for (const char* name : kStreams) {
        GsfInput* stream = gsf_infile_child_by_name(root, name);
        if (stream == nullptr) {
            if (name == kStreams[0]) total = -1;
            if (total < 0) break;
            continue;
        }
        buffer.resize(static_cast<std::size_t>(gsf_input_size(stream)));
        if (!buffer.empty() &&
            gsf_input_read(stream, buffer.size(), reinterpret_cast<guint8*>(buffer.data())) ==
                nullptr) {
            if (name == kStreams[0]) total = -1;
        } else if (total >= 0) {
            total += static_cast<long>(buffer.size());
        }
        g_object_unref(stream);
        if (total < 0) break;
    }
    g_object_unref(root);
    return total;
}

long readWithOlecf(const fs::path& file) {
    libolecf_file_t* compound = nullptr;
    libolecf_error_t* error = nullptr;
    long total = -1;
    if (libolecf_file_initialize(&compound, &error) == 1 &&
        libolecf_file_open(compound, file.c_str(), LIBOLECF_OPEN_READ, &error) == 1) {
        total = 0;
        std::string buffer;
        for (const char* name : kStreams) {
            const std::string path = std::string("\\") + name;
            libolecf_item_t* stream = nullptr;
            const int found = libolecf_file_get_item_by_utf8_path(
                compound, reinterpret_cast<const uint8_t*>(path.data()), path.size(), &stream,
                &error);
            if (found != 1) {
                if (error != nullptr) libolecf_error_free(&error);
                if (name == kStreams[0]) total = -1;
                if (total < 0) break;
                continue;
            }
            uint32_t size = 0;
            libolecf_item_get_size(stream, &size, &error);
            buffer.resize(size);
            const ssize_t read = libolecf_stream_read_buffer(
                stream, reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(), &error);
            if (read != static_cast<ssize_t>(size)) {
                if (name == kStreams[0]) total = -1;
                if (error != nullptr) libolecf_error_free(&error);
            } else {
                total += static_cast<long>(size);
            }
            libolecf_item_free(&stream, nullptr);
            if (total < 0) break;
        }
        libolecf_file_close(compound, nullptr);
    }
    if (error != nullptr) libolecf_error_free(&error);
    if (compound != nullptr) libolecf_file_free(&compound, nullptr);
    return total;
}

void collect(const fs::path& path, std::vector<fs::path>& files) {
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            if (entry.is_regular_file() && entry.path().extension() == ".msg") {
                files.push_back(entry.path());
            }
        }
    } else {
        files.push_back(path);
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else {
            collect(argv[i], files);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: item_file_library_bench [--rounds N] FILE.msg|FOLDER...\n");
        return 2;
    }
    // Quiet libgsf's warnings about damaged files: the failures are counted below.
    g_log_set_handler(
        "libgsf:msole", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);

    long gsfBytes = 0;
    long olecfBytes = 0;
    int gsfFailures = 0;
    int olecfFailures = 0;
    for (const fs::path& file : files) {
        const long gsf = readWithGsf(file);
        const long olecf = readWithOlecf(file);
        if (gsf < 0) ++gsfFailures;
        if (olecf < 0) ++olecfFailures;
        if (gsf != olecf) {
            std::printf("differ: %s (libgsf %ld bytes, libolecf %ld)\n", file.c_str(), gsf, olecf);
        }
        gsfBytes += std::max(gsf, 0L);
        olecfBytes += std::max(olecf, 0L);
    }

    std::vector<double> gsfTimes;
    std::vector<double> gsfFileTimes;
    std::vector<double> olecfTimes;
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        double start = processorSeconds();
        for (const fs::path& file : files) readWithGsf(file);
        const double gsf = (processorSeconds() - start) / double(files.size());
        start = processorSeconds();
        for (const fs::path& file : files) readWithOlecf(file);
        const double olecf = (processorSeconds() - start) / double(files.size());
        start = processorSeconds();
        for (const fs::path& file : files) readWithGsfFromFile(file);
        const double gsfFile = (processorSeconds() - start) / double(files.size());
        gsfTimes.push_back(gsf);
        gsfFileTimes.push_back(gsfFile);
        olecfTimes.push_back(olecf);
        ratios.push_back(olecf / gsf);
        std::printf(
            "round %d: libgsf %.1f µs/file, libolecf %.1f µs/file, libgsf from the file "
            "%.1f µs/file\n",
            round + 1, gsf * 1e6, olecf * 1e6, gsfFile * 1e6);
    }
    std::printf("%zu files; streams read: libgsf %ld bytes, libolecf %ld bytes\n", files.size(),
                gsfBytes, olecfBytes);
    std::printf("unreadable: libgsf %d, libolecf %d\n", gsfFailures, olecfFailures);
    std::printf(
        "median: libgsf %.1f µs/file, libolecf %.1f µs/file, libgsf from the file %.1f "
        "µs/file; libolecf/libgsf %.2f\n",
        median(gsfTimes) * 1e6, median(olecfTimes) * 1e6, median(gsfFileTimes) * 1e6,
        median(ratios));
    return 0;
}
