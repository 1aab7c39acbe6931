// Saving either result to a text file: "&Guardar en fichero" under the contacts and under the
// e-mails, through the real save dialog answered as a user would.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "UnidadMenuPrincipal.h"
#include "support/modal_box.h"
#include "support/outlook_profile.h"
#include "support/save_dialog_user.h"
#include "support/temp_dir.h"
#include "vcl/qt_text.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Answer;
using testing_support::cancelledIn;
using testing_support::Choice;
using testing_support::cp1252;
using testing_support::ModalBox;
using testing_support::SaveDialogUser;
using testing_support::saveIn;

// A button of the window, the memo it saves and the page it sits on.
struct Command {
    // Used as the last part of the generated test name and by PrintTo, so it must stay plain
    // letters, digits or underscores, as gtest requires.
    const char* name;
    // Pointers to members let the two commands be constants that exist before any window does;
    // click() and memo() apply them to the window of the running test.
    QPushButton* Ui::TformMenuPrincipal::*button;
    vcl::Memo* Ui::TformMenuPrincipal::*memo;
    QWidget* Ui::TformMenuPrincipal::*page;
};

// The button, the memo and the page must belong together: click() brings this page to the front
// before pressing the button, and a test compares the saved file with this memo.
const Command kContactos{"contactos", &Ui::TformMenuPrincipal::Button1,
                         &Ui::TformMenuPrincipal::txtContactos, &Ui::TformMenuPrincipal::TabSheet1};
const Command kEmail{"email", &Ui::TformMenuPrincipal::bGuardarEmail,
                     &Ui::TformMenuPrincipal::txtEmail, &Ui::TformMenuPrincipal::TabSheet2};

// Reads raw bytes, so "\r\n" and single-byte accents can be compared exactly. A file that cannot
// be opened also gives an empty string, so a test expecting emptiness has to check that the file
// exists first.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because a directory iterator gives no fixed order. Comparing the whole list also catches
// stray extra files, not just a missing one.
std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

QString shown(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// The window over a profile whose store "Carpetas personales" holds two contacts, one with
// accents, and an empty folder to save into.
class SavingTest : public ::testing::Test {
protected:
    // The store is created, registered and filled before the window is constructed, so the window
    // never starts against a half-made profile. The contacts memo stays empty until a test adds
    // lines or calls listaContactos().
    SavingTest() {
        const fs::path store = m_profile.makeStore("Carpetas personales", {"Contactos"});
        m_profile.useStores({store});
        // The strings are name, e-mail, mobile, work phone, home phone and web page, matching the
        // columns of the exported list. Accents are UTF-8 here, and the literal is split before
        // "ez" because the "e" would otherwise be read as part of the hex escape.
        m_profile.write(
            store / "Contactos" / "agenda.vcf",
            testing_support::vcard({"Ana Ruiz", "ana@example.es", "600111222", "", "", ""}) +
                testing_support::vcard({"Jos\xC3\xA9 N\xC3\xBA\xC3\xB1"
                                        "ez",
                                        "", "611222333", "915550000", "", ""}));
        m_form = std::make_unique<TformMenuPrincipal>();
    }

    // The window is shown here and not in the constructor because ASSERT_TRUE returns from the
    // function, which a constructor does not allow. A failure here makes gtest skip the test body.
    void SetUp() override {
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    TformMenuPrincipal& form() { return *m_form; }
    vcl::Memo& memo(const Command& command) { return *(m_form->ui().*command.memo); }
    const fs::path& folder() const { return m_folder.path(); }

    // Clicks the command's button as the user does, its page showing; the e-mail results
    // show once a search has run. Returns once the command and its boxes are over.
    void click(const Command& command) {
        auto& ui = m_form->ui();
        ui.tabEmail->setVisible(true);
        ui.PageControl1->setCurrentWidget(ui.*command.page);
        // The save dialog runs inside this call, so nothing after it can answer the dialog. Each
        // test therefore sets up its ModalBox and SaveDialogUser before calling click().
        QTest::mouseClick(ui.*command.button, Qt::LeftButton);
    }

    testing_support::OutlookProfile m_profile;
    testing_support::TempDir m_folder;

private:
    // Declared after the profile and the folder, so it is destroyed before them and the window
    // never outlives the files it works on.
    std::unique_ptr<TformMenuPrincipal> m_form;
};

TEST_F(SavingTest, the_dialog_is_qts_own_modal_resizable_and_offers_text_files_first) {
    // This is the title before any command has run; each command then sets its own, as the
    // EachCommand cases check.
    EXPECT_EQ(form().dlGuardar().title(), "Guardar resultados");
    ModalBox box;
    SaveDialogUser user(box, {cancelledIn(folder())});
    click(kContactos);
    const auto dialog = user.dialog();
    EXPECT_TRUE(dialog.qtOwnDialog);
    EXPECT_TRUE(dialog.applicationModal);
    EXPECT_TRUE(dialog.sizeGrip);
    EXPECT_FALSE(dialog.fixedSize);
    EXPECT_EQ(dialog.filters, (QStringList{"Ficheros de texto (*.txt)", "Todos los ficheros"}));
    EXPECT_EQ(dialog.filter, "Ficheros de texto (*.txt)");
}

TEST_F(SavingTest, cancelling_writes_nothing_and_leaves_the_memo_as_it_was) {
    // The file has the very name the dialog proposes, so a write that ignored the cancel would
    // change its contents instead of passing unnoticed.
    const fs::path earlier = m_folder.write("Contactos.txt", "de antes");
    memo(kContactos).addLine("uno");
    const std::string before = memo(kContactos).text();
    ModalBox box;
    SaveDialogUser user(box, {cancelledIn(folder())});
    click(kContactos);
    EXPECT_EQ(user.seen().size(), 1u);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"Contactos.txt"});
    EXPECT_EQ(contentsOf(earlier), "de antes");
    EXPECT_EQ(memo(kContactos).text(), before);
}

