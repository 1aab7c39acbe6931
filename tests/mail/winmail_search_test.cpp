// The folder search over mail whose body is in a winmail.dat: a damaged stream that holds the
// only body is that e-mail's error line, and the e-mails around it are still found.
#include <gtest/gtest.h>

#include <string>

#include "mail/mail_search_fixture.h"
#include "support/tnef_writer.h"

namespace {

using mail_testing::bloque;
using mail_testing::joined;
using mail_testing::Lines;
using mail_testing::MailSearchTest;
namespace writer = tnef_writer;

std::string stream() {
    writer::Stream body;
    body.properties = {writer::unicode(0x1000, "Cuerpo del winmail.dat")};
    return writer::write(body);
}

std::string winmail(const std::string& subject, const std::string& tnef) {
    return writer::winmailMail("From: Ana Gil <ana@example.es>\r\nSubject: " + subject + "\r\n",
                               std::nullopt, tnef);
}

TEST_F(MailSearchTest, each_damaged_winmail_dat_is_its_e_mail_s_error_line) {
    std::string wrongChecksum = stream();
    wrongChecksum[wrongChecksum.size() - 3] ^= 0x01;
    std::string pastTheEnd = stream();
    pastTheEnd[6 + 5 + 3] = '\x7F';
    const std::string good = stream();
    searchIn({store("Correo", {{"Winmail/1.eml", winmail("Suma", wrongChecksum)},
                               {"Winmail/2.eml", winmail("Cortado", good.substr(0, 20))},
                               {"Winmail/3.eml", winmail("Largo", pastTheEnd)},
                               {"Winmail/4.eml", winmail("Sano", good)}})});
    search("Winmail");
    const Lines lines = resultLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{"Error al obtener email 1 en carpeta: Winmail",
                     "Error al obtener email 2 en carpeta: Winmail",
                     "Error al obtener email 3 en carpeta: Winmail"}));
    EXPECT_EQ(emailLines(), joined({bloque("Ana Gil", "Sano", {"Cuerpo del winmail.dat"})}));
}

}  // namespace
