// The profile tool telling the user what it sees: a wrong password said and asked again, how to
// begin on an empty profile, and a question before it leaves stores it cannot read in the
// profile.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "profile_tool/profile_stores.h"
#include "profile_tool/profile_window.h"
#include "prompt/password_dialog.h"
#include "store/password_prompt.h"
#include "support/modal_box.h"
#include "support/temp_dir.h"
#include "tool_widgets.h"

namespace {

namespace fs = std::filesystem;

using outlook::profile_tool::ProfileStores;
using outlook::profile_tool::ProfileWindow;
using profile_tool_test::button;
using profile_tool_test::row;
using testing_support::contentsOf;
using testing_support::ModalBox;

// Just one test here needs the samples, so that test does the check and skips itself instead of
// the fixture.
const fs::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

// The program's own password prompt, as the tool's start installs it.
class ToolWithPrompt : public ::testing::Test {
protected:
    // With the real dialog installed, an unlock opens a modal box, and the tests answer it through
    // ModalBox. The prompt is shared by the process and is cleared again in TearDown.
    void SetUp() override {
        outlook::store::setPasswordPrompt(std::make_shared<outlook::prompt::PasswordDialog>());
    }
    void TearDown() override { outlook::store::setPasswordPrompt(nullptr); }

    // Writes the profile and then opens a window on it. The window works on the ProfileStores held
    // by the fixture, so the window has to go first; a test's local pointer does, since it is
    // destroyed before the fixture. Calling this twice would replace the stores under a window
    // that is still open.
    std::unique_ptr<ProfileWindow> openTool(const std::string& profile) {
        m_stores =
            std::make_unique<ProfileStores>(m_dir.write("config/quendral-tavimor/profile", profile),
                                            std::vector<outlook::profile_tool::SearchPlace>{});
        auto window = std::make_unique<ProfileWindow>(*m_stores);
        window->show();
        // EXPECT and not ASSERT, because ASSERT macros return without a value and so cannot be
        // used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<ProfileStores> m_stores;
};

// Goes through two rounds of the password button on one store: a wrong answer followed by a
// cancel, then a wrong answer followed by the right one.
TEST_F(ToolWithPrompt, a_wrong_password_is_said_and_asked_again_and_a_cancel_can_be_retried) {
    if (!fs::exists(kSamples / "password.pst")) GTEST_SKIP() << "no samples in " << kSamples;
    const fs::path file = m_dir.path() / "protegido.pst";
    fs::copy_file(kSamples / "password.pst", file);
    const auto window = openTool(file.string() + "\n");
    QTreeWidget& list = *window->list();
    // The password button acts on the current row, so the store is selected before the button's
    // state is checked.
    list.setCurrentItem(list.topLevelItem(0));
    QPushButton* unlock = button(*window, QStringLiteral("&Escribir contraseña…"));
    ASSERT_TRUE(unlock->isEnabled());
    {
        // Two boxes are expected from one click: "clave" is wrong and brings the second box, and
        // the empty optional cancels that one.
        ModalBox prompts(2);
        prompts.typeIntoInputs({QStringLiteral("clave"), std::nullopt});
        // The boxes are modal, so click() returns after both have been answered and they can be
        // inspected right away.
        unlock->click();
        ASSERT_EQ(prompts.seen().size(), 2u);
        // Box 1 is the second question: it puts the notice about the wrong password before the
        // usual request. The path is compared in canonical form, which matters where the temporary
        // folder is reached through a symbolic link.
        EXPECT_EQ(prompts.box(1).text.toStdString(),
                  "La contraseña escrita no es correcta. Vuelva a escribirla o pulse Cancelar.\n\n"
                  "Escriba la contraseña del archivo de datos de Outlook:\n" +
                      fs::canonical(file).string());
    }
    // Cancelling leaves the store protected and the button on, so the user can try again without
    // reopening the tool.
    EXPECT_EQ(row(list, 0)[1], QStringLiteral("Protegido por contraseña"));
    ASSERT_TRUE(unlock->isEnabled());
    {
        ModalBox prompts(2);
        // "Password" differs from the right answer in its first letter's case alone and must count
        // as wrong, which uses up the first of the two boxes.
        prompts.typeIntoInputs({QStringLiteral("Password"), QStringLiteral("password")});
        unlock->click();
    }
    // Once open, the store shows the name held in the file, and there is nothing left to unlock.
    EXPECT_EQ(row(list, 0, {0, 1}), (QStringList{"password", "Se puede leer"}));
    EXPECT_FALSE(unlock->isEnabled());
}

// The hint has to appear for a profile without stores, give way to a store's details when one is
// added, and come back when the last one is removed.
TEST_F(ToolWithPrompt, an_empty_profile_says_under_the_list_how_to_begin) {
    // A profile that holds nothing but a comment counts as empty.
    const auto window = openTool("# nada todavía\n");
    const QString hint = QString::fromUtf8(outlook::profile_tool::kEmptyProfileHint);
    EXPECT_EQ(window->detail()->text(), hint);
    // The hint names buttons by the text the user sees, without the '&' that marks the shortcut
    // letter in the button's own text.
    EXPECT_TRUE(hint.contains(QStringLiteral("«Añadir archivo…»")));
    EXPECT_TRUE(hint.contains(QStringLiteral("«Buscar archivos de Outlook…»")));
    EXPECT_NE(button(*window, QStringLiteral("Buscar archivos de &Outlook…")), nullptr);

    m_dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    window->setDirectoryChooser([&](QWidget*) { return std::optional(m_dir.path() / "Correo"); });
    button(*window, QStringLiteral("Añadir &carpeta…"))->click();
    // One item in one folder must give the singular "elemento" and "carpeta", where three items
    // give "elementos".
    EXPECT_EQ(window->detail()->text(), QStringLiteral("Se puede leer: 1 elemento en 1 carpeta."));
    // Works without selecting anything because the store just added is the current row.
    button(*window, QStringLiteral("&Quitar"))->click();
    EXPECT_EQ(window->detail()->text(), hint);
}

// One answer to the closing question and its outcome. closes and keeps are separate because
// cancelling leaves both the window open and the profile untouched, while keeping leaves the
// profile untouched and closes.
struct CloseCase {
    const char* name;
    const char* answer;  // the button clicked in the question
    bool closes;
    bool keeps;
    // GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }
};

class ClosingTheTool : public ToolWithPrompt, public ::testing::WithParamInterface<CloseCase> {};

// Closes a window over one readable store and two unreadable ones, and checks the question, the
// window and the profile for each answer.
TEST_P(ClosingTheTool, asks_first_whether_the_stores_it_cannot_read_stay_naming_them) {
    const CloseCase& c = GetParam();
    m_dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    const fs::path junk = m_dir.write("roto.pst", "esto no es un archivo de datos");
    // Neither the folder usb nor the file exists, as with a drive that is not plugged in.
    const fs::path missing = m_dir.path() / "usb" / "archivo.pst";
    // The readable store comes first and must not be named in the question; the other two are
    // named in the order of the profile.
    const std::string profile =
        (m_dir.path() / "Correo").string() + "\n" + missing.string() + "\n" + junk.string() + "\n";
    const auto window = openTool(profile);
    const fs::path location = m_stores->location();

    ModalBox question;
    // The answer is set before close(), since close() does not return until the question has been
    // answered.
    question.clickButton(QString::fromUtf8(c.answer));
    window->close();
    ASSERT_EQ(question.seen().size(), 1u);
    EXPECT_EQ(question.box().icon, QMessageBox::Question);
    // Each reason is the one shown in the list, but for the missing store it stops at "no existe",
    // without the advice to correct the profile with this same tool.
    EXPECT_EQ(question.box().text.toStdString(),
              "Estos almacenes del perfil no se pueden leer:\n\n• El almacén \"" +
                  missing.string() +
                  "\" del perfil de Outlook no existe\n• El archivo de datos \"" + junk.string() +
                  "\" no se puede abrir: no es un archivo de datos de Outlook (.pst u .ost)\n\n"
                  "¿Quiere mantenerlos en el perfil? Manténgalos si los discos o los archivos "
                  "volverán a estar; el programa seguirá sin ellos mientras tanto.");
    // In the order the box lays them out.
    EXPECT_EQ(question.box().buttons, (QStringList{"Cancelar", "&Quitar del perfil", "&Mantener"}));
    // Cancelling must stop the close, so the window is still visible in that case.
    EXPECT_EQ(window->isVisible(), !c.closes);
    // Keeping and cancelling leave the text exactly as written. Removing takes out both unreadable
    // stores at once and leaves the line of Correo.
    EXPECT_EQ(contentsOf(location), c.keeps ? profile : (m_dir.path() / "Correo").string() + "\n");
}

// The last argument turns each case's name into the end of its test name, so a failure reads as
// keep, remove or cancel.
INSTANTIATE_TEST_SUITE_P(Answers, ClosingTheTool,
                         ::testing::Values(CloseCase{"keep", "&Mantener", true, true},
                                           CloseCase{"remove", "&Quitar del perfil", true, false},
                                           CloseCase{"cancel", "Cancelar", false, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ToolWithPrompt, closes_without_a_question_when_every_store_can_be_read_or_is_locked) {
    m_dir.write("Correo/Entrada/1.eml", "Subject: hola\n\ncuerpo\n");
    const auto window = openTool((m_dir.path() / "Correo").string() + "\n");
    // Zero boxes are expected, and the window has to be gone right after close() with nobody
    // answering anything.
    const ModalBox none(0);
    window->close();
    EXPECT_FALSE(window->isVisible());
}

}  // namespace
