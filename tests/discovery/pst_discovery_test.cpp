/*
 * Runs folder discovery on sample .pst files and answers the password prompts through ModalBox,
 * which has to be in place before the window is built. It covers a file that opens without a
 * prompt, one that opens once the password is typed, and two kinds of default store that stop
 * discovery: one whose password is given up and one that is no .pst. Files that meet a password
 * prompt are copied first under a name of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"
#include "vcl/qt_text.h"

// Folder discovery over the sample Outlook data files, through the stand-in's .pst reader and
// the program's own password prompt.
namespace {

using testing_support::ModalBox;
using testing_support::OutlookProfile;

const std::filesystem::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

class PstDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::is_directory(kSamples)) {
            GTEST_SKIP() << "the sample .pst files are not in " << kSamples
                         << " (they sit beside the repository, in ../shared/pst)";
        }
    }

    // The stand-in remembers a file whose password was accepted for the process, so every test
    // that types one works on a copy of its own.
    std::filesystem::path copyOf(const std::string& file, const std::string& as) const {
        const auto target = m_profile.dir().makeDir("copies") / as;
        // Throws if the target exists, so two copies in one profile need different names.
        std::filesystem::copy_file(kSamples / file, target);
        return target;
    }

    OutlookProfile m_profile;
};

TEST_F(PstDiscoveryTest, a_folder_name_outside_windows_1252_shows_as_question_marks) {
    m_profile.useStores({kSamples / "outlook.pst"});
    TformMenuPrincipal form;
    const auto names = form.ui().txtCarpetaEmail->items().lines();
    // Looked up by value, since only its presence matters here, not its place in the tree.
    EXPECT_NE(std::find(names.begin(), names.end(), "???"), names.end());
    EXPECT_EQ(names.back(), "Todas las carpetas");
    EXPECT_EQ(form.ui().txtNombreContactos->text(), "Contacts");
}

TEST_F(PstDiscoveryTest, the_right_password_typed_in_the_masked_prompt_opens_the_file) {
    m_profile.useStores({copyOf("password.pst", "right.pst")});
    ModalBox box;
    box.typeIntoInput(QStringLiteral("password"));
    TformMenuPrincipal form;
    ASSERT_EQ(box.seen().size(), 1u);
    EXPECT_TRUE(box.box().masked);
    // The prompt must tell the user which file it is about.
    EXPECT_NE(box.box().text.indexOf(QStringLiteral("right.pst")), -1);
    EXPECT_FALSE(form.ui().txtCarpetaPersonal->items().empty());
    // Asked once: the next connection of the same process does not ask again.
    form.obtenerCarpetas();
}

struct RefusedCase {
    const char* name;
    // An empty optional cancels the prompt in its turn.
    std::vector<std::optional<QString>> typed;
    friend void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }
};

class PstPasswordRefusedTest : public PstDiscoveryTest,
                               public ::testing::WithParamInterface<RefusedCase> {};

// A wrong password is said and asked again; the default store given up stops discovery.
TEST_P(PstPasswordRefusedTest, a_default_store_whose_password_is_given_up_fails_discovery) {
    const RefusedCase& c = GetParam();
    const auto file = copyOf("password.pst", std::string(c.name) + ".pst");
    m_profile.useStores({file});
    // One box more than the prompts: with a wrong password and then a cancel, boxes 0 and 1 are
    // prompts and box 2 is the failure message.
    ModalBox boxes(static_cast<int>(c.typed.size()) + 1);
    boxes.typeIntoInputs(c.typed);
    TformMenuPrincipal form;
    ASSERT_EQ(boxes.seen().size(), c.typed.size() + 1);
    // Starts at 1 because the first prompt follows no attempt; for the row with a single cancel
    // the loop does not run.
    for (std::size_t i = 1; i < c.typed.size(); ++i) {
        EXPECT_TRUE(
            boxes.box(i).text.startsWith(QStringLiteral("La contraseña escrita no es correcta.")))
            << boxes.box(i).text.toStdString();
    }
    const std::string shown = boxes.box(c.typed.size()).text.toStdString();
    EXPECT_EQ(boxes.box(c.typed.size()).title, "Information");
    // Of the final text only the path and the reason are compared, so the rest of its wording may
    // change without touching this test.
    EXPECT_NE(shown.find(file.string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("y no se ha dado la contraseña"), std::string::npos) << shown;
    EXPECT_EQ(form.ui().txtCarpetaPersonal->text(), "Carpetas personales");
}

INSTANTIATE_TEST_SUITE_P(Passwords, PstPasswordRefusedTest,
                         ::testing::Values(RefusedCase{"wrong_then_cancelled",
                                                       {QStringLiteral("contrasena"), {}}},
                                           RefusedCase{"cancelled", {std::nullopt}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PstDiscoveryTest, a_file_that_is_not_a_pst_fails_discovery_naming_the_file) {
    // Used in place, without a copy: no password is typed, so the process has none to remember for
    // it.
    m_profile.useStores({kSamples / "not-a-pst.pst"});
    ModalBox box;
    TformMenuPrincipal form;
    EXPECT_NE(vcl::toText(box.box().text).find("not-a-pst.pst"), std::string::npos);
}

}  // namespace
