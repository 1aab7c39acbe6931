// The folder search: which folders it walks, which e-mails match and the lines each match adds.
#include "obtener_email.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <string>
#include <vector>

#include "mail/mail_search_fixture.h"

namespace {

using mail_testing::bloque;
using mail_testing::bloqueSoloAsunto;
using mail_testing::emlOfSize;
using mail_testing::joined;
using mail_testing::Lines;
using mail_testing::MailSearchTest;
using testing_support::cp1252;
using testing_support::eml;

// Source text is UTF-8 and goes into the messages as such; what the search shows is Windows-1252,
// so expected names with accents pass through cp1252().
const std::string kAna = "Ana Gil <ana@example.es>";
const std::string kLuis = "Luis Peña <luis@example.es>";

// Every caption a label shows on screen, in order, each once however often it is painted.
class PaintedCaptions : public QObject {
public:
    // As an event filter, this object sees the label's events before the label does. The label
    // must outlive it, because the destructor uses the reference again.
    explicit PaintedCaptions(vcl::Label& label) : m_label(label) { label.installEventFilter(this); }
    ~PaintedCaptions() override { m_label.removeEventFilter(this); }

    const Lines& captions() const { return m_captions; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Reading the caption at paint time leaves out texts that were set but replaced before
        // being drawn. Only the last entry is compared, so paints of A, A, B, A are kept as A, B,
        // A.
        if (watched == &m_label && event->type() == QEvent::Paint &&
            (m_captions.empty() || m_captions.back() != m_label.caption())) {
            m_captions.push_back(m_label.caption());
        }
        // False passes the event on, so the label still paints itself.
        return false;
    }

private:
    vcl::Label& m_label;
    Lines m_captions;
};

// The parameter is the state of opMostrarAsunto: true for sender and subject only, false for
// blocks with bodies.
class BlockTest : public MailSearchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BlockTest, searches_only_the_folder_named_and_adds_one_block_per_match) {
    const bool soloAsunto = GetParam();
    // Two e-mails lie directly in Entrada. The one in its subfolder and the one in Enviados are
    // there to show that neither a child nor a sibling of the named folder is read.
    searchIn({store("Correo", {{"Entrada/1.eml", eml(kAna, "Presupuesto cocina",
                                                     "Hola:\r\n\r\nAdjunto el presupuesto.\r\n")},
                               {"Entrada/2.eml", eml(kLuis, "Reunión", "Nos vemos el jueves.\r\n")},
                               {"Entrada/Sub/3.eml", eml(kAna, "En una subcarpeta", "No\r\n")},
                               {"Enviados/4.eml", eml(kLuis, "Enviado", "Tampoco\r\n")}})});
    form().ui().opMostrarAsunto->setChecked(soloAsunto);
    search("Entrada");

    // The order is that of the files in the folder. Each body ends in CR LF, which closes its last
    // line and adds no empty one, while the empty line inside the first body stays.
    const Lines expected =
        soloAsunto
            ? joined({bloqueSoloAsunto("Ana Gil", "Presupuesto cocina"),
                      bloqueSoloAsunto(cp1252("Luis Peña"), cp1252("Reunión"))})
            : joined({bloque("Ana Gil", "Presupuesto cocina",
                             {"Hola:", "", "Adjunto el presupuesto."}),
                      bloque(cp1252("Luis Peña"), cp1252("Reunión"), {"Nos vemos el jueves."})});
    EXPECT_EQ(emailLines(), expected);
    // The same lines must be in the list behind the control as well as in the control itself.
    EXPECT_EQ(UnidadMenuPrincipal::listaEmails.lines(), expected);

    auto& ui = form().ui();
    EXPECT_EQ(ui.lInfoEmailEncontrados->caption(), "Emails encontrados: 2");
    EXPECT_EQ(ui.lInfoEmailEncontrados2->caption(), "Emails encontrados: 2");
    // Sub and Enviados are walked after Entrada but their e-mails are not read, so this caption
    // and the bar below stay at the second of Entrada's two e-mails.
    EXPECT_EQ(ui.lInfoProgresoEmail2->caption(), "Buscando en email 2 de 2");
    EXPECT_EQ(ui.bpEmail2->min(), 1);
    EXPECT_EQ(ui.bpEmail2->max(), 2);
    EXPECT_EQ(ui.bpEmail2->position(), 2);
    // Depth first, a folder before its subfolders: Enviados comes last.
    EXPECT_EQ(ui.lInfoProgresoEmail->caption(), "Obteniendo carpeta Enviados");
}

