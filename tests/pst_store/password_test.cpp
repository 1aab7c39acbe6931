/*
 * Tests when opening a PST file asks for a password, what each answer leads to, and when an
 * accepted answer is remembered. The fixture gives each of its tests a fresh copy of a protected
 * sample and can install a prompt that plays back a list of answers and records the requests it
 * gets. The prompt has to be in place before openPstStore or failureOf runs; the recorded paths or
 * kinds of request are compared afterwards. The checksum test needs no file, and the last test
 * relies on the same function to build a file whose checksum means that there is no password.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pst/password_gate.h"
#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"
#include "pst_writer.h"
#include "support/temp_dir.h"

namespace {

using outlook::pst::openPstStore;
using outlook::store::StoreError;
using pst_testing::failureOf;
using pst_testing::PromptInstalled;
using pst_testing::ScriptedPrompt;

struct ChecksumCase {
    const char* password;
    std::uint32_t checksum;
};

// The checksums the sample files keep, as pffinfo shows them, and the empty password.
TEST(PasswordChecksumTest, is_the_crc32_the_file_keeps) {
    // The empty password gives 0, not the 0x50E099BC of "password", so an empty answer for
    // password.pst is simply a wrong one.
    const ChecksumCase cases[] = {
        {"test", 0xF93BA110}, {"quickquick", 0xFF939387}, {"password", 0x50E099BC}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(outlook::pst::passwordChecksum(c.password), c.checksum) << c.password;
    }
}

// Each test opens its own copy of password.pst: what the process remembers is per file.
class PasswordTest : public pst_testing::SamplePstTest {
protected:
    void SetUp() override {
        SamplePstTest::SetUp();
        // A skip in the base SetUp ends only that function; without this return the sample would
        // still be read and copied.
        if (IsSkipped()) return;
        m_copy = m_dir.write("protected.pst",
                             pst_testing::readBytes(pst_testing::samplePst("password.pst")));
    }

    // Answers are given in order: an empty optional is a cancel, while an empty string is a real
    // answer. The prompt is returned so that the test can read what it recorded.
    std::shared_ptr<ScriptedPrompt> install(std::vector<std::optional<std::string>> answers) {
        auto prompt = std::make_shared<ScriptedPrompt>(std::move(answers));
        m_installed = std::make_unique<PromptInstalled>(prompt);
        return prompt;
    }

    testing_support::TempDir m_dir;
    std::filesystem::path m_copy;
    // Keeps the prompt installed until the test ends. Being declared last, it is destroyed before
    // the directory with the copy.
    std::unique_ptr<PromptInstalled> m_installed;
};

TEST_F(PasswordTest, right_password_opens_the_file) {
    const auto prompt = install({std::string("password")});
    const auto store = openPstStore(m_copy);
    EXPECT_EQ(store->root().name(), "password");
    // An assertion, because the next line indexes the first entry. That entry is the canonical
    // path, whatever path the file was opened by.
    ASSERT_EQ(prompt->askedFor().size(), 1u);
    EXPECT_EQ(prompt->askedFor()[0], std::filesystem::canonical(m_copy));
}

using outlook::store::PasswordAsk;

struct AnswersCase {
    const char* name;
    std::vector<std::optional<std::string>> answers;
    bool opens;
    // One request for each answer, the cancel included: "clave" and then a cancel give First, then
    // AfterWrong.
    std::vector<PasswordAsk> asks;
    friend void PrintTo(const AnswersCase& c, std::ostream* out) { *out << c.name; }
};

// PasswordTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PasswordAnswersTest : public PasswordTest, public testing::WithParamInterface<AnswersCase> {};

// A wrong password is said and asked for again until the right one or a cancel; it never lets
// the file open.
TEST_P(PasswordAnswersTest, a_wrong_password_is_asked_again_until_right_or_cancelled) {
    const AnswersCase& c = GetParam();
    const auto prompt = install(c.answers);
    if (c.opens) {
        EXPECT_EQ(openPstStore(m_copy)->root().name(), "password");
    } else {
        // The whole message is compared, so a cancel after a wrong password must read the same as
        // an immediate cancel.
        EXPECT_EQ(failureOf(m_copy),
                  "El archivo de datos \"" + std::filesystem::canonical(m_copy).string() +
                      "\" no se puede abrir: está protegido por contraseña y no se ha dado la "
                      "contraseña");
    }
    EXPECT_EQ(prompt->asks(), c.asks);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PasswordAnswersTest,
    testing::Values(AnswersCase{"WrongCaseThenRight",
                                {std::string("Password"), std::string("password")},
                                true,
                                {PasswordAsk::First, PasswordAsk::AfterWrong}},
                    AnswersCase{
                        "EmptyTwiceThenRight",
                        {std::string(""), std::string(""), std::string("password")},
                        true,
                        {PasswordAsk::First, PasswordAsk::AfterWrong, PasswordAsk::AfterWrong}},
                    AnswersCase{"WrongThenCancelled",
                                {std::string("clave"), std::nullopt},
                                false,
                                {PasswordAsk::First, PasswordAsk::AfterWrong}},
                    AnswersCase{"Cancelled", {std::nullopt}, false, {PasswordAsk::First}}),
    [](const testing::TestParamInfo<AnswersCase>& param) { return std::string(param.param.name); });

// A cancel is no verdict on the file: the next opening asks again, and the right password then
// opens it.
TEST_F(PasswordTest, a_cancelled_file_is_asked_for_again_at_its_next_opening) {
    const auto prompt = install({std::nullopt, std::string("password")});
    // The failure is expected and its text is not needed here; this opening only uses up the
    // cancel.
    failureOf(m_copy);
    EXPECT_EQ(openPstStore(m_copy)->root().name(), "password");
    // The second request is First again, not AfterWrong: a cancel does not count as a wrong
    // password.
    EXPECT_EQ(prompt->asks(), (std::vector<PasswordAsk>{PasswordAsk::First, PasswordAsk::First}));
}

TEST_F(PasswordTest, accepted_file_reopens_without_asking) {
    const auto prompt = install({std::string("password")});
    // The returned store is dropped at once, so the next opening depends on the remembered answer
    // and not on a store that is still open.
    openPstStore(m_copy);
    const auto again = openPstStore(m_copy);
    EXPECT_EQ(again->root().name(), "password");
    EXPECT_EQ(prompt->askedFor().size(), 1u);
}

TEST_F(PasswordTest, same_file_by_another_path_is_not_asked_again) {
    const auto prompt = install({std::string("password")});
    openPstStore(m_copy);
    // The link and the path with "." both resolve to the copy's canonical path, so the single
    // scripted answer has to serve all three openings.
    std::filesystem::create_symlink(m_copy, m_dir.path() / "link.pst");
    openPstStore(m_dir.path() / "link.pst");
    openPstStore(m_dir.path() / "." / "protected.pst");
    EXPECT_EQ(prompt->askedFor().size(), 1u);
}

TEST_F(PasswordTest, without_a_prompt_the_file_fails_and_is_asked_for_once_there_is_one) {
    {
        // The block ends the life of this null prompt before the real one is installed below.
        PromptInstalled none(nullptr);
        EXPECT_NE(failureOf(m_copy).find("no se ha dado la contraseña"), std::string::npos);
    }

    const auto prompt = install({std::string("password")});
    EXPECT_EQ(openPstStore(m_copy)->root().name(), "password");
    EXPECT_EQ(prompt->askedFor().size(), 1u);
}

TEST_F(PasswordTest, files_without_password_are_never_asked_for) {
    // No answers are scripted, since any request at all would be a failure.
    const auto prompt = install({});
    openPstStore(pst_testing::samplePst("backup.pst"));
    openPstStore(pst_testing::samplePst("sample-contacts.pst"));
    openPstStore(pst_testing::samplePst("outlook-com.ost"));
    EXPECT_TRUE(prompt->askedFor().empty());
}

// Outlook keeps 0xFFFFFFFF where a file has no password (its .ost files do); these four bytes
// are the password whose checksum that is, so a file protected by them is not told apart.
TEST_F(PasswordTest, checksum_of_no_password_is_never_asked_for) {
    pst_writer::Store store;
    store.password = std::string("\x62\xF5\x26\x92", 4);
    // Checks the premise first: with another checksum the file would be an ordinary protected one
    // and the test would prove nothing.
    ASSERT_EQ(outlook::pst::passwordChecksum(*store.password), 0xFFFFFFFFu);
    const auto file = m_dir.path() / "no-password.pst";
    pst_writer::writePst(file, store);
    const auto prompt = install({});
    EXPECT_NO_THROW(openPstStore(file));
    EXPECT_TRUE(prompt->askedFor().empty());
}

}  // namespace
