// The search run: its summary, its failures, the state the window is left in, and what the
// window lets the user do while a search runs.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "com/dispatch_object.h"
#include "mail/mail_search_fixture.h"
#include "obtener_email.h"
#include "vcl/qt_text.h"

namespace {

using mail_testing::bloqueSoloAsunto;
using mail_testing::emlOfSize;
using mail_testing::File;
using mail_testing::joined;
using mail_testing::Lines;
using mail_testing::MailSearchTest;
using testing_support::cp1252;
using testing_support::eml;

// Runs e-mail searches through the window and compares the lines, captions and window state they
// leave. Each test first fills the stores with searchIn(), then sets options on the form, and
// calls search() with a folder's name. Tests of a running search pass a callback to searchWhile(),
// which acts on the window from inside the search. Matches show up in emailLines(), errors and the
// summary in resultLines(). Counts of live COM objects, taken before and after, show whether a
// search let go of what it opened.
const std::string kAna = "Ana Gil <ana@example.es>";
const std::string kNoHay = "No se han encontrado coincidencias";

// The group separator the user's locale gives the program, ',' where it has none that fits.
std::string separadorDelSistema() {
    // An empty or longer separator is refused by its size, and '?' as the sign of a character the
    // program's text cannot hold.
    const std::string separador = vcl::toText(QLocale::system().groupSeparator());
    return separador.size() == 1 && separador != "?" ? separador : ",";
}

// Number i serves as both file name and subject, so the files stay distinct even when sizes
// repeat, as two of 700000 do below.
std::vector<File> emailsOfSizes(const std::vector<std::size_t>& sizes) {
    std::vector<File> files;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        files.push_back({"Entrada/" + std::to_string(i) + ".eml",
                         emlOfSize("E" + std::to_string(i), sizes[i])});
    }
    return files;
}

struct SummaryCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores and has to
    // be unique.
    const char* what;
    std::vector<std::size_t> sizes;
    std::string size;  // after "Tamaño ocupado: "
    friend void PrintTo(const SummaryCase& c, std::ostream* out) { *out << c.what; }
};

class SummaryTest : public MailSearchTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, the_summary_gives_the_count_and_the_size_of_the_matches) {
    const SummaryCase& c = GetParam();
    searchIn({store("Correo", emailsOfSizes(c.sizes))});
    form().ui().opMostrarAsunto->setChecked(true);
    search("Entrada");
    const std::string count = std::to_string(c.sizes.size());
    std::string size = c.size;
    // The cases are written with ','; where the locale groups with '.', "1,024 KB" becomes "1.024
    // KB". Replacing the first comma is enough, since no case has two.
    if (const auto at = size.find(','); at != std::string::npos) {
        size.replace(at, 1, separadorDelSistema());
    }
    EXPECT_EQ(resultLines(),
              (Lines{"", "", "Emails encontrados: " + count, cp1252("Tamaño ocupado: ") + size}));
    EXPECT_EQ(form().ui().lInfoEmailEncontrados2->caption(), "Emails encontrados: " + count);
}