// Bool() yields false and then true, and the lambda turns each into a readable test name.
INSTANTIATE_TEST_SUITE_P(Bodies, BlockTest, ::testing::Bool(), [](const auto& param) {
    return std::string(param.param ? "only_sender_and_subject" : "with_bodies");
});

TEST_F(MailSearchTest, todas_las_carpetas_searches_every_store_and_a_contact_is_an_error_line) {
    // The constructor already put ana.vcf in this folder, so it now holds two contacts and should
    // give two error lines.
    m_profile.write(agenda() / "Contactos" / "luis.vcf", testing_support::vcard("Luis"));
    const auto correo = store("Correo", {{"Entrada/1.eml", emlOfSize("Uno", 1000)},
                                         {"Entrada/Sub/2.eml", emlOfSize("Dos", 1000)}});
    const auto archivo = store("Archivo", {{"Viejos/3.eml", emlOfSize("Tres", 1000)}});
    // The agenda is named again because searchIn() is given the full list of stores; without it
    // here the contacts would not be visited.
    searchIn({agenda(), correo, archivo});
    form().ui().opMostrarAsunto->setChecked(true);
    search("Todas las carpetas");

    // Blocks follow the order of the stores, and inside Correo the folder's own e-mail comes
    // before the one in its subfolder.
    EXPECT_EQ(emailLines(), joined({bloqueSoloAsunto("Ana", "Uno"), bloqueSoloAsunto("Ana", "Dos"),
                                    bloqueSoloAsunto("Ana", "Tres")}));
    // A contact has no SenderName.
    EXPECT_EQ(resultLines(), (Lines{"Error al obtener email 1 en carpeta: Contactos",
                                    "Error al obtener email 2 en carpeta: Contactos", "", "",
                                    "Emails encontrados: 3", cp1252("Tamaño ocupado: 3 KB")}));
}

TEST_F(MailSearchTest, a_folder_name_found_in_two_stores_is_searched_in_both) {
    const auto correo = store("Correo", {{"Entrada/1.eml", eml(kAna, "Del correo", "")}});
    // The second Entrada is nested inside Otros, so the search has to go below the top level and
    // on to the next store after its first find. Otros/2.eml shows that the parent of a matching
    // folder is not read.
    const auto archivo = store("Archivo", {{"Otros/2.eml", eml(kAna, "De otra carpeta", "")},
                                           {"Otros/Entrada/3.eml", eml(kLuis, "Del archivo", "")}});
    searchIn({correo, archivo});
    form().ui().opMostrarAsunto->setChecked(true);
    search("Entrada");
    EXPECT_EQ(emailLines(), joined({bloqueSoloAsunto("Ana Gil", "Del correo"),
                                    bloqueSoloAsunto(cp1252("Luis Peña"), "Del archivo")}));
}

TEST_F(MailSearchTest, an_empty_folder_name_reads_no_email_yet_shows_every_folder_it_passes) {
    const auto correo = store("Correo",
                              {{"Entrada/1.eml", eml(kAna, "Uno", "a\r\n")},
                               {"Enviados/2.eml", eml(kAna, "Dos", "b\r\n")}},
                              {"Entrada/Sub"});
    const auto archivo = store("Archivo", {});
    searchIn({correo, archivo});
    // The window has to be on screen, because captions are recorded from paint events and a hidden
    // label gets none.
    auto& ui = shownForm().ui();
    Lines captions;
    {
        // The inner block limits the filter to the search itself. The captions are copied out
        // before it ends, since captions() returns a reference into the object.
        const PaintedCaptions painted(*ui.lInfoProgresoEmail);
        search("");
        captions = painted.captions();
    }
    // The root of a store is announced under the store's name before its folders, so Archivo
    // appears although it has none.
    EXPECT_EQ(captions, (Lines{"Obteniendo carpeta Correo", "Obteniendo carpeta Entrada",
                               "Obteniendo carpeta Sub", "Obteniendo carpeta Enviados",
                               "Obteniendo carpeta Archivo"}));
    // This label counts e-mails within a folder; it stays empty because no folder matched and none
    // was counted.
    EXPECT_EQ(ui.lInfoProgresoEmail2->caption(), "");
    EXPECT_TRUE(emailLines().empty());
    EXPECT_TRUE(resultLines().empty());
    EXPECT_EQ(ui.lInfoEmailEncontrados2->caption(), "No se han encontrado coincidencias");
}

