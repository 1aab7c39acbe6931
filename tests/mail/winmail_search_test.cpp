// The folder search over mail whose body is in a winmail.dat: a damaged stream that holds the
// only body leaves the e-mail listed from its headers, with an empty body; one whose mail has
// nothing else to show is that e-mail's error line, and the e-mails around it are still found.
#include <gtest/gtest.h>

#include <algorithm>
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

TEST_F(MailSearchTest, damaged_winmail_dat_leaves_its_e_mail_s_headers_or_its_error_line) {
    std::string wrongChecksum = stream();
    wrongChecksum[wrongChecksum.size() - 3] ^= 0x01;
    std::string pastTheEnd = stream();
    pastTheEnd[6 + 5 + 3] = '\x7F';
    const std::string good = stream();
    searchIn({store("Correo", {{"Winmail/1.eml", winmail("Suma", wrongChecksum)},
                               {"Winmail/2.eml", winmail("Cortado", good.substr(0, 20))},
                               {"Winmail/3.eml", winmail("Largo", pastTheEnd)},
                               {"Winmail/4.eml", writer::winmailMail("", std::nullopt, pastTheEnd)},
                               {"Winmail/5.eml", winmail("Sano", good)}})});
    search("Winmail");
    const Lines lines = resultLines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "Error al obtener email 4 en carpeta: Winmail"), 1);
    EXPECT_EQ(emailLines(), joined({bloque("Ana Gil", "Suma"), bloque("Ana Gil", "Cortado"),
                                    bloque("Ana Gil", "Largo"),
                                    bloque("Ana Gil", "Sano", {"Cuerpo del winmail.dat"})}));
}

}  // namespace
