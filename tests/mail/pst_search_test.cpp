// The search over a real Outlook data file, read by the stand-in's .pst reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "mail/mail_search_fixture.h"
#include "obtener_email.h"
#include "pst/pst_store.h"
#include "store/password_prompt.h"
#include "text/text_list.h"

namespace {

using mail_testing::bloque;
using mail_testing::Lines;
using mail_testing::MailSearchTest;
using testing_support::cp1252;

const std::filesystem::path kSamples = TAVIMOR_SAMPLE_PST_DIR;

class QuickQuick : public outlook::store::PasswordPrompt {
public:
    std::optional<std::string> askPassword(const std::filesystem::path&,
                                           outlook::store::PasswordAsk) override {
        return "quickquick";
    }
};

TEST_F(MailSearchTest, every_email_of_a_pst_file_is_one_block_as_the_reader_gives_it) {
    const auto file = kSamples / "high-encryption.pst";
    if (!std::filesystem::is_regular_file(file)) {
        GTEST_SKIP() << "the sample " << file
                     << " is not there (the samples sit beside the repository, in ../shared/pst)";
    }
    outlook::store::setPasswordPrompt(std::make_shared<QuickQuick>());
    form();
    searchIn({file});
    search("Todas las carpetas");

    // The file holds its 36 e-mails in "Deleted Items" and nothing else; the password asked
    // for by the search is remembered, so the reader opens it here without asking again.
    const auto pst = outlook::pst::openPstStore(file);
    ASSERT_EQ(pst->root().folderCount(), 1u);
    const auto& deleted = pst->root().folder(0);
    ASSERT_EQ(deleted.itemCount(), 36u);
    Lines expected;
    for (std::size_t i = 0; i < deleted.itemCount(); ++i) {
        const auto mail = deleted.item(i);
        text::TextList body;
        body.setText(cp1252(mail.body));
        const Lines block = bloque(cp1252(mail.senderName), cp1252(mail.subject), body.lines());
        expected.insert(expected.end(), block.begin(), block.end());
    }
    EXPECT_EQ(emailLines(), expected);

    // Checked on their own: the first e-mail (a forward without a sender) and the eleventh (the
    // first welcome message), and the sum of their sizes: 14 of 66,216 and 22 of 49,397 bytes.
    const Lines lines = emailLines();
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Emisor: ");
    EXPECT_EQ(lines[1], "Asunto: FW: Welcome to Microsoft Outlook 2000!");
    EXPECT_EQ(deleted.item(10).senderName, "Microsoft Outlook 2000");
    EXPECT_EQ(resultLines(),
              (Lines{"", "", "Emails encontrados: 36", cp1252("Tamaño ocupado: 2 MB")}));
    EXPECT_EQ(UnidadMenuPrincipal::tamanoTotal, 14 * 66216.0 + 22 * 49397.0);
}

}  // namespace