TEST_F(MailSearchTest, the_progress_left_on_screen_is_the_last_one_set) {
    std::vector<mail_testing::File> files;
    // Two folders of 30 tell the two counters apart: progress starts over in each folder and ends
    // at 30 of 30, while the matches add up to 60 over both.
    for (const char* folder : {"A", "B"}) {
        for (int i = 0; i < 30; ++i) {
            files.push_back({std::string(folder) + "/" + std::to_string(i) + ".eml",
                             eml(kAna, "E" + std::to_string(i), "")});
        }
    }
    searchIn({store("Correo", files)});
    auto& ui = shownForm().ui();
    Lines progreso;
    Lines encontrados;
    {
        // Both labels are watched during the same search, as they change together but must each
        // end on their own final text.
        const PaintedCaptions paintedProgress(*ui.lInfoProgresoEmail2);
        const PaintedCaptions paintedFound(*ui.lInfoEmailEncontrados);
        search("Todas las carpetas");
        progreso = paintedProgress.captions();
        encontrados = paintedFound.captions();
    }
    ASSERT_FALSE(progreso.empty());
    // Intermediate captions may go unpainted, so only the last one is checked. It must be the
    // final value, or the user would be left looking at an old count.
    EXPECT_EQ(progreso.back(), "Buscando en email 30 de 30");
    ASSERT_FALSE(encontrados.empty());
    EXPECT_EQ(encontrados.back(), "Emails encontrados: 60");
    EXPECT_EQ(ui.bpEmail2->position(), 30);
    for (QWidget* control :
         {static_cast<QWidget*>(ui.bpEmail2), static_cast<QWidget*>(ui.lInfoProgresoEmail2),
          static_cast<QWidget*>(ui.lInfoEmailEncontrados)}) {
        // A widget with updates disabled no longer repaints, so a search that turned them off must
        // have turned them on again by its end.
        EXPECT_TRUE(control->updatesEnabled()) << control->objectName().toStdString();
    }
}

struct MatchCase {
    // Doubles as the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    std::string carpeta;
    std::string texto;  // Windows-1252
    bool asunto;
    bool cuerpo;
    // Subjects of the e-mails expected to match, in file order and in Windows-1252; an empty list
    // means that nothing should be found.
    std::vector<std::string> subjects;
    // GoogleTest finds this by argument lookup and prints the case by its name instead of dumping
    // its bytes.
    friend void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.what; }
};

class MatchTest : public MailSearchTest, public ::testing::WithParamInterface<MatchCase> {};

TEST_P(MatchTest, matches_the_text_exactly_in_the_parts_checked) {
    const MatchCase& c = GetParam();
    // "Presupuesto" is capitalised in the first subject and lower case in the second body, so one
    // word tests both the case and the part searched. The third e-mail has it nowhere.
    searchIn({store("Correo",
                    {{"Entrada/1.eml", eml(kAna, "Presupuesto de cocina", "Le envío el importe.")},
                     {"Entrada/2.eml", eml(kAna, "Reunión del jueves", "Traiga el presupuesto.")},
                     {"Entrada/3.eml", eml(kAna, "Vacaciones", "Cerrado en agosto.")}})});
    auto& ui = form().ui();
    // Bodies are left out of the display so that the expected blocks need subjects alone; this
    // option is separate from the two that choose where to look.
    ui.opMostrarAsunto->setChecked(true);
    ui.opBuscarAsunto->setChecked(c.asunto);
    ui.opBuscarCuerpo->setChecked(c.cuerpo);
    search(c.carpeta, c.texto);
    std::vector<Lines> blocks;
    for (const auto& subject : c.subjects) blocks.push_back(bloqueSoloAsunto("Ana Gil", subject));
    EXPECT_EQ(emailLines(), joined(blocks));
    // The count is checked apart from the text, so a match that was counted but not listed would
    // show up here.
    EXPECT_EQ(UnidadMenuPrincipal::emailsEncontrados, static_cast<int>(c.subjects.size()));
}

