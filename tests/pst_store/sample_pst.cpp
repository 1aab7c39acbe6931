/*
 * Locates the sample stores under a directory fixed at build time, opens them with openPstStore,
 * and offers small lookups over what was opened. A password travels as the single answer of a
 * ScriptedPrompt, which PromptInstalled puts in the shared prompt slot for the length of one open
 * and then takes out again. Lookups that find nothing record a gtest failure first and then throw
 * or return an empty string, so a test reports the cause.
 */
#include "pst_store/sample_pst.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pst/pst_store.h"

namespace pst_testing {

std::filesystem::path sampleDirectory() {
    return TAVIMOR_SAMPLE_PST_DIR;
}

std::filesystem::path samplePst(std::string_view name) {
    return sampleDirectory() / name;
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::shared_ptr<const outlook::store::Store> openSample(std::string_view name,
                                                        std::optional<std::string> password) {
    // The prompt needs a named local: its destructor runs after openPstStore has returned, while a
    // nameless temporary would put the old prompt back before the open began.
    PromptInstalled prompt(std::make_shared<ScriptedPrompt>(
        std::vector<std::optional<std::string>>{std::move(password)}));
    return outlook::pst::openPstStore(samplePst(name));
}

void SamplePstTest::SetUp() {
    if (!std::filesystem::is_directory(sampleDirectory())) {
        GTEST_SKIP() << "no sample .pst files at " << sampleDirectory()
                     << " (they sit beside the repository, in ../shared/pst)";
    }
}

ScriptedPrompt::ScriptedPrompt(std::vector<std::optional<std::string>> answers)
    : m_answers(std::move(answers)) {}

std::optional<std::string> ScriptedPrompt::askPassword(const std::filesystem::path& file,
                                                       outlook::store::PasswordAsk ask) {
    m_askedFor.push_back(file);
    m_asks.push_back(ask);
    // The call has already recorded itself, so with one prepared answer the first call has size 1
    // and reads index 0, and the second has size 2 and cancels.
    if (m_askedFor.size() > m_answers.size()) return std::nullopt;
    return m_answers[m_askedFor.size() - 1];
}

PromptInstalled::PromptInstalled(std::shared_ptr<outlook::store::PasswordPrompt> prompt)
    : m_previous(outlook::store::passwordPrompt()) {
    outlook::store::setPasswordPrompt(std::move(prompt));
}

PromptInstalled::~PromptInstalled() {
    outlook::store::setPasswordPrompt(m_previous);
}

std::string testName(std::string_view first, std::string_view second) {
    std::string name;
    // Only the first word loses its extension, from its first dot on: "dist-list.pst" becomes
    // "distlist". Without a dot, find gives npos and substr keeps the whole word.
    for (const std::string_view word : {first.substr(0, first.find('.')), second}) {
        for (const char c : word) {
            if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
        }
    }
    return name;
}

std::vector<std::string> subfolderNames(const outlook::store::Folder& folder) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < folder.folderCount(); ++i) names.push_back(folder.folder(i).name());
    return names;
}

const outlook::store::Folder& subfolderNamed(const outlook::store::Folder& folder,
                                             std::string_view name) {
    for (std::size_t i = 0; i < folder.folderCount(); ++i) {
        if (folder.folder(i).name() == name) return folder.folder(i);
    }
    ADD_FAILURE() << "no subfolder named " << name << " in " << folder.name();
    // ADD_FAILURE does not leave the function, and there is no folder to return a reference to.
    throw std::runtime_error("no such subfolder");
}

std::string failureOf(const std::filesystem::path& file) {
    try {
        outlook::pst::openPstStore(file);
    } catch (const outlook::store::StoreError& error) {
        return error.what();
    }
    ADD_FAILURE() << file << " opened";
    return {};
}

}  // namespace pst_testing
