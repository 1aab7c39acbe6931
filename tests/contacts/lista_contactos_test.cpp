/*
 * Checks the text the export writes and the progress it shows when it runs to its end. A test
 * writes cards into the profile, opens the window, sets the check boxes and compares the whole
 * memo, so a stray separator or line break fails it. The window must open after the cards are
 * written and before the boxes are changed. Further tests follow the label and the bar, and check
 * that a run can be repeated, takes in no waiting input and keeps no automation object alive.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <string>
#include <vector>

#include "com/dispatch_object.h"
#include "contacts/contact_export_fixture.h"

namespace {

using contacts_testing::ContactExportTest;
using contacts_testing::kEncabezado;
using contacts_testing::memoText;
using testing_support::Contact;
using testing_support::cp1252;
using testing_support::distributionList;
using testing_support::vcard;

// The values stand in the order of the exported columns: name, email, mobile, work, home, web.
// They all differ, so two swapped columns would show.
const Contact kAna{"Ana Gil",      "ana@example.es", "600 111 222",
                   "91 555 01 02", "93 444 03 04",   "https://ana.example.es"};

TEST_F(ContactExportTest, writes_the_header_and_empty_quotes_for_a_contact_with_only_a_name) {
    writeContacts({vcard("Ana Gil")});
    // A missing value still gets its pair of quotes, so a line has six columns whatever the
    // contact lacks.
    EXPECT_EQ(exportContacts(),
              kEncabezado + "\r\n" + "\"Ana Gil\"; \"\"; \"\"; \"\"; \"\"; \"\"\r\n");
}

struct FieldsCase {
    const char* what;
    bool encabezado;
    // Pointers to members, because the table of cases is built before any window exists; the test
    // applies them to its own window.
    std::vector<QCheckBox * Ui::TformMenuPrincipal::*> unchecked;
    // Not used when encabezado is false.
    std::string header;
    std::string line;
    friend void PrintTo(const FieldsCase& c, std::ostream* out) { *out << c.what; }
};

class CheckedFieldsTest : public ContactExportTest,
                          public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(CheckedFieldsTest, writes_the_checked_fields_in_their_fixed_order) {
    const FieldsCase& c = GetParam();
    writeContacts({vcard(kAna)});
    auto& ui = form().ui();
    ui.opEncabezado->setChecked(c.encabezado);
    // The boxes not listed keep their state from the opened window, which these cases expect to be
    // checked.
    for (auto box : c.unchecked) (ui.*box)->setChecked(false);
    std::vector<std::string> lines;
    if (c.encabezado) lines.push_back(c.header);
    lines.push_back(c.line);
    EXPECT_EQ(exportContacts(), memoText(lines));
}

using UI = Ui::TformMenuPrincipal;

// The second and third cases pick fields that are not neighbours and fields without the header, to
// show that the separator stands only between written values.
INSTANTIATE_TEST_SUITE_P(
    Fields, CheckedFieldsTest,
    ::testing::Values(
        FieldsCase{"all",
                   true,
                   {},
                   kEncabezado,
                   "\"Ana Gil\"; \"ana@example.es\"; \"600 111 222\"; \"91 555 01 02\"; "
                   "\"93 444 03 04\"; \"https://ana.example.es\""},
        FieldsCase{"web_and_mobile",
                   true,
                   {&UI::opNombre, &UI::opEmail, &UI::opTelefonoTrabajo, &UI::opTelefonoParticular},
                   "\"Tel\xE9"
                   "fono m\xF3vil\"; \"P\xE1gina web\"",
                   "\"600 111 222\"; \"https://ana.example.es\""},
        FieldsCase{"work_and_home_without_header",
                   false,
                   {&UI::opNombre, &UI::opEmail, &UI::opTelefonoMovil, &UI::opPaginaWeb},
                   "",
                   "\"91 555 01 02\"; \"93 444 03 04\""}),
    [](const auto& param) { return std::string(param.param.what); });

// With nothing to write, a contact adds no line at all, not even an empty one. The header still
// ends its line, so the memo is one line break.
TEST_F(ContactExportTest, with_no_field_checked_the_header_is_one_empty_line_and_nothing_follows) {
    writeContacts({vcard(kAna), vcard("Luis"), distributionList("Equipo"), vcard("Eva")});
    auto& ui = form().ui();
    for (auto box : {&UI::opNombre, &UI::opEmail, &UI::opTelefonoMovil, &UI::opTelefonoTrabajo,
                     &UI::opTelefonoParticular, &UI::opPaginaWeb}) {
        (ui.*box)->setChecked(false);
    }
    EXPECT_EQ(exportContacts(), "\r\n");
    // The four items are still counted, the distribution list among them.
    EXPECT_EQ(ui.lInfoContactos->caption(), "Obteniendo contacto 4 de 4");
}

TEST_F(ContactExportTest,
       every_contact_number_passes_through_the_label_and_the_bar_ends_at_the_last) {
    std::vector<std::string> cards;
    for (int i = 1; i <= 250; ++i) cards.push_back(vcard("Contacto " + std::to_string(i)));
    writeContacts(cards);
    auto& ui = form().ui();
    std::vector<std::string> captions;
    std::vector<int> positions;
    // Connected once the window is open, so captions set during discovery are not recorded.
    QObject::connect(ui.lInfoContactos, &vcl::Label::captionChanged,
                     [&] { captions.push_back(ui.lInfoContactos->caption()); });
    QObject::connect(ui.bpContactos, &QProgressBar::valueChanged,
                     [&](int position) { positions.push_back(position); });
    exportContacts();
    // The list holds 1 + 250 = 251 captions. Comparing it whole means that a skipped, repeated or
    // reordered number fails.
    std::vector<std::string> expected{"Conectado a Outlook..."};
    for (int i = 1; i <= 250; ++i)
        expected.push_back("Obteniendo contacto " + std::to_string(i) + " de 250");
    EXPECT_EQ(captions, expected);
    // Just the last position is checked; how many steps the bar takes on the way is left open.
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 250);
    EXPECT_EQ(ui.bpContactos->position(), 250);
    EXPECT_EQ(ui.lInfoContactos->caption(), "Obteniendo contacto 250 de 250");
}

struct LeftOutCase {
    const char* what;
    std::string card;
    friend void PrintTo(const LeftOutCase& c, std::ostream* out) { *out << c.what; }
};

class LeftOutTest : public ContactExportTest, public ::testing::WithParamInterface<LeftOutCase> {};

TEST_P(LeftOutTest, leaves_out_an_item_whose_fields_cannot_be_read) {
    // The unreadable item lies between two good ones, so Eva's line proves that the run went on
    // after it.
    writeContacts({vcard("Ana"), GetParam().card, vcard("Eva")});
    auto& ui = form().ui();
    ui.opEncabezado->setChecked(false);
    for (auto box : {&UI::opEmail, &UI::opTelefonoMovil, &UI::opTelefonoTrabajo,
                     &UI::opTelefonoParticular, &UI::opPaginaWeb}) {
        (ui.*box)->setChecked(false);
    }
    EXPECT_EQ(exportContacts(), memoText({"\"Ana\"", "\"Eva\""}));
    // The item left out still counts: the total is 3 although two lines were written.
    EXPECT_EQ(ui.lInfoContactos->caption(), "Obteniendo contacto 3 de 3");
}

// The card without an end is followed directly by Eva's BEGIN line in the same file, and Eva must
// still come out whole.
INSTANTIATE_TEST_SUITE_P(
    Items, LeftOutTest,
    ::testing::Values(LeftOutCase{"distribution_list", distributionList("Equipo")},
                      LeftOutCase{"card_without_end", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Roto\r\n"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(ContactExportTest, writes_quotes_semicolons_and_line_breaks_in_a_value_unchanged) {
    // In the second card the backslash and n are two characters, the vCard escape for a line
    // break, and C3 AD is í in UTF-8. Quotes inside a value are not doubled on export, so the
    // first name keeps them as they are.
    writeContacts({vcard(Contact{"Bar \"El Puerto\"; S.L.", "a;b@example.es", "", "", "", ""}),
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dos\\nl\xC3\xADneas\r\nEND:VCARD\r\n"});
    form().ui().opEncabezado->setChecked(false);
    EXPECT_EQ(exportContacts(),
              memoText({"\"Bar \"El Puerto\"; S.L.\"; \"a;b@example.es\"; \"\"; \"\"; \"\"; \"\"",
                        // The break inside the name stays the lone line feed it was.
                        cp1252("\"Dos\nlíneas\"; \"\"; \"\"; \"\"; \"\"; \"\"")}));
}

TEST_F(ContactExportTest, writes_windows_1252_with_a_question_mark_for_what_it_lacks) {
    writeContacts({vcard(Contact{"José Muñoz Ibáñez", "", "", "", "", "https://café€.es"}),
                   vcard("Łukasz 山田 😀")});
    form().ui().opEncabezado->setChecked(false);
    // The literal is split after F1 because the e that follows is a hexadecimal digit and would be
    // taken into the escape. The emoji gives one question mark although it takes two units in
    // UTF-16; the two Japanese characters give one each.
    EXPECT_EQ(exportContacts(),
              memoText({"\"Jos\xE9 Mu\xF1oz Ib\xE1\xF1"
                        "ez\"; \"\"; \"\"; \"\"; \"\"; \"https://caf\xE9\x80.es\"",
                        "\"?ukasz ?? ?\"; \"\"; \"\"; \"\"; \"\"; \"\""}));
}

TEST_F(ContactExportTest, a_second_run_gives_the_same_memo) {
    writeContacts({vcard(kAna), distributionList("Equipo"), vcard("Eva")});
    const std::string first = exportContacts();
    EXPECT_EQ(first, memoText({kEncabezado,
                               "\"Ana Gil\"; \"ana@example.es\"; \"600 111 222\"; "
                               "\"91 555 01 02\"; \"93 444 03 04\"; \"https://ana.example.es\"",
                               "\"Eva\"; \"\"; \"\"; \"\"; \"\"; \"\""}));
    // The memo is replaced and not added to; otherwise the text would appear twice.
    EXPECT_EQ(exportContacts(), first);
}

TEST_F(ContactExportTest, leaves_the_label_and_bar_at_the_last_contact) {
    writeContacts({vcard("Ana"), vcard("Luis"), vcard("Eva")});
    auto& ui = form().ui();
    exportContacts();
    EXPECT_EQ(ui.lInfoContactos->caption(), "Obteniendo contacto 3 de 3");
    // The bar is read through both sets of names, the VCL ones and Qt's own, which must agree
    // after a run with contacts.
    const vcl::ProgressBar& bar = *ui.bpContactos;
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.min(), 0);
    EXPECT_EQ(bar.max(), 3);
    EXPECT_EQ(bar.position(), 3);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 3);
    EXPECT_EQ(bar.value(), 3);
}

TEST_F(ContactExportTest, the_progress_left_on_screen_is_the_last_one_set) {
    std::vector<std::string> cards;
    for (int i = 1; i <= 40; ++i) cards.push_back(vcard("Contacto " + std::to_string(i)));
    writeContacts(cards);
    auto& ui = form().ui();
    exportContacts();
    // What Qt was given to paint, and painting on again.
    EXPECT_EQ(ui.lInfoContactos->text(), QStringLiteral("Obteniendo contacto 40 de 40"));
    // If updates were skipped to save time and the last one was lost, this would stop below 40.
    EXPECT_EQ(ui.bpContactos->value(), 40);
    EXPECT_TRUE(ui.lInfoContactos->updatesEnabled());
    EXPECT_TRUE(ui.bpContactos->updatesEnabled());
}

TEST_F(ContactExportTest, an_empty_folder_keeps_the_connecting_label_and_an_idle_bar) {
    writeContacts({vcard("Ana")});
    // Ana stays in "Contactos" while the export is pointed at "Archivo", so a memo with just the
    // header also shows that the typed folder was the one read.
    m_profile.makeStore("Carpetas personales", {"Archivo"});
    auto& ui = form().ui();
    ui.txtNombreContactos->setText("Archivo");
    EXPECT_EQ(exportContacts(), memoText({kEncabezado}));
    EXPECT_EQ(ui.lInfoContactos->caption(), "Conectado a Outlook...");
    const vcl::ProgressBar& bar = *ui.bpContactos;
    EXPECT_FALSE(bar.isHidden());
    // The VCL side reports the true range, 0 to 0, while the Qt side checked below needs a
    // different one.
    EXPECT_EQ(bar.min(), 0);
    EXPECT_EQ(bar.max(), 0);
    EXPECT_EQ(bar.position(), 0);
    // Qt animates a range of 0 to 0 as busy; the bar must stand still and empty.
    EXPECT_LT(bar.minimum(), bar.maximum());
    EXPECT_EQ(bar.value(), bar.minimum());
}

TEST_F(ContactExportTest, handles_no_pending_input_while_it_runs) {
    writeContacts({vcard("Ana"), vcard("Eva")});
    auto& ui = form().ui();
    // Without the header the memo holds just the names and punctuation, none of which contains an
    // x, so an x could come only from the key press.
    ui.opEncabezado->setChecked(false);
    // A posted event waits in the queue until events are processed. If the run processed them, the
    // x would be typed into the memo. The queue takes ownership of the event, hence the plain new.
    QCoreApplication::postEvent(ui.txtContactos,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x"));
    const std::string text = exportContacts();
    EXPECT_EQ(text.find('x'), std::string::npos) << text;
    // The key press is still waiting and must not reach the memo later.
    QCoreApplication::removePostedEvents(ui.txtContactos, QEvent::KeyPress);
}

TEST_F(ContactExportTest, leaves_no_outlook_object_alive_after_a_run) {
    writeContacts({vcard(kAna), distributionList("Equipo")});
    // Opens the window before counting, so that objects made by discovery do not enter the
    // comparison.
    form();
    const std::size_t before = com::DispatchObject::liveObjects();
    exportContacts();
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

}  // namespace
