#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/password_prompt.h"
#include "store/store.h"

namespace pst_testing {

// The sample data files, read where they lie; a fresh clone without ../shared has none.
std::filesystem::path sampleDirectory();
std::filesystem::path samplePst(std::string_view name);
// The file's bytes, for copies with a fault written into a temporary directory.
std::string readBytes(const std::filesystem::path& file);

// Opens a sample file, answering its password prompt (if it asks) with the password given. A file
// once accepted opens without asking for the rest of the process.
std::shared_ptr<const outlook::store::Store> openSample(
    std::string_view name, std::optional<std::string> password = std::nullopt);

// The description a file fails to open with; the test fails when it opens.
std::string failureOf(const std::filesystem::path& file);

// Tests over the sample files skip, saying why, when the folder is absent.
class SamplePstTest : public testing::Test {
protected:
    void SetUp() override;
};

// A prompt that hands out prepared answers in turn (nothing = the user cancelled; it cancels
// once they run out) and records which files it was asked about, and how.
class ScriptedPrompt : public outlook::store::PasswordPrompt {
public:
    explicit ScriptedPrompt(std::vector<std::optional<std::string>> answers);
    std::optional<std::string> askPassword(const std::filesystem::path& file,
                                           outlook::store::PasswordAsk ask) override;

    const std::vector<std::filesystem::path>& askedFor() const { return m_askedFor; }
    const std::vector<outlook::store::PasswordAsk>& asks() const { return m_asks; }

private:
    std::vector<std::optional<std::string>> m_answers;
    std::vector<std::filesystem::path> m_askedFor;
    std::vector<outlook::store::PasswordAsk> m_asks;
};

// Installs a prompt for the life of the object, then puts back the one before it.
class PromptInstalled {
public:
    explicit PromptInstalled(std::shared_ptr<outlook::store::PasswordPrompt> prompt);
    ~PromptInstalled();
    PromptInstalled(const PromptInstalled&) = delete;
    PromptInstalled& operator=(const PromptInstalled&) = delete;

private:
    std::shared_ptr<outlook::store::PasswordPrompt> m_previous;
};

// A name for a parameterised test made of these words: letters and digits only.
std::string testName(std::string_view first, std::string_view second = {});

// The names of a folder's subfolders, in order.
std::vector<std::string> subfolderNames(const outlook::store::Folder& folder);
// The subfolder with this name; fails the test when there is none.
const outlook::store::Folder& subfolderNamed(const outlook::store::Folder& folder,
                                             std::string_view name);

}  // namespace pst_testing