const std::string kReunion = cp1252("Reunión del jueves");

// Several cases differ from a neighbour in one respect. "presupuesto" finds nothing in the
// subjects but finds the second e-mail when the body is checked instead. With no part checked, an
// empty text matches all three e-mails while "Vacaciones" matches none. " Vacaciones" fails
// because that subject has no space before the word. The two lower-case folder names use an empty
// text, which would match any e-mail read, so their empty results come from the folder name alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTest,
    ::testing::Values(
        MatchCase{"empty_text_matches_every_email",
                  "Entrada",
                  "",
                  false,
                  false,
                  {"Presupuesto de cocina", kReunion, "Vacaciones"}},
        MatchCase{"text_in_the_subject",
                  "Entrada",
                  "Presupuesto",
                  true,
                  false,
                  {"Presupuesto de cocina"}},
        MatchCase{"subject_only_leaves_the_body_out", "Entrada", "presupuesto", true, false, {}},
        MatchCase{"text_in_the_body", "Entrada", "presupuesto", false, true, {kReunion}},
        MatchCase{"either_part_when_both_are_checked",
                  "Entrada",
                  "cocina",
                  true,
                  true,
                  {"Presupuesto de cocina"}},
        MatchCase{"an_accented_text", "Entrada", cp1252("Reunión"), true, false, {kReunion}},
        MatchCase{"text_case_counts", "Entrada", "VACACIONES", true, true, {}},
        MatchCase{"no_part_checked_matches_nothing", "Entrada", "Vacaciones", false, false, {}},
        MatchCase{"spaces_are_not_trimmed", "Entrada", " Vacaciones", true, true, {}},
        MatchCase{"folder_name_case_counts", "entrada", "", true, false, {}},
        MatchCase{"todas_las_carpetas_case_counts", "todas las carpetas", "", true, false, {}},
        MatchCase{"todas_las_carpetas",
                  "Todas las carpetas",
                  "cocina",
                  true,
                  false,
                  {"Presupuesto de cocina"}}),
    [](const auto& param) { return std::string(param.param.what); });

TEST_F(MailSearchTest, every_email_of_a_folder_that_cannot_be_read_is_one_error_line) {
    // One file is empty and the other has no valid header. The readable e-mail sits in a folder
    // that is not searched, so it must not turn up as a match.
    searchIn({store("Correo", {{"Rotos/a.eml", ""},
                               {"Rotos/b.eml", "esto no es\nuna cabecera\n\ncuerpo\n"},
                               {"Sanos/c.eml", eml(kAna, "Fuera de la carpeta", "")}})});
    search("Rotos");
    // Without a match the totals are missing too: the two error lines stand alone, with no empty
    // lines or size after them.
    EXPECT_EQ(resultLines(), (Lines{"Error al obtener email 1 en carpeta: Rotos",
                                    "Error al obtener email 2 en carpeta: Rotos"}));
    EXPECT_TRUE(emailLines().empty());
    EXPECT_EQ(form().ui().lInfoEmailEncontrados2->caption(), "No se han encontrado coincidencias");
}

// The sender and the subject are RFC 2047 words, which may carry any line break; a body comes
// out of the store with CR LF only, so lone breaks are shown through the other two texts.
struct SplitCase {
    const char* what;
    std::string from;
    std::string subject;
    std::string body;  // quoted-printable
    // Chooses the form of the block, and with it whether the sender's label is "Emisor: " or
    // "Nombre emisor: ".
    bool soloAsunto;
    Lines lines;  // before the closing lines
    friend void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.what; }
};