struct CommandCase {
    const Command* command;
    QString title;
    QString proposed;
    const char* file;

    // Found by gtest through argument-dependent lookup; without it a failing case would be printed
    // as raw bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.command->name; }
};

class EachCommand : public SavingTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EachCommand, titles_the_dialog_proposes_its_name_and_saves_its_own_memo) {
    const CommandCase& c = GetParam();
    // Both memos get different text, so a command that saved the other one's memo would fail the
    // comparison below. The accented line is converted because the memo's text is held in
    // Windows-1252, the same bytes that go to the file.
    memo(kContactos).addLine("\"Ana Ruiz\"");
    memo(kEmail).addLine(cp1252("Asunto: Reunión"));
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder())});
    click(*c.command);
    EXPECT_EQ(user.dialog().title, c.title);
    EXPECT_EQ(user.dialog().proposedName, c.proposed);
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{c.file});
    EXPECT_EQ(contentsOf(folder() / c.file), memo(*c.command).text());
    EXPECT_EQ(form().dlGuardar().fileName(), folder() / c.file);
}

INSTANTIATE_TEST_SUITE_P(Commands, EachCommand,
                         ::testing::Values(CommandCase{&kContactos, "Guardar Contactos...",
                                                       "Contactos", "Contactos.txt"},
                                           CommandCase{&kEmail, "Guardar Email...", "Emails",
                                                       "Emails.txt"}),
                         [](const auto& param) { return std::string(param.param.command->name); });

TEST_F(SavingTest, an_empty_memo_makes_an_empty_file) {
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder())});
    click(kContactos);
    // Must stop the test on failure: file_size throws when the file is missing, and contentsOf()
    // could not tell a missing file from an empty one.
    ASSERT_TRUE(fs::exists(folder() / "Contactos.txt"));
    EXPECT_EQ(fs::file_size(folder() / "Contactos.txt"), 0u);
}

TEST_F(SavingTest, the_exported_contacts_are_saved_in_windows_1252_with_the_header_first) {
    form().listaContactos();
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder())});
    click(kContactos);
    const std::string saved = contentsOf(folder() / "Contactos.txt");
    // Each accent is now one byte: the "\xC3\xA9" of the vCard's name comes out as "\xE9". The
    // literals are split after "\xE9" and "\xF1" because the following "f" or "e" is a hex digit
    // and would join the escape. Missing fields stay as "" so that each row keeps six columns.
    EXPECT_EQ(saved,
              "\"Nombre\"; \"Email\"; \"Tel\xE9"
              "fono m\xF3vil\"; \"Tel\xE9"
              "fono trabajo\"; \"Tel\xE9"
              "fono particular\"; \"P\xE1gina web\"\r\n"
              "\"Ana Ruiz\"; \"ana@example.es\"; \"600111222\"; \"\"; \"\"; \"\"\r\n"
              "\"Jos\xE9 N\xFA\xF1"
              "ez\"; \"\"; \"611222333\"; \"915550000\"; \"\"; \"\"\r\n");
    EXPECT_NE(saved.find("Tel\xE9"
                         "fono m\xF3vil"),
              std::string::npos);
}

struct TypedNameCase {
    const char* name;
    QString typed;
    const char* saved;

    friend void PrintTo(const TypedNameCase& c, std::ostream* out) { *out << c.name; }
};

class TypedName : public SavingTest, public ::testing::WithParamInterface<TypedNameCase> {};