// The unit changes at 1048576 bytes, and the number is rounded to a whole one. 2000000 / 1048576
// is 1.9, shown as 2 MB. 1048575 is still below the limit, and its 1023.999 KB round to 1,024 KB.
// 200 + 311 = 511 bytes are 0.499 KB, which rounds to zero, and a zero is shown as no digit at
// all.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SummaryTest,
    ::testing::Values(SummaryCase{"three_making_2000000_bytes", {600000, 700000, 700000}, "2 MB"},
                      SummaryCase{"one_byte_short_of_a_mebibyte", {1048575}, "1,024 KB"},
                      SummaryCase{"a_mebibyte", {1048576}, "1 MB"},
                      SummaryCase{"under_512_bytes_shows_no_digit", {200, 311}, " KB"}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(MailSearchTest, results_of_several_megabytes_are_listed_line_for_line) {
    // Long lines and empty ones by turns, so that where the memo's slices end varies.
    std::vector<File> files;
    std::vector<Lines> blocks;
    for (int i = 0; i < 3; ++i) {
        std::string body;
        Lines lines;
        // Each body grows to at least 1200000 bytes, so the three together pass 3.6 million.
        for (int n = 0; body.size() < 1200000; ++n) {
            // Every third line is empty, the others are 70 to 78 characters long. For i = 1 and n
            // = 3 the line is 74 times 'd'. Adding i shifts the lengths from one e-mail to the
            // next.
            lines.push_back(n % 3 == 2 ? "" : std::string(70 + (n + i) % 9, 'a' + n % 26));
            body += lines.back() + "\r\n";
        }
        files.push_back({"Entrada/" + std::to_string(i) + ".eml", eml(kAna, "Largo", body)});
        blocks.push_back(mail_testing::bloque("Ana Gil", "Largo", lines));
    }
    searchIn({store("Correo", files)});
    search("Entrada");
    EXPECT_EQ(emailLines(), joined(blocks));
}

TEST_F(MailSearchTest, each_search_reports_only_its_own_matches) {
    searchIn({store("Correo", {{"A/1.eml", emlOfSize("Uno", 3000)},
                               {"A/2.eml", emlOfSize("Dos", 3000)},
                               {"B/3.eml", emlOfSize("Tres", 10000)}})});
    auto& ui = form().ui();
    ui.opMostrarAsunto->setChecked(true);
    search("A");
    // The same window searches again. Had anything been carried over from A, the count would be 3
    // and the size 16000 bytes, or 16 KB, instead of the 10000 bytes that round to 10 KB.
    search("B");
    EXPECT_EQ(emailLines(), bloqueSoloAsunto("Ana", "Tres"));
    EXPECT_EQ(resultLines(),
              (Lines{"", "", "Emails encontrados: 1", cp1252("Tamaño ocupado: 10 KB")}));
    EXPECT_EQ(ui.lInfoEmailEncontrados->caption(), "Emails encontrados: 1");
    EXPECT_EQ(ui.lInfoEmailEncontrados2->caption(), "Emails encontrados: 1");
}

TEST_F(MailSearchTest, without_outlook_the_error_is_one_result_line_and_the_window_is_restored) {
    searchIn({store("Correo", {{"Entrada/1.eml", eml(kAna, "Uno", "")}})});
    auto& ui = form().ui();
    // Results of an earlier search, for the failed one to clear.
    search("Entrada");
    m_profile.removeOutlook();
    search("Entrada");
    // The text after the colon is the system's message for a COM class name that is not
    // registered. The list is compared whole, so no summary may follow the error.
    EXPECT_EQ(resultLines(), Lines{"Error al obtener los emails: Invalid class string"});
    EXPECT_TRUE(emailLines().empty());
    EXPECT_EQ(ui.lInfoEmailEncontrados->caption(), "");
    EXPECT_EQ(ui.lInfoEmailEncontrados2->caption(), kNoHay);
    EXPECT_EQ(ui.gEmail->height(), 104);
    // isHidden() looks at the widget's own state, whereas isVisible() would also need the window
    // to be on screen.
    EXPECT_FALSE(ui.tabEmail->isHidden());
    EXPECT_FALSE(ui.txtEmail->isHidden());
}

// A folder long enough to be read ahead on worker threads, with empty files among its e-mails:
// each e-mail's block, and each empty file's error line, come in the folder's order, at every
// search of the store.
TEST_F(MailSearchTest, a_folder_read_ahead_gives_each_block_and_error_line_in_its_place) {
    std::vector<File> files;
    std::vector<Lines> blocks;
    Lines errors;
    for (int k = 1; k <= 300; ++k) {
        char name[32];
        // Padded with zeros so that order by name is order by number: 002 comes before 010.
        std::snprintf(name, sizeof name, "Entrada/%03d.eml", k);
        const std::string asunto = "Asunto " + std::to_string(k);
        // True for 5, 28, 51 and so on up to 281: 13 empty files among the 300, leaving 287
        // e-mails to be found.
        const bool damaged = k % 23 == 5;
        files.push_back({name, damaged ? std::string() : eml(kAna, asunto, "Texto")});
        if (damaged) {
            // The number is the position in the folder with the empty files counted in, so the
            // second error names 28, not 27.
            errors.push_back("Error al obtener email " + std::to_string(k) +
                             " en carpeta: Entrada");
        } else {
            blocks.push_back(bloqueSoloAsunto("Ana Gil", asunto));
        }
    }
    searchIn({store("Correo", files)});
    form().ui().opMostrarAsunto->setChecked(true);
    for (int round = 1; round <= 2; ++round) {
        search("Entrada");
        EXPECT_EQ(emailLines(), joined(blocks)) << "search " << round;
        const Lines results = resultLines();
        // Fatal, because the range built next would run past the end of a shorter list. The error
        // lines come first, and the summary after them is not compared here.
        ASSERT_GE(results.size(), errors.size()) << "search " << round;
        EXPECT_EQ(Lines(results.begin(), results.begin() + static_cast<long>(errors.size())),
                  errors)
            << "search " << round;
        EXPECT_EQ(UnidadMenuPrincipal::emailsEncontrados, static_cast<int>(blocks.size()));
    }
}

TEST_F(MailSearchTest, the_page_of_results_the_user_had_open_stays_open) {
    searchIn({store("Correo", {{"Entrada/1.eml", eml(kAna, "Uno", "")}})});
    auto& ui = form().ui();
    // Both pages are tried, since a search that always went to one fixed page would still pass
    // with that page open.
    for (int page : {1, 0}) {
        ui.tabEmail->setCurrentIndex(page);
        search("Entrada");
        EXPECT_EQ(ui.tabEmail->currentIndex(), page);
    }
}

TEST_F(MailSearchTest, no_outlook_object_outlives_a_search) {
    searchIn({agenda(),
              store("Correo", {{"Entrada/1.eml", eml(kAna, "Uno", "")}, {"Rotos/2.eml", ""}})});
    // Taken after the stores are set up and compared as a difference, so objects that exist
    // outside the search do not count. The stores hold a contact, a readable e-mail and an empty
    // file, so objects have to be released after a failure too.
    const std::size_t before = com::DispatchObject::liveObjects();
    search("Todas las carpetas");
    ASSERT_EQ(UnidadMenuPrincipal::emailsEncontrados, 1);
    EXPECT_EQ(resultLines().size(), 2u + 4u);  // the contact, the broken file, the summary
    EXPECT_EQ(com::DispatchObject::liveObjects(), before);
}

// Searches run with input let through, so these tests act from inside them.
class DuringSearchTest : public MailSearchTest {
protected:
    // Uses the shown window, because the tests check isVisible() and send mouse clicks. The
    // objects are counted before any search has started.
    void SetUp() override {
        searchIn({store("Correo", {{"Entrada/1.eml", eml(kAna, "Uno", "")},
                                   {"Entrada/2.eml", eml(kAna, "Dos", "")},
                                   {"Entrada/3.eml", eml(kAna, "Tres", "")}})});
        shownForm().ui().opMostrarAsunto->setChecked(true);
        m_before = com::DispatchObject::liveObjects();
    }

    const Lines m_all =
        joined({bloqueSoloAsunto("Ana Gil", "Uno"), bloqueSoloAsunto("Ana Gil", "Dos"),
                bloqueSoloAsunto("Ana Gil", "Tres")});
    std::size_t m_before = 0;
};

TEST_F(DuringSearchTest, while_searching_the_results_are_hidden_and_the_options_grow) {
    auto& ui = form().ui();
    // The checks sit inside the callback; if it were never called they would be passed over in
    // silence, so ran is asserted afterwards.
    bool ran = false;
    searchWhile("Entrada", [&] {
        ran = true;
        EXPECT_TRUE(ui.tabEmail->isHidden());
        EXPECT_TRUE(ui.txtEmail->isHidden());
        // The options box is 214 high during the search and goes back to 104 after it, once the
        // results are shown again.
        EXPECT_EQ(ui.gEmail->height(), 214);
        EXPECT_TRUE(ui.lInfoProgresoEmail->isVisible());
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(ui.gEmail->height(), 104);
    EXPECT_TRUE(ui.tabEmail->isVisible());
    EXPECT_TRUE(ui.txtEmail->isVisible());
}

TEST_F(DuringSearchTest, no_command_that_talks_to_outlook_starts_inside_a_search) {
    auto& ui = form().ui();
    // Disabled as designed, with the box around it; enabled here so that the search has it to
    // hold back.
    ui.GroupBox2->setEnabled(true);
    ui.bObtenerCarpetas->setEnabled(true);
    int searches = 0;
    // A disabled button emits no clicked signal, so the count stays at the one click that began
    // the search unless the click from inside gets through.
    QObject::connect(ui.bObtenerEmail, &QPushButton::clicked, [&] { ++searches; });
    bool ran = false;
    searchWhile("Entrada", [&] {
        ran = true;
        EXPECT_FALSE(ui.bObtenerEmail->isEnabled());
        EXPECT_FALSE(ui.bObterContactos->isEnabled());
        EXPECT_FALSE(ui.bObtenerCarpetas->isEnabled());
        // Leaving stays possible, as it is one of the two ways to stop a search that
        // CloseDuringSearchTest tries.
        EXPECT_TRUE(ui.bSalir->isEnabled());
        QTest::mouseClick(ui.bObtenerEmail, Qt::LeftButton);
        // The page is brought to the front so that the click does not go to a button out of sight,
        // where it would prove nothing.
        ui.PageControl1->setCurrentWidget(ui.TabSheet1);
        QTest::mouseClick(ui.bObterContactos, Qt::LeftButton);
        QTest::mouseClick(ui.bObtenerCarpetas, Qt::LeftButton);
        ui.PageControl1->setCurrentWidget(ui.TabSheet2);
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(emailLines(), m_all);
    // The contact export would have said it was connecting, and discovery would have emptied
    // the folder typed in (or shown a box: this profile has no contacts folder).
    EXPECT_EQ(ui.lInfoContactos->caption(), "");
    EXPECT_EQ(ui.txtCarpetaEmail->text(), "Entrada");
    EXPECT_TRUE(ui.bObtenerEmail->isEnabled());
    EXPECT_TRUE(ui.bObterContactos->isEnabled());
    EXPECT_TRUE(ui.bObtenerCarpetas->isEnabled());
}

TEST_F(DuringSearchTest, each_button_gets_back_its_own_enabled_state) {
    auto& ui = form().ui();
    // Enabled itself, yet disabled with the box it sits in, as the designed window has the box.
    ui.bObtenerCarpetas->setEnabled(true);
    ASSERT_FALSE(ui.GroupBox2->isEnabled());
    search("Entrada");
    // isEnabled() is false for a child of a disabled box whatever its own setting. Had the search
    // saved that answer and set it again, the button would stay disabled now that the box is
    // enabled.
    ui.GroupBox2->setEnabled(true);
    EXPECT_TRUE(ui.bObtenerCarpetas->isEnabled());
}

struct CloseCase {
    const char* what;
    // True clicks bSalir, false closes the window directly; both have to end in the same state.
    bool salir;
    friend void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.what; }
};

class CloseDuringSearchTest : public DuringSearchTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringSearchTest, a_close_request_stops_at_the_next_email_lets_go_and_then_closes) {
    auto& f = form();
    auto& ui = f.ui();
    std::size_t liveWhileSearching = 0;
    bool visibleAfterRequest = false;
    int round = 0;
    // The first e-mail is read; the request comes while the second is announced.
    std::function<void()> request = [&] {
        if (++round == 1) {
            // Puts the request off to the next time the search lets events through, by which point
            // the second e-mail has been announced.
            QTimer::singleShot(0, QCoreApplication::instance(), request);
            return;
        }
        // Shows that the search really holds objects at this moment; without it, the later
        // comparison with m_before could pass with nothing ever opened.
        liveWhileSearching = com::DispatchObject::liveObjects();
        if (GetParam().salir) {
            ui.PageControl1->setCurrentWidget(ui.TabSheet1);
            QTest::mouseClick(ui.bSalir, Qt::LeftButton);
        } else {
            f.close();
        }
        // The request must only be noted here: closing at once would take the window away under
        // the search still running in it.
        visibleAfterRequest = f.isVisible();
    };
    searchWhile("Entrada", request);

    ASSERT_EQ(round, 2);
    EXPECT_GT(liveWhileSearching, m_before);
    EXPECT_TRUE(visibleAfterRequest);
    EXPECT_EQ(ui.lInfoProgresoEmail2->caption(), "Buscando en email 2 de 3");
    EXPECT_EQ(UnidadMenuPrincipal::emailsEncontrados, 1);
    // The block of the first e-mail is in the internal list, while the result lines stay empty: a
    // stopped search writes no summary.
    EXPECT_EQ(UnidadMenuPrincipal::listaEmails.lines(), bloqueSoloAsunto("Ana Gil", "Uno"));
    EXPECT_EQ(com::DispatchObject::liveObjects(), m_before);
    EXPECT_TRUE(resultLines().empty());
    EXPECT_TRUE(ui.bObtenerEmail->isEnabled());
    // The progress was stopped in mid-folder, maybe while its painting was held back.
    EXPECT_TRUE(ui.bpEmail2->updatesEnabled());
    EXPECT_TRUE(ui.lInfoProgresoEmail2->updatesEnabled());
    EXPECT_TRUE(ui.lInfoEmailEncontrados->updatesEnabled());
    // The window closes only after the search has returned, so events are processed for up to five
    // seconds until it is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Requests, CloseDuringSearchTest,
                         ::testing::Values(CloseCase{"window_closed", false},
                                           CloseCase{"salir_clicked", true}),
                         [](const auto& param) { return std::string(param.param.what); });

}  // namespace