class SplitTest : public MailSearchTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitTest, every_text_is_split_at_its_own_line_breaks) {
    const SplitCase& c = GetParam();
    // The message is written out by hand so that the encoded sender and subject reach the headers
    // untouched and the body is declared as quoted-printable, which turns =0D=0A into a real line
    // break.
    searchIn({store("Correo",
                    {{"Entrada/1.eml", "From: " + c.from + "\r\nSubject: " + c.subject +
                                           "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; "
                                           "charset=utf-8\r\nContent-Transfer-Encoding: "
                                           "quoted-printable\r\n\r\n" +
                                           c.body}})});
    form().ui().opMostrarAsunto->setChecked(c.soloAsunto);
    search("Entrada");
    // The case lists only the lines that vary; the ending common to all blocks is added here,
    // since the fixture's own helper for it is private to its source file.
    Lines expected = c.lines;
    for (const char* line : {"", "", "****************************************", "", ""}) {
        expected.emplace_back(line);
    }
    // The list itself, where a line holding a break would still be one line.
    EXPECT_EQ(UnidadMenuPrincipal::listaEmails.lines(), expected);
    EXPECT_EQ(emailLines(), expected);
}

const std::string kFrom = "Ana <a@example.es>";

// The label goes before the whole text, so only the first piece carries it: a subject of "uno",
// CR, "dos" becomes "Asunto: uno" and "dos". A final break closes a line without opening another,
// so "uno" with one CR LF gives one line and with two gives "uno" and an empty line. A NUL ends
// the body: of "dos", NUL, "tres", CR LF, "cuatro" only "dos" is left. The last case hides the
// body, yet the sender and subject are still split.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(SplitCase{"crlf_in_the_body",
                                kFrom,
                                "S",
                                "uno=0D=0Ados",
                                false,
                                {"Emisor: Ana", "Asunto: S", "uno", "dos"}},
                      SplitCase{"a_break_at_the_end_of_the_body_adds_no_line",
                                kFrom,
                                "S",
                                "uno=0D=0A",
                                false,
                                {"Emisor: Ana", "Asunto: S", "uno"}},
                      SplitCase{"an_empty_line_before_the_end_stays",
                                kFrom,
                                "S",
                                "uno=0D=0A=0D=0A",
                                false,
                                {"Emisor: Ana", "Asunto: S", "uno", ""}},
                      SplitCase{"a_nul_cuts_the_rest_of_the_body",
                                kFrom,
                                "S",
                                "uno=0D=0Ados=00tres=0D=0Acuatro",
                                false,
                                {"Emisor: Ana", "Asunto: S", "uno", "dos"}},
                      SplitCase{"lone_cr_in_the_subject",
                                kFrom,
                                "=?utf-8?Q?uno=0Ddos?=",
                                "x",
                                false,
                                {"Emisor: Ana", "Asunto: uno", "dos", "x"}},
                      SplitCase{"lone_lf_in_the_subject",
                                kFrom,
                                "=?utf-8?Q?uno=0Ados?=",
                                "x",
                                false,
                                {"Emisor: Ana", "Asunto: uno", "dos", "x"}},
                      SplitCase{"a_break_at_the_end_of_the_subject_adds_no_line",
                                kFrom,
                                "=?utf-8?Q?uno=0A?=",
                                "x",
                                false,
                                {"Emisor: Ana", "Asunto: uno", "x"}},
                      SplitCase{"crlf_in_the_sender",
                                "=?utf-8?Q?Ana=0D=0AGil?= <a@example.es>",
                                "S",
                                "x",
                                false,
                                {"Emisor: Ana", "Gil", "Asunto: S", "x"}},
                      SplitCase{"lone_cr_in_the_sender",
                                "=?utf-8?Q?Ana=0DGil?= <a@example.es>",
                                "S",
                                "x",
                                false,
                                {"Emisor: Ana", "Gil", "Asunto: S", "x"}},
                      SplitCase{"sender_and_subject_split_without_bodies",
                                "=?utf-8?Q?Ana=0AGil?= <a@example.es>",
                                "=?utf-8?Q?uno=0D=0Ados?=",
                                "cuerpo=0D=0Aoculto",
                                true,
                                {"Nombre emisor: Ana", "Gil", "Asunto: uno", "dos"}}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
