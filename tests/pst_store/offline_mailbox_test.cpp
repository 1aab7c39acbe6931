#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "mapi/rtf_text.h"
#include "pst/pst_store.h"
#include "pst_store/sample_pst.h"
#include "store/item_kind.h"
#include "support/reader_output.h"
#include "support/temp_dir.h"
#include "text/charset_text.h"
#include "text/code_page.h"
#include "text/html_to_text.h"

// The .ost of an Outlook.com account, as Outlook 2013 and later write them: it opens without a
// password, shows the mailbox's folders as Outlook does, and every e-mail readpst exports from
// it reads the same here.
namespace {

using outlook::store::Folder;
using outlook::store::ItemRecord;
using outlook::store::StoreError;
using pst_writer_testing::ReadFolder;

constexpr const char* kSample = "outlook-com.ost";

class OfflineMailboxTest : public pst_testing::SamplePstTest {};

TEST_F(OfflineMailboxTest, opens_without_asking_for_a_password) {
    const auto prompt =
        std::make_shared<pst_testing::ScriptedPrompt>(std::vector<std::optional<std::string>>{});
    const pst_testing::PromptInstalled installed(prompt);
    const auto store = outlook::pst::openPstStore(pst_testing::samplePst(kSample));
    EXPECT_TRUE(prompt->askedFor().empty());
    EXPECT_EQ(store->root().name(), "outlook-com");
}

TEST_F(OfflineMailboxTest, shows_the_mailbox_folders_not_the_servers_own) {
    const auto store = pst_testing::openSample(kSample);
    EXPECT_EQ(pst_testing::subfolderNames(store->root()),
              (std::vector<std::string>{"Deleted Items", "Inbox", "Outbox", "Sent Items", "Archive",
                                        "Conversation History", "Junk Email", "Journal", "Tasks",
                                        "Drafts", "Contacts", "Calendar", "Notes", "Sync Issues",
                                        "RSS Feeds"}));
    EXPECT_EQ(store->defaultContactsFolder().name(), "Contacts");
}

// A folder's e-mails as (subject, sender, body), in a stable order; HTML bodies as text, as
// the store makes them.
using Mail = std::tuple<std::string, std::string, std::string>;
using MailsByFolder = std::map<std::string, std::vector<Mail>>;

std::string lineBreaksAsCrLf(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

void addOurs(const Folder& folder, const std::string& path, MailsByFolder& mails) {
    for (std::size_t i = 0; i < folder.itemCount(); ++i) {
        const ItemRecord item = folder.item(i);
        if (!outlook::store::traitsOf(item.kind).hasSender) continue;
        mails[path].emplace_back(item.subject, item.senderName, item.body);
    }
    for (std::size_t i = 0; i < folder.folderCount(); ++i) {
        addOurs(folder.folder(i), path + "/" + folder.folder(i).name(), mails);
    }
}

// readpst gives a message's HTML or RTF where it has no plain body, and the plain body in the
// charset the message names; the store gives the text of each, in UTF-8.
std::string asTheStoreGivesIt(const std::string& bytes) {
    std::string body;
    if (text::isValidUtf8(bytes)) {
        body = bytes;
    } else {
        text::appendCodePageAsUtf8(body, bytes);  // this file's messages name Windows-1252
    }
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && body[start] == '<') return text::htmlToText(body);
    if (body.rfind("{\\rtf", 0) == 0) return outlook::mapi::readRtf(body).text;
    return lineBreaksAsCrLf(body);
}

void addReadpsts(const ReadFolder& folder, const std::string& path, MailsByFolder& mails) {
    for (const auto& item : folder.items) {
        if (item.kind != "mail") continue;
        mails[path].emplace_back(item.subject, item.senderName, asTheStoreGivesIt(item.body));
    }
    for (const auto& sub : folder.subfolders) addReadpsts(sub, path + "/" + sub.name, mails);
}

TEST_F(OfflineMailboxTest, every_email_readpst_exports_reads_the_same) {
    const auto store = pst_testing::openSample(kSample);
    MailsByFolder ours;
    addOurs(store->root(), "", ours);

    testing_support::TempDir work;
    const auto readpst =
        pst_writer_testing::readWithReadpst(pst_testing::samplePst(kSample), work.path());
    ASSERT_EQ(readpst.status, 0) << readpst.output;
    MailsByFolder theirs;
    addReadpsts(readpst.top, "", theirs);

    std::size_t count = 0;
    for (auto* side : {&ours, &theirs}) {
        for (auto& [path, list] : *side) std::sort(list.begin(), list.end());
    }
    for (const auto& [path, list] : theirs) count += list.size();
    EXPECT_EQ(count, 14u);
    ASSERT_EQ(ours.size(), theirs.size());
    for (const auto& [path, list] : theirs) {
        SCOPED_TRACE(path);
        ASSERT_EQ(ours[path].size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(std::get<0>(ours[path][i]), std::get<0>(list[i]));
            // readpst's From line of one answer holds a bare address; Outlook's SenderName is
            // the message's PR_SENDER_NAME, which there too is a name.
            if (!std::get<1>(list[i]).empty()) {
                EXPECT_EQ(std::get<1>(ours[path][i]), std::get<1>(list[i]));
            } else {
                EXPECT_FALSE(std::get<1>(ours[path][i]).empty());
            }
            EXPECT_EQ(std::get<2>(ours[path][i]), std::get<2>(list[i])) << std::get<0>(list[i]);
        }
    }
}

}  // namespace