TEST_P(TypedName, gets_the_txt_extension_only_when_it_has_none) {
    memo(kContactos).addLine("uno");
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder(), GetParam().typed)});
    click(kContactos);
    // Listing the folder shows that "informe.csv" did not also become, or leave behind, something
    // like "informe.csv.txt".
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{GetParam().saved});
    EXPECT_EQ(contentsOf(folder() / GetParam().saved), "uno\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Names, TypedName,
    ::testing::Values(TypedNameCase{"without_extension", "informe", "informe.txt"},
                      TypedNameCase{"another_extension", "informe.csv", "informe.csv"},
                      TypedNameCase{"txt_extension", "informe.txt", "informe.txt"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SavingTest, a_last_line_typed_by_hand_is_saved_without_a_line_break) {
    memo(kContactos).addLine("uno");
    // addLine() ends its line with "\r\n", so the end of the memo is the start of a new line.
    // Typing there gives "uno\r\n" followed by "dos" with no break, which the file must keep as it
    // is.
    memo(kContactos).moveCaretToEnd();
    QTest::keyClicks(&memo(kContactos), "dos");
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder())});
    click(kContactos);
    EXPECT_EQ(contentsOf(folder() / "Contactos.txt"), "uno\r\ndos");
}

struct ReplaceCase {
    const char* name;
    bool yes;
    const char* left;

    friend void PrintTo(const ReplaceCase& c, std::ostream* out) { *out << c.name; }
};

