#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "msg/item_file.h"
#include "store/item_kind.h"
#include "support/temp_dir.h"

// The item files that Outlook wrote (../shared/msg) against python3-olefile's reading of their
// streams: what our reader shows of each is what the file's own properties hold, read by a
// reader that shares none of our code.
namespace {

using outlook::msg::readItemFile;
using outlook::store::ItemKind;
using outlook::store::ItemRecord;

// The top-level string properties as olefile reads them, by tag ("0037001F" → its text).
std::map<std::string, std::string> olefileStrings(const std::filesystem::path& file) {
    const std::string command = "/usr/bin/python3 " TAVIMOR_SOURCE_DIR
                                "/tests/support/msg_streams.py '" +
                                file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    std::array<char, 65536> chunk{};
    std::size_t read = 0;
    while (pipe && (read = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) > 0) {
        output.append(chunk.data(), read);
    }
    std::map<std::string, std::string> strings;
    std::size_t at = 0;
    while (at < output.size()) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(at, end - at);
        at = end + 1;
        // "prop . TTTTPPPP text:VALUE", line breaks within VALUE written as "\n".
        if (line.rfind("prop . ", 0) != 0 || line.compare(15, 6, " text:") != 0) continue;
        std::string value;
        for (std::size_t i = 21; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += line[i];
            }
        }
        strings[line.substr(7, 8)] = value;
    }
    return strings;
}

// Line ends compared as one: olefile gives the stream's, the store hands out "\r\n".
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

class SampleAgainstOlefile : public ::testing::TestWithParam<const char*> {};

TEST_P(SampleAgainstOlefile, shows_what_the_files_own_properties_hold) {
    const std::filesystem::path file = std::filesystem::path(TAVIMOR_SAMPLE_MSG_DIR) / GetParam();
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no sample " << file;
    const auto strings = olefileStrings(file);
    ASSERT_TRUE(strings.contains("001A001F")) << "olefile read no message class";
    const ItemRecord record = readItemFile(testing_support::contentsOf(file));
    const auto string = [&](const char* tag) {
        const auto found = strings.find(tag);
        return found == strings.end() ? std::string() : found->second;
    };

    EXPECT_EQ(record.subject, string("0037001F"));
    EXPECT_EQ(withoutCarriageReturns(record.body), withoutCarriageReturns(string("1000001F")));
    if (outlook::store::traitsOf(record.kind).hasSender) {
        EXPECT_EQ(record.senderName, string("0C1A001F"));
    }
    if (record.kind == ItemKind::Contact) {
        EXPECT_EQ(record.fullName, string("3001001F"));
        EXPECT_EQ(record.businessTelephoneNumber, string("3A08001F"));
        EXPECT_EQ(record.homeTelephoneNumber, string("3A09001F"));
        EXPECT_EQ(record.mobileTelephoneNumber, string("3A1C001F"));
        EXPECT_EQ(record.personalHomePage, string("3A50001F"));
    }
}

INSTANTIATE_TEST_SUITE_P(OutlookFiles, SampleAgainstOlefile,
                         ::testing::Values("unicode.msg", "strangeDate.msg", "msgClassContact.msg"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (c == '.') c = '_';
                             }
                             return name;
                         });

}  // namespace
