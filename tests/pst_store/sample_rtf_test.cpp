/*
 * Checks readRtf on messages from the sample stores, reading them straight through libpff so that
 * the message bytes do not depend on the store classes. bodiesOf walks from the root folder down
 * to one message and returns its inflated RTF with its plain-text body. The parameterised test
 * compares the two as text with whitespace evened out; the other test expects HTML wrapped in RTF
 * to come back as HTML. Both use SampleRtfTest, so both skip when the sample directory is absent.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "libpff/libpff_handles.h"
#include "libpff/libpff_properties.h"
#include "mapi/item_properties.h"
#include "mapi/rtf_text.h"
#include "pst_store/sample_pst.h"
#include "text/html_to_text.h"

namespace {

using outlook::mapi::readRtf;
using outlook::mapi::RtfText;
using Origin = RtfText::Origin;

// The RTF bodies of real messages, inflated by libpff, against the plain-text bodies Outlook
// wrote beside them.
struct SampleRtfCase {
    const char* file;
    // {0, 1} means the first subfolder of the root, then the second subfolder of that one.
    std::vector<int> folderPath;  // sub folder indices from the file's root folder
    int message;
    friend void PrintTo(const SampleRtfCase& c, std::ostream* out) { *out << c.file; }
};

std::string collapsedWhitespace(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // Drops whitespace at the start and after a space already written, so "a \r\n b" becomes
        // "a b". At most one space can be left at the end for the loop below.
        if (space && (out.empty() || out.back() == ' ')) continue;
        out.push_back(space ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

class SampleRtfTest : public pst_testing::SamplePstTest,
                      public testing::WithParamInterface<SampleRtfCase> {
protected:
    // The inflated RTF and the plain-text body of one message.
    std::pair<std::string, std::string> bodiesOf(const SampleRtfCase& c) {
        using namespace outlook::mapi;
        using namespace outlook::pst;
        PffFile file;
        PffError error;
        // The EXPECT forms are used because gtest's ASSERT macros return without a value, which a
        // method returning a pair cannot do.
        EXPECT_TRUE(file.open(pst_testing::samplePst(c.file).string(), error)) << error.text();
        PffItem folder;
        libpff_file_get_root_folder(file.get(), folder.out(), nullptr);
        for (const int index : c.folderPath) {
            // The child gets its own handle because folder is still the parent argument of the
            // call; the move then makes it the parent for the next index.
            PffItem sub;
            libpff_folder_get_sub_folder(folder.get(), index, sub.out(), nullptr);
            folder = std::move(sub);
        }
        PffItem message;
        EXPECT_EQ(libpff_folder_get_sub_message(folder.get(), c.message, message.out(), nullptr),
                  1);
        std::size_t size = 0;
        EXPECT_EQ(libpff_message_get_rtf_body_size(message.get(), &size, nullptr), 1);
        std::string rtf(size, '\0');
        libpff_message_get_rtf_body(message.get(), reinterpret_cast<std::uint8_t*>(rtf.data()),
                                    size, nullptr);
        // 0x1000 is the MAPI property id of the plain-text body; a message without one gives an
        // empty string.
        ItemProperties properties(outlook::pst::libpffProperties(message.get(), 1 << 24));
        return {rtf, properties.text(0x1000).value_or("")};
    }
};

TEST_P(SampleRtfTest, rtf_text_matches_the_plain_text_body) {
    const auto [rtf, plain] = bodiesOf(GetParam());
    const RtfText result = readRtf(rtf);
    EXPECT_EQ(result.origin, Origin::Rtf);
    EXPECT_EQ(collapsedWhitespace(result.text), collapsedWhitespace(plain));
}

INSTANTIATE_TEST_SUITE_P(SampleFiles, SampleRtfTest,
                         testing::Values(SampleRtfCase{"edrm-sample.pst", {0, 1}, 0},  // RichEdit
                                         SampleRtfCase{
                                             "dist-list.pst", {1, 4}, 0}),  // Word, with themes
                         [](const testing::TestParamInfo<SampleRtfCase>& param) {
                             return pst_testing::testName(param.param.file);
                         });

TEST_F(SampleRtfTest, html_kept_in_rtf_comes_back_as_html) {
    // libpff reads the file without asking for its password; the store is what asks.
    const auto [rtf, plain] = bodiesOf(SampleRtfCase{"high-encryption.pst", {1, 0}, 10});
    const RtfText result = readRtf(rtf);
    ASSERT_EQ(result.origin, Origin::Html);
    // 22 is the length of the expected literal, its trailing space included.
    EXPECT_EQ(result.text.substr(0, 22), "<!DOCTYPE HTML PUBLIC ");
    const std::string text = text::htmlToText(result.text);
    // Each line is also looked for in the plain body, which shows that the message really contains
    // it.
    for (const char* line : {"One Window to Your World of Information",
                             "Here are some of the new features in Outlook 2000:"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
        EXPECT_NE(plain.find(line), std::string::npos) << line;
    }
}

}  // namespace