class ReplacingAFile : public SavingTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplacingAFile, asks_first_and_yes_replaces_it_whole_while_no_leaves_it) {
    const ReplaceCase& c = GetParam();
    // Longer than the new text on purpose: if the file were overwritten without being truncated,
    // the tail of the old list would remain after "nueva\r\n".
    const fs::path file = m_folder.write("Contactos.txt", "una lista anterior, bastante más larga");
    memo(kContactos).addLine("nueva");
    Choice save = saveIn(folder());
    save.enterReplaces = c.yes;
    // Told "No", the dialog stays open and the user cancels it.
    ModalBox box(c.yes ? 2 : 3, Answer::PressEnter);
    // With "Yes" there are two boxes, the dialog and the question, and the second choice is not
    // needed. With "No" the dialog comes back as a third box and takes the cancelling choice.
    SaveDialogUser user(box, {save, cancelledIn(folder())});
    click(kContactos);
    // Box 0 is the save dialog and box 1 the question, so the test has to stop here if the
    // question never came.
    ASSERT_GE(box.seen().size(), 2u);
    const auto question = box.box(1);
    EXPECT_EQ(question.title, "Guardar Contactos...");
    EXPECT_EQ(question.icon, QMessageBox::Warning);
    EXPECT_EQ(question.text, "Contactos.txt already exists.\nDo you want to replace it?");
    EXPECT_EQ(question.buttons, (QStringList{"&Yes", "&No"}));
    EXPECT_EQ(contentsOf(file), c.left);
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplacingAFile,
                         ::testing::Values(ReplaceCase{"yes", true, "nueva\r\n"},
                                           ReplaceCase{"no", false,
                                                       "una lista anterior, bastante más larga"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Root passes over permission bits. While this lives, the test's thread checks files as
// "nobody", without root's override, so that a read-only file is read-only for it too.
class WithoutRootOverride {
public:
    WithoutRootOverride() {
        if (geteuid() != 0) return;
        // Changing the filesystem user from 0 to another makes Linux drop the thread's
        // file-permission capabilities. The effective user stays root, which is why the destructor
        // can still recognise the case by geteuid().
        setfsuid(kNobody);
        // setfsuid() reports no errors; it returns the previous id whether or not it worked. A
        // second call with the invalid id -1 changes nothing and returns the current id, which
        // shows whether the first one took effect.
        m_dropped = setfsuid(static_cast<uid_t>(-1)) == kNobody;
    }
    // Going back to 0 restores the capabilities, so later steps and the clean-up run as root
    // again.
    ~WithoutRootOverride() {
        if (geteuid() == 0) setfsuid(0);
    }
    // A copy's destructor would give root its override back while the original was still meant to
    // hold it off.
    WithoutRootOverride(const WithoutRootOverride&) = delete;
    WithoutRootOverride& operator=(const WithoutRootOverride&) = delete;

    // True for an ordinary user, whom permission bits bind anyway, and for root once the switch
    // has been confirmed.
    bool permissionsHold() const { return geteuid() != 0 || m_dropped; }

private:
    static constexpr uid_t kNobody = 65534;
    bool m_dropped = false;
};

struct FailureCase {
    const char* name;
    // Makes the target below the folder; gives the name typed and the path it stands for.
    fs::path (*target)(const testing_support::TempDir& folder, QString& typed);
    bool needsPermissions;
    // The target is already there, so the dialog asks about replacing it first and one more box
    // appears before the error.
    bool exists;
    // Empty: "Cannot create file <path>."
    QString message;

    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class SavingFails : public SavingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SavingFails, shows_the_error_in_the_application_error_box_and_the_program_goes_on) {
    const FailureCase& c = GetParam();
    QString typed;
    // Made before the user is switched, so that under root the files belong to root and "nobody"
    // is judged by the "others" bits.
    const fs::path target = c.target(m_folder, typed);
    memo(kContactos).addLine("uno");
    {
        // "nobody" must reach the folder to be refused the file in it.
        fs::permissions(folder(),
                        fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        fs::perm_options::add);
        WithoutRootOverride unprivileged;
        if (c.needsPermissions && !unprivileged.permissionsHold()) {
            GTEST_SKIP() << "running as root without the right to check files as another user: "
                            "permission bits cannot refuse this file";
        }
        Choice save = saveIn(folder(), typed);
        save.enterReplaces = c.exists;
        // The boxes are the save dialog, the replace question if the target exists, and the error.
        // The error is the last one in either case, hence the index taken below.
        ModalBox box(c.exists ? 3 : 2, Answer::PressEnter);
        SaveDialogUser user(box, {save});
        click(kContactos);
        const auto error = box.box(box.seen().size() - 1);
        EXPECT_EQ(error.title, "Quendral Tavimor");
        EXPECT_EQ(error.icon, QMessageBox::Critical);
        EXPECT_EQ(error.text,
                  c.message.isEmpty() ? "Cannot create file " + shown(target) + "." : c.message);
        EXPECT_EQ(error.buttons, QStringList{"OK"});
    }
    // The block above has ended, so the original file rights are back. A second save to a good
    // name must work with the same window and memo, which shows that the failure left both usable.
    EXPECT_TRUE(form().isVisible());
    ModalBox box;
    SaveDialogUser user(box, {saveIn(folder(), "otra vez")});
    click(kContactos);
    EXPECT_EQ(contentsOf(folder() / "otra vez.txt"), "uno\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SavingFails,
    ::testing::Values(FailureCase{"read_only_file",
                                  [](const testing_support::TempDir& dir, QString& typed) {
                                      const fs::path file =
                                          dir.write("solo lectura.txt", "no tocar");
                                      // With no write bit for anyone, the replacement is confirmed
                                      // in the dialog and then refused when the file is opened.
                                      fs::permissions(file, fs::perms::owner_read |
                                                                fs::perms::group_read |
                                                                fs::perms::others_read);
                                      typed = "solo lectura.txt";
                                      return file;
                                  },
                                  true,
                                  true,
                                  {}},
                      FailureCase{"folder_without_write_access",
                                  [](const testing_support::TempDir& dir, QString& typed) {
                                      const fs::path sub = dir.makeDir("sin permiso");
                                      // Read and execute are kept so the dialog can enter the
                                      // folder; without write, creating a new file in it is
                                      // refused.
                                      fs::permissions(
                                          sub, fs::perms::owner_read | fs::perms::owner_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
                                      typed = "sin permiso/Contactos";
                                      return sub / "Contactos.txt";
                                  },
                                  true,
                                  false,
                                  {}},
                      FailureCase{"folder_that_is_a_file",
                                  [](const testing_support::TempDir& dir, QString& typed) {
                                      // A regular file used as a folder in the path fails for
                                      // every user, root included, so this case needs no
                                      // permission check.
                                      const fs::path file = dir.write("fichero", "");
                                      typed = "fichero/Contactos";
                                      return file / "Contactos.txt";
                                  },
                                  false,
                                  false,
                                  {}},
                      FailureCase{"full_disk",
                                  [](const testing_support::TempDir& dir, QString& typed) {
                                      // Opening /dev/full succeeds but each write fails with "no
                                      // space left", so the error comes from writing and not from
                                      // creating the file, and the message differs. The link
                                      // resolves to an existing device, so the replace question is
                                      // asked.
                                      fs::create_symlink("/dev/full", dir.path() / "lleno.txt");
                                      typed = "lleno.txt";
                                      return dir.path() / "lleno.txt";
                                  },
                                  false, true, "Stream write error."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SavingTest, the_file_type_chosen_in_one_command_is_preselected_in_the_other) {
    Choice todos = saveIn(folder());
    todos.filterRow = 1;
    ModalBox box(2);
    // One choice for each click, in order: contacts are saved with the second type, then the
    // e-mail dialog is cancelled after its preselected type has been recorded, so it adds no file.
    SaveDialogUser user(box, {todos, cancelledIn(folder())});
    click(kContactos);
    click(kEmail);
    EXPECT_EQ(user.dialog(0).filter, "Todos los ficheros");
    EXPECT_EQ(user.dialog(1).filter, "Todos los ficheros");
    EXPECT_EQ(form().dlGuardar().filterIndex(), 2);
    // The extension is added whatever type is chosen.
    EXPECT_EQ(namesIn(folder()), std::vector<std::string>{"Contactos.txt"});
}

}  // namespace
