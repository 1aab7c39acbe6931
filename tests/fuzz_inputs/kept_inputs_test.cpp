// The inputs on which fuzzing once found a fault, fed again to the reader they broke, through the
// same entry point the fuzz target uses. Each lives in data/TARGET/, named after the fault; the
// fuzz script also seeds its corpus with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "inputs.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* target;  // the folder under data/, as the fuzz target is named
    void (*read)(std::string_view);
};

const Reader kReaders[] = {
    {"vcard", fuzzing::readVcardFile}, {"mail", fuzzing::readMailFile},
    {"msg", fuzzing::readItemFile},    {"html", fuzzing::readHtml},
    {"rtf", fuzzing::readRtf},         {"code_page", fuzzing::decodeCodePage},
    {"pst", fuzzing::readPstFile},     {"profile", fuzzing::readProfileFile},
};

struct KeptInput {
    const Reader* reader;
    fs::path file;

    friend void PrintTo(const KeptInput& kept, std::ostream* out) {
        *out << kept.reader->target << '/' << kept.file.filename().string();
    }
};

std::vector<KeptInput> keptInputs() {
    std::vector<KeptInput> inputs;
    const fs::path data = fs::path(TAVIMOR_SOURCE_DIR) / "tests" / "fuzz_inputs" / "data";
    for (const Reader& reader : kReaders) {
        if (!fs::is_directory(data / reader.target)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(data / reader.target)) {
            files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) inputs.push_back({&reader, file});
    }
    return inputs;
}

class KeptInputs : public testing::TestWithParam<KeptInput> {};

TEST_P(KeptInputs, read_without_a_fault) {
    std::ifstream in(GetParam().file, std::ios::binary);
    ASSERT_TRUE(in) << GetParam().file;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NO_THROW(GetParam().reader->read(bytes));
}

INSTANTIATE_TEST_SUITE_P(Faults, KeptInputs, testing::ValuesIn(keptInputs()),
                         [](const testing::TestParamInfo<KeptInput>& kept) {
                             std::string name = std::string(kept.param.reader->target) + "_" +
                                                kept.param.file.filename().string();
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) {
                                     return !std::isalnum(static_cast<unsigned char>(c));
                                 },
                                 '_');
                             return name;
                         });

}  // namespace
