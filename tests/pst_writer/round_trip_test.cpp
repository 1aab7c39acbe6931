/*
 * Writes whole .pst and .ost stores from descriptions and checks that separate readers give the
 * same folders and items back. SetUp writes the case's store into a fresh temporary directory, and
 * each test then runs one tool on it: pffexport, readpst or pffinfo. expected turns the
 * description into the shape the readers' output is parsed into, allowing for what readpst changes
 * or leaves out, and expectSame walks both trees together. Items are compared in written order,
 * while subfolders are compared sorted by name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "pst_writer.h"
#include "support/reader_output.h"
#include "support/temp_dir.h"

namespace {

using pst_writer::BodyKind;
using pst_writer::Encryption;
using pst_writer::FileFormat;
using pst_writer::Folder;
using pst_writer::Item;
using pst_writer::ItemKind;
using pst_writer::Store;
using pst_writer_testing::ReaderRun;
using pst_writer_testing::ReadFolder;
using pst_writer_testing::ReadItem;

// The sender's address is a parameter so that a case can leave it empty, which readpst shows in
// its own way.
Item mail(std::string subject, std::string sender, std::string address, std::string body,
          BodyKind kind = BodyKind::Plain) {
    Item item;
    item.subject = std::move(subject);
    item.senderName = std::move(sender);
    item.senderAddress = std::move(address);
    item.body = std::move(body);
    item.bodyKind = kind;
    item.to.push_back({"Zoë Ångström", "zoe@example.org"});
    return item;
}

// Starts as a mail, with its recipient and sender, and then changes the kind. The message class
// tells a request from an acceptance, a refusal or a cancellation, since the kind is the same for
// each.
Item meeting(std::string messageClass, std::string subject, std::string body,
             BodyKind kind = BodyKind::Plain) {
    Item item =
        mail(std::move(subject), "Organizadora Núñez", "org@example.es", std::move(body), kind);
    item.kind = ItemKind::Meeting;
    item.messageClass = std::move(messageClass);
    item.location = "Sala 4";
    item.startTime = 1705395600;
    item.endTime = 1705399200;
    return item;
}

// An empty argument stands for a field the contact does not have, and the readers are expected to
// show it as empty too.
Item contact(std::string name, std::string email, std::string mobile, std::string business,
             std::string home) {
    Item item;
    item.kind = ItemKind::Contact;
    item.fullName = std::move(name);
    item.email1Address = std::move(email);
    item.mobileTelephoneNumber = std::move(mobile);
    item.businessTelephoneNumber = std::move(business);
    item.homeTelephoneNumber = std::move(home);
    return item;
}

// Gives the folder the container class of mail. Folders for contacts or appointments set their
// class themselves.
Folder folder(std::string name, std::vector<Item> items, std::vector<Folder> subfolders = {}) {
    Folder f;
    f.name = std::move(name);
    f.containerClass = "IPF.Note";
    f.items = pst_writer::itemsFrom(std::move(items));
    f.subfolders = std::move(subfolders);
    return f;
}

// Lines repeated to some megabytes. One megabyte spans 129 blocks under one tree block; nine
// need a second level of tree blocks (one holds 1021).
std::string megabyteBody(std::size_t megabytes) {
    std::string line = "Zeile mit Umlauten äöü und Ελληνικά, line ";
    std::string body;
    // megabytes << 20 is the size in bytes, 9437184 for nine. The loop tests the size before
    // adding a line, so the text goes past it by less than one line. The line numbers make a
    // swapped or repeated block show as a difference.
    for (int i = 0; body.size() < (megabytes << 20); ++i) body += line + std::to_string(i) + "\n";
    // readpst ends a body with a line end unless it has one: this one ends without.
    body.pop_back();
    return body;
}

struct StoreCase {
    const char* name;
    Store store;
};

// Keeps gtest's messages to the case name; a store can hold megabytes of text.
void PrintTo(const StoreCase& c, std::ostream* out) {
    *out << c.name;
}

// Without a password the field stays unset rather than empty, and the checksum test tells these
// two apart.
Store store(Encryption encryption, std::vector<Folder> folders,
            std::optional<std::string> password = std::nullopt) {
    Store s;
    s.displayName = "Round trip";
    s.encryption = encryption;
    s.password = std::move(password);
    s.top.name = "Top of Personal Folders";
    s.top.subfolders = std::move(folders);
    return s;
}

// An .ost as Outlook writes one: no display name, the IPM subtree under "Root - Mailbox", and by
// default no entry id of it in the message store.
Store ostStore(Encryption encryption, std::vector<Folder> folders,
               std::optional<bool> namesIpmSubtree = std::nullopt) {
    Store s;
    s.format = FileFormat::Ost;
    s.displayName = "";
    s.encryption = encryption;
    // Unset leaves the choice to the writer; true or false decides it for the case.
    s.namesIpmSubtree = namesIpmSubtree;
    s.top.name = "IPM_SUBTREE";
    s.top.subfolders = std::move(folders);
    return s;
}

// expected pays no attention to the hidden flag, so pffexport has to list this folder like the
// others. readpst leaves it out of its export just because it is empty, yet it still has to appear
// among the folders that readpst visited.
Folder hiddenFolder(std::string name) {
    Folder f;
    f.name = std::move(name);
    f.containerClass = "IPF.Configuration";
    f.hidden = true;
    return f;
}

Folder contactsFolder(std::vector<Item> items) {
    Folder f;
    f.name = "Contacts";
    f.containerClass = "IPF.Contact";
    f.defaultContacts = true;
    f.items = pst_writer::itemsFrom(std::move(items));
    return f;
}

// Differs from folder("Inbox", ...) by the flag: the name alone does not mark a folder as the
// inbox.
Folder inbox(std::vector<Item> items) {
    Folder f = folder("Inbox", std::move(items));
    f.inbox = true;
    return f;
}

// A plain mail comes first, so the folder mixes kinds and an item read as its neighbour's kind
// would show. One answer has an HTML body, the others plain text.
std::vector<Item> meetingRequestsAndAnswers() {
    return {
        mail("before the invitation", "A", "a@example.com", "plain mail"),
        meeting("IPM.Schedule.Meeting.Request", "Invitation: Planung – réunion",
                "Bitte kommen Sie. ¿Vienes?"),
        meeting("IPM.Schedule.Meeting.Resp.Pos", "Accepted: Planung – réunion", "Ja."),
        meeting("IPM.Schedule.Meeting.Resp.Neg", "Declined: Planung – réunion",
                "<html><body><p>Leider nicht – désolé</p></body></html>", BodyKind::Html),
        meeting("IPM.Schedule.Meeting.Resp.Tent", "Tentative: Planung – réunion", "Vielleicht."),
        meeting("IPM.Schedule.Meeting.Canceled", "Canceled: Planung – réunion", "Abgesagt.")};
}

// Enough mail in one folder that its contents table's heap takes several blocks, whose heap
// ids then carry a block index.
std::vector<Item> manyMails(std::size_t count) {
    std::vector<Item> items;
    // Subject and body carry the item's number, so a row that points to the wrong message is
    // noticed. Senders repeat after 13, from "Absender 0" to "Absender 12".
    for (std::size_t i = 0; i < count; ++i) {
        items.push_back(mail("Nachricht " + std::to_string(i + 1) + " – message numéro",
                             "Absender " + std::to_string(i % 13), "from@example.de",
                             "body " + std::to_string(i)));
    }
    return items;
}

std::vector<StoreCase> cases() {
    // Each entry changes one or two things from the others, such as the format, encryption, body
    // kind or size, so the name of a failing case already narrows down the cause.
    std::vector<StoreCase> all;
    // Folders go three levels deep and have a sibling beside them, which tests the links downwards
    // and sideways. Names and texts mix several scripts.
    all.push_back(
        {"NestedUnicodeFoldersWithoutEncryption",
         store(
             Encryption::None,
             {folder("Входящие 受信トレイ",
                     {mail("Привет – 你好", "Ωmega Παπαδόπουλος", "omega@example.gr",
                           "Plain body: ĀāĒē 日本")},
                     {folder("Ebene 2 — ü", {mail("second", "B", "b@example.com", "two")},
                             {folder("第三层", {mail("third", "C", "c@example.com", "three")})})}),
              folder("Sent", {mail("one", "D", "d@example.com", "1"),
                              mail("two", "E", "e@example.com", "2")})})});
    all.push_back({"HtmlOnlyBodiesWithCompressibleEncryption",
                   store(Encryption::Compressible,
                         {folder("Inbox", {mail("html", "Hélène", "h@example.fr",
                                                "<html><body><p>Grüße, ©</p></body></html>",
                                                BodyKind::Html)})})});
    all.push_back(
        {"RtfOnlyBodiesWithHighEncryption",
         store(
             Encryption::High,
             {folder("Inbox", {mail("rtf", "R", "r@example.com",
                                    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello "
                                    "\\b rich\\b0  text, hello rich text again\\par }",
                                    BodyKind::Rtf)})})});
    // The two mails have no sender address, so readpst is expected to show MAILER-DAEMON for them.
    // The contact has nothing but its name.
    all.push_back(
        {"EmptyFields",
         store(Encryption::Compressible,
               {folder("Inbox", {mail("", "", "", ""), mail("only a subject", "", "", "")}),
                folder("Contacts", {contact("Nobody Else", "", "", "", "")})})});
    // The cases with large bodies differ in encryption too: this one is written with High and the
    // nine-megabyte one with None.
    all.push_back(
        {"MegabyteBody",
         store(Encryption::High,
               {folder("Inbox", {mail("big", "Big", "big@example.com", megabyteBody(1))})})});
    all.push_back(
        {"NineMegabyteBody",
         store(Encryption::None,
               {folder("Inbox", {mail("huge", "Huge", "huge@example.com", megabyteBody(9))})})});
    {
        // Built by hand because folder would give it the container class of mail.
        Folder contacts;
        contacts.name = "Kontakte";
        contacts.containerClass = "IPF.Contact";
        contacts.defaultContacts = true;
        Item list;
        // pffexport has to show the list, while readpst has to count it as its one skipped item in
        // this store.
        list.kind = ItemKind::DistributionList;
        list.subject = "Équipe";
        list.members = {{"Ana Ortiz", "ana@example.es"}};
        // The contacts leave out different fields, the first its business number and the second
        // its mobile and home numbers, so a number read into the wrong field is noticed.
        contacts.items = pst_writer::itemsFrom(
            {contact("Ana Ortiz", "ana@example.es", "+34 600 000 001", "", "+34 91 000 0001"),
             contact("Иван Петров", "ivan@example.ru", "", "+7 495 000 0002", ""), list});
        Folder calendar;
        calendar.name = "Calendar";
        calendar.containerClass = "IPF.Appointment";
        Item meeting;
        meeting.kind = ItemKind::Appointment;
        meeting.subject = "Réunion";
        meeting.location = "Salle 2";
        meeting.startTime = 1705395600;
        meeting.endTime = 1705399200;
        calendar.items = pst_writer::itemsFrom({meeting});
        // The password matters for the checksum test; the other two readers are run without being
        // given one and still have to read everything.
        all.push_back({"ContactsListAppointmentAndPassword",
                       store(Encryption::Compressible, {contacts, calendar}, "geheim")});
    }
    all.push_back(
        {"OstPlainBodiesInNestedFoldersBesideAHiddenOne",
         ostStore(
             Encryption::None,
             {inbox({mail("Привет – 你好", "Ωmega Παπαδόπουλος", "omega@example.gr",
                          "Plain body: ĀāĒē 日本")}),
              folder("Ebene 2 — ü", {mail("second", "B", "b@example.com", "two")},
                     {folder("第三层", {mail("third", "C", "c@example.com", "three")})}),
              contactsFolder({contact("Ana Ortiz", "ana@example.es", "+34 600 000 001", "", "")}),
              hiddenFolder("Quick Step Settings")})});
    all.push_back(
        {"OstHtmlBodiesWithCompressibleEncryption",
         ostStore(Encryption::Compressible,
                  {inbox({mail("html", "Hélène", "h@example.fr",
                               "<html><body><p>Grüße, ©</p></body></html>", BodyKind::Html)})})});
    all.push_back(
        {"OstRtfBodiesWithHighEncryption",
         ostStore(Encryption::High,
                  {inbox({mail("rtf", "R", "r@example.com",
                               "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello "
                               "\\b rich\\b0  text, hello rich text again\\par }",
                               BodyKind::Rtf)})})});
    all.push_back({"OstMegabyteBody",
                   ostStore(Encryption::None,
                            {inbox({mail("big", "Big", "big@example.com", megabyteBody(1))})})});
    all.push_back({"OstMeetingRequestsAndAnswers",
                   ostStore(Encryption::None, {inbox(meetingRequestsAndAnswers())})});
    all.push_back(
        {"PstMeetingRequestsAndAnswers",
         store(Encryption::Compressible, {folder("Inbox", meetingRequestsAndAnswers())})});
    // Sets the option that the other .ost cases leave to the writer.
    all.push_back(
        {"OstStoreNamesTheIpmSubtree",
         ostStore(Encryption::None,
                  {inbox({mail("named", "N", "n@example.com", "the store names its subtree")}),
                   contactsFolder({contact("Иван Петров", "ivan@example.ru", "", "", "")})},
                  true)});
    all.push_back({"OstFolderWhoseContentsTableSpansHeapBlocks",
                   ostStore(Encryption::None, {inbox(manyMails(600))})});
    return all;
}

// The items as a reader is expected to show them: each gives its body as written; readpst
// exports no distribution lists, shows a mail without a sender address as from MAILER-DAEMON,
// and leaves out folders with nothing in them.
ReadFolder expected(const Folder& f, bool readpst) {
    ReadFolder out;
    out.name = f.name;
    // Items are reached by count and at(i), since the folder does not hold a plain vector of them.
    for (std::size_t i = 0; i < f.items.count; ++i) {
        const Item item = f.items.at(i);
        ReadItem read;
        switch (item.kind) {
            case ItemKind::Mail:
            // Both kinds share this branch because they show the same fields. readpst || Mail
            // gives "mail"; a meeting stays "meeting" for pffexport alone.
            case ItemKind::Meeting:
                // readpst exports a meeting request or answer as the mail it is.
                read.kind = item.kind == ItemKind::Mail || readpst ? "mail" : "meeting";
                read.subject = item.subject;
                read.senderName = item.senderName;
                read.senderAddress =
                    readpst && item.senderAddress.empty() ? "MAILER-DAEMON" : item.senderAddress;
                read.body = item.body;
                break;
            case ItemKind::Contact:
                read.kind = "contact";
                // A contact's subject is expected to be its full name, although the description
                // never sets a subject for it.
                read.subject = item.fullName;
                read.fullName = item.fullName;
                read.email1 = item.email1Address;
                read.mobile = item.mobileTelephoneNumber;
                read.business = item.businessTelephoneNumber;
                read.home = item.homeTelephoneNumber;
                break;
            case ItemKind::DistributionList:
                // continue acts on the loop around the switch, so nothing is added for this item.
                // A break would go on to push_back and leave an empty entry in the list.
                if (readpst) continue;
                read.kind = "list";
                read.subject = item.subject;
                break;
            case ItemKind::Appointment:
                read.kind = "appointment";
                read.subject = item.subject;
                read.location = item.location;
                break;
            case ItemKind::Other:
                // Left out for both readers; no store in cases holds an item of this kind.
                continue;
        }
        out.items.push_back(read);
    }
    for (const auto& child : f.subfolders) {
        // The child is worked out before it is tested, so emptiness travels upwards: a folder
        // whose subfolders were all left out, or which held just a distribution list, is left out
        // as well for readpst.
        ReadFolder read = expected(child, readpst);
        // readpst makes no directory for a folder with nothing to export.
        if (readpst && read.items.empty() && read.subfolders.empty()) continue;
        out.subfolders.push_back(std::move(read));
    }
    // Each level is sorted in its own call, by the bytes of the names, because expectSame pairs
    // subfolders by position.
    std::sort(out.subfolders.begin(), out.subfolders.end(),
              [](const ReadFolder& a, const ReadFolder& b) { return a.name < b.name; });
    return out;
}

// Returns void so that the ASSERT macros can be used. A failed one ends this call alone: the
// caller goes on with the next subfolder, and its differences are reported too.
void expectSame(const ReadFolder& want, const ReadFolder& got, const std::string& path) {
    SCOPED_TRACE(path);
    // The sizes have to agree before the loop, which uses one index for both vectors.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (std::size_t i = 0; i < want.items.size(); ++i) {
        const ReadItem& w = want.items[i];
        const ReadItem& g = got.items[i];
        SCOPED_TRACE("item " + std::to_string(i + 1));
        EXPECT_EQ(g.kind, w.kind);
        EXPECT_EQ(g.subject, w.subject);
        // Sender and body are compared for mail and meetings alone, as expected fills them in for
        // no other kind.
        if (w.kind == "mail" || w.kind == "meeting") {
            EXPECT_EQ(g.senderName, w.senderName);
            EXPECT_EQ(g.senderAddress, w.senderAddress);
            // A bare comparison with the sizes as its message keeps a failure readable; EXPECT_EQ
            // would print both bodies, which may be megabytes long.
            EXPECT_TRUE(g.body == w.body)
                << "body of " << g.body.size() << " bytes, " << w.body.size() << " written";
        }
        // These are checked for each kind: in a mail they are expected to be empty, so a contact
        // field that turns up there fails.
        EXPECT_EQ(g.fullName, w.fullName);
        EXPECT_EQ(g.email1, w.email1);
        EXPECT_EQ(g.mobile, w.mobile);
        EXPECT_EQ(g.business, w.business);
        EXPECT_EQ(g.home, w.home);
        EXPECT_EQ(g.location, w.location);
    }
    std::vector<std::string> wantNames;
    std::vector<std::string> gotNames;
    for (const auto& f : want.subfolders) wantNames.push_back(f.name);
    for (const auto& f : got.subfolders) gotNames.push_back(f.name);
    // Comparing the names first gives a clear message for a missing or extra folder and makes sure
    // that the recursion below pairs folders of the same name.
    ASSERT_EQ(gotNames, wantNames);
    for (std::size_t i = 0; i < want.subfolders.size(); ++i) {
        expectSame(want.subfolders[i], got.subfolders[i], path + "/" + want.subfolders[i].name);
    }
}

// Lists a folder before the folders inside it and leaves out f itself. The first case gives
// "Входящие 受信トレイ", "Ebene 2 — ü", "第三层" and "Sent".
std::vector<std::string> allFolderNames(const Folder& f) {
    std::vector<std::string> names;
    for (const auto& child : f.subfolders) {
        names.push_back(child.name);
        for (auto& name : allFolderNames(child)) names.push_back(std::move(name));
    }
    return names;
}

class RoundTripTest : public testing::TestWithParam<StoreCase> {
protected:
    void SetUp() override {
        const bool ost = GetParam().store.format == FileFormat::Ost;
        // The file name matters beyond its extension: readpst shows "written.ost" as the mailbox
        // name when the store has no display name.
        m_file = m_dir.path() / (ost ? "written.ost" : "written.pst");
        pst_writer::writePst(m_file, GetParam().store);
    }

    testing_support::TempDir m_dir;
    std::filesystem::path m_file;
};

TEST_P(RoundTripTest, pffexport_reads_every_folder_item_and_field) {
    // The same temporary directory holds the store and serves as the reader's work directory.
    const ReaderRun run = pst_writer_testing::readWithPffexport(m_file, m_dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    const Store& store = GetParam().store;
    // false asks for pffexport's view: distribution lists and empty folders stay in, and an empty
    // sender address stays empty.
    ReadFolder want = expected(store.top, false);
    EXPECT_EQ(run.top.name, store.top.name);
    expectSame(want, run.top, store.top.name);
    if (store.format == FileFormat::Ost) {
        EXPECT_EQ(run.rootFolders, (std::vector<std::string>{"Root - Mailbox", "Root - Public"}));
        EXPECT_EQ(run.mailboxFolders,
                  (std::vector<std::string>{"Common Views", "Finder", "IPM_SUBTREE", "Shortcuts",
                                            "Views"}));
    }
}

TEST_P(RoundTripTest, readpst_reads_every_folder_item_and_field) {
    const ReaderRun run = pst_writer_testing::readWithReadpst(m_file, m_dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    const Store& store = GetParam().store;
    // readpst names the mailbox after the store, or after the file when the store has no name.
    const std::string name =
        store.displayName.empty() ? m_file.filename().string() : store.displayName;
    EXPECT_EQ(run.top.name, name);
    ReadFolder want = expected(store.top, true);
    want.name = name;
    expectSame(want, run.top, name);
    // readpst goes through a folder's siblings before its subfolders.
    std::vector<std::string> visited = run.foldersVisited;
    std::vector<std::string> written = allFolderNames(store.top);
    // Sorting both lists removes the difference in order but keeps duplicates, so a folder visited
    // twice or not at all still fails.
    std::sort(visited.begin(), visited.end());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(visited, written);
    std::size_t lists = 0;
    // The lambda calls itself through the std::function's name, which auto would not allow;
    // capturing by reference makes the name usable inside.
    std::function<void(const Folder&)> countLists = [&](const Folder& f) {
        for (std::size_t i = 0; i < f.items.count; ++i) {
            // The comparison adds 1 for a distribution list and 0 for anything else.
            lists += f.items.at(i).kind == ItemKind::DistributionList;
        }
        for (const auto& child : f.subfolders) countLists(child);
    };
    countLists(store.top);
    EXPECT_EQ(run.skipped, lists) << "readpst skips distribution lists, and nothing else";
}

// An .ost's store says 0xFFFFFFFF, which pffinfo shows as "N/A", as for Outlook's own .ost.
TEST_P(RoundTripTest, pffinfo_shows_the_password_checksum) {
    const Store& store = GetParam().store;
    // Stays empty for a .pst that was given no password.
    std::string want;
    if (store.format == FileFormat::Ost) {
        want = "N/A";
    } else if (store.password) {
        char hex[16];
        // Eight lower-case digits with leading zeros, to match the tool's text: 0x1234 becomes
        // "0x00001234". With the terminator that is 11 of the 16 characters.
        std::snprintf(hex, sizeof hex, "0x%08x", pst_writer::passwordChecksum(*store.password));
        want = hex;
    }
    EXPECT_EQ(pst_writer_testing::pffinfoPasswordChecksum(m_file), want);
}

// Each case runs through all three tests, and SetUp writes its store again for each of them.
INSTANTIATE_TEST_SUITE_P(GeneratedStores, RoundTripTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<StoreCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
