/*
 * Feeds damaged mail and vCard files to the directory store and checks that each item gives either
 * a usable subject or a StoreError with the expected text. The parameterised test writes one file
 * into a fresh store, opens it and compares item by item, with a leading "!" in the table marking
 * an expected error. The last test damages the files after opening instead, when the store has
 * already listed its items.
 */
#include <gtest/gtest.h>

#include <string>

#include "directory/directory_store.h"
#include "directory_store/store_fixture.h"
#include "support/temp_dir.h"

namespace {

using outlook::directory::openDirectoryStore;
using outlook::store::ItemKind;
using outlook::store::StoreError;

// Has to stay above kCases, which joins it into one of its entries: both are built at start-up in
// the order they are written.
const std::string kGoodCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bueno\r\nEND:VCARD\r\n";

// What fetching each item of the file gives: its subject, or "!" and a piece of the error.
struct BrokenCase {
    const char* what;
    const char* file;
    std::string bytes;
    // One entry for each item the folder must list, in order; "{dir}" stands for the temporary
    // directory, whose path is known only at run time.
    std::vector<std::string> items;
    friend void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.what; }
};

// The same 4096 bytes on every run, starting 13, 252, 235. As 7919 is odd, each of the 256 byte
// values turns up 16 times, control characters and zero among them.
std::string junk() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes.push_back(static_cast<char>((i * 7919 + 13) % 256));
    return bytes;
}

const BrokenCase kCases[] = {
    {"truncated_eml_keeps_what_it_has",
     "cortado.eml",
     "Subject: Presupuesto\r\nContent-Type: multipart/mixed; boundary=\"x\"\r\n\r\n--x\r\n"
     "Content-Type: text/plain\r\n\r\nSe corta a mit",
     {"Presupuesto"}},
    {"eml_cut_inside_its_headers",
     "cabecera.eml",
     "Subject: Sin cuerpo\r\nFrom: a@b",
     {"Sin cuerpo"}},
    {"binary_junk_named_eml",
     "basura.eml",
     junk(),
     {"!basura.eml: no contiene ningún mensaje de correo"}},
    {"empty_eml",
     "vacio.eml",
     "",
     {"!No se puede leer el mensaje {dir}/s/F/vacio.eml: no contiene ningún mensaje de correo que "
      "se pueda interpretar"}},
    {"header_lines_without_colons",
     "raro.eml",
     "esto no es\nuna cabecera\n\ncuerpo\n",
     {"!raro.eml: no contiene ningún mensaje de correo"}},
    {"undecodable_base64_body",
     "b64.eml",
     "Subject: Base64 roto\nContent-Transfer-Encoding: base64\n\n!!%%$$\n",
     {"Base64 roto"}},
    {"card_without_end",
     "sin-fin.vcf",
     "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Roto\r\n",
     {"!La vCard de la línea 1 de {dir}/s/F/sin-fin.vcf no tiene la línea END:VCARD"}},
    {"card_without_end_before_a_good_one",
     "mezcla.vcf",
     "BEGIN:VCARD\r\nFN:Roto\r\n" + kGoodCard,
     {"!La vCard de la línea 1 de {dir}/s/F/mezcla.vcf no tiene la línea END:VCARD", "Bueno"}},
    {"vcf_without_begin",
     "texto.vcf",
     "FN:Nadie\r\nEND:VCARD\r\n",
     {"!El archivo {dir}/s/F/texto.vcf no contiene ninguna vCard: no tiene la línea BEGIN:VCARD"}},
    {"binary_junk_named_vcf", "basura.vcf", junk(), {"!no tiene la línea BEGIN:VCARD"}},
    {"empty_vcf_has_no_items", "vacio.vcf", "", {}},
    {"card_lines_without_colons_are_skipped",
     "lineas.vcf",
     "BEGIN:VCARD\nVERSION:3.0\nsin dos puntos\n;;;\nFN:Sobrevive\nEND:VCARD\n",
     {"Sobrevive"}},
    {"undecodable_quoted_printable_stays_as_written",
     "qp.vcf",
     "BEGIN:VCARD\nVERSION:2.1\nFN;ENCODING=QUOTED-PRINTABLE:A=ZZ=4\nEND:VCARD\n",
     {"A=ZZ=4"}},
};

// Fills in the first "{dir}" only, 5 being its length; text without it comes back as it was.
std::string expanded(std::string text, const std::string& dir) {
    const auto at = text.find("{dir}");
    if (at != std::string::npos) text.replace(at, 5, dir);
    return text;
}

class BrokenInput : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInput, gives_items_or_store_errors) {
    const BrokenCase& c = GetParam();
    testing_support::TempDir dir;
    dir.write(std::string("s/F/") + c.file, c.bytes);
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& folder = store->root().folder(0);
    // Stops the test on a wrong count, because the loop asks the folder for as many items as the
    // table names. For empty_vcf_has_no_items this is the whole check.
    ASSERT_EQ(folder.itemCount(), c.items.size());
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const std::string expected = expanded(c.items[i], dir.path().string());
        try {
            // An item that reads although an error was expected fails here too, as its subject is
            // compared with the text that starts with "!".
            EXPECT_EQ(folder.item(i).subject, expected) << "item " << i;
        } catch (const StoreError& error) {
            EXPECT_EQ(expected[0], '!') << "item " << i << ": " << error.what();
            // The text after the "!" may be found anywhere in the message, so an entry can quote
            // just a piece of it.
            EXPECT_NE(std::string(error.what()).find(expected.substr(1)), std::string::npos)
                << "item " << i << ": " << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BrokenInput, testing::ValuesIn(kCases),
                         directory_store_test::CaseName());

TEST(BrokenInput, files_gone_or_rewritten_since_opening_give_store_errors) {
    testing_support::TempDir dir;
    dir.write("s/F/a.eml", "Subject: a\n\nb\n");
    dir.write("s/F/c.vcf", kGoodCard + kGoodCard);
    const auto store = openDirectoryStore(dir.path() / "s");
    const auto& folder = store->root().folder(0);
    std::filesystem::remove(dir.path() / "s/F/a.eml");
    // The card is 47 bytes long, so the file shrinks from 94 bytes to 13 + 47 = 60. Where the
    // first card began there is now an FN line, and the second card, once bytes 47 to 93, runs
    // past the new end. That gives the two different errors below.
    dir.write("s/F/c.vcf", "FN:otra cosa\n" + kGoodCard);
    const struct {
        std::size_t item;
        std::string error;
    } cases[] = {
        {0, "No se puede leer " + dir.path().string() + "/s/F/a.eml: no existe"},
        {1, "No se puede leer la vCard de la línea 1 de " + dir.path().string() +
                "/s/F/c.vcf: el archivo ha cambiado desde que se abrió el almacén"},
        {2, "No se puede leer " + dir.path().string() +
                "/s/F/c.vcf: el archivo es más corto que cuando se abrió el almacén"},
    };
    for (const auto& c : cases) {
        try {
            folder.item(c.item);
            // Reached only when the item reads without throwing; otherwise such a case would pass
            // unnoticed.
            ADD_FAILURE() << "expected a StoreError for item " << c.item;
        } catch (const StoreError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

}  // namespace
