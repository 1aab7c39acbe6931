/*
 * Puts .msg files into a store folder and checks what a client of the Outlook object model sees of
 * them. Each test writes its files, names the store in a profile, connects and goes by folder name
 * to the Items collection, whose members it reads by name. The order matters, as connecting reads
 * the profile and the stores it names. Items are numbered from 1 in the order of their file names,
 * on which the expectations rely.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "com/dispatch_object.h"
#include "com/ole_error.h"
#include "mapi/property_tags.h"
#include "standin/standin_fixture.h"
#include "support/msg/item_file_writer.h"
#include "text/code_page.h"

namespace {

namespace tags = outlook::mapi::tags;

// The expected texts are written in UTF-8, but the client receives them in the system's code page,
// so they are converted by way of UTF-16 before comparing.
std::string cp1252(std::string_view utf8) {
    return text::toCodePage(text::utf8ToUtf16(utf8));
}

// shownClass can differ from messageClass: the object model reports the class of the kind it
// settled on, so a signed mail shows as plain "IPM.Note" and a cancelled meeting as a request.
struct KindCase {
    const char* messageClass;
    int objectClass;  // Outlook's OlObjectClass
    const char* shownClass;
};

// Message classes of items saved from Outlook, and what the object model makes of each.
const KindCase kKinds[] = {
    {"IPM.Note", 43, "IPM.Note"},
    {"ipm.note.smime.multipartsigned", 43, "IPM.Note"},
    {"IPM.Schedule.Meeting.Request", 53, "IPM.Schedule.Meeting.Request"},
    {"IPM.Schedule.Meeting.Canceled", 53, "IPM.Schedule.Meeting.Request"},
    {"IPM.Post", 45, "IPM.Post"},
    {"REPORT.IPM.Note.NDR", 46, "REPORT.IPM.Note"},
    {"IPM.Contact", 40, "IPM.Contact"},
    {"IPM.DistList", 69, "IPM.DistList"},
    {"IPM.Appointment", 26, "IPM.Appointment"},
    {"IPM.Task", 48, "IPM.Task"},
    {"IPM.StickyNote", 44, "IPM.StickyNote"},
    {"IPM.Notes", 0, "IPM"},
};

TEST_F(StandInTest, item_files_take_their_kind_from_their_message_class) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        // Numbering starts at 10 so that the twelve names, 10.msg to 21.msg, all have two digits
        // and sort in the order of the table. From 1, "10.msg" would come before "2.msg" and the
        // items would no longer match their rows.
        m_dir.write("stores/Archivo/Elementos/" + std::to_string(10 + i) + ".msg",
                    msg_test::mailFile(kKinds[i].messageClass, "x", "Ana", "y"));
    }
    // The path counts from the profile's own folder, config/quendral-tavimor, two levels below the
    // temporary folder.
    writeProfile("../../stores/Archivo\n");
    const com::Variant items =
        connect().call("folders", {"Archivo"}).call("folders", {"Elementos"}).get("Items");
    // Stops the test if a file was left out, since the rows below would then be compared with the
    // wrong items.
    ASSERT_EQ(items.get("Count").toInt(), static_cast<int>(std::size(kKinds)));
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        SCOPED_TRACE(kKinds[i].messageClass);
        const com::Variant item = items.get("Item", {static_cast<int>(i + 1)});
        EXPECT_EQ(item.get("Class").toInt(), kKinds[i].objectClass);
        EXPECT_EQ(item.get("MessageClass").toText(), kKinds[i].shownClass);
    }
}

TEST_F(StandInTest, item_files_saved_from_outlook_read_through_the_object_model) {
    const std::filesystem::path samples(TAVIMOR_SAMPLE_MSG_DIR);
    if (!std::filesystem::exists(samples / "strangeDate.msg")) GTEST_SKIP() << "no samples";
    for (const char* name : {"strangeDate.msg", "msgClassContact.msg"}) {
        m_dir.write(std::string("stores/Archivo/Guardados/") + name,
                    testing_support::contentsOf(samples / name));
    }
    writeProfile("../../stores/Archivo\n");
    const com::Variant ns = connect();
    const com::Variant items = ns.call("folders", {"Archivo"}).call("folders", {"Guardados"});
    // The contact is item 1 although it was written second, because "msgClassContact.msg" sorts
    // before "strangeDate.msg".
    const com::Variant contact = items.get("Items").get("Item", {1});
    EXPECT_EQ(contact.get("FullName").toText(), "Dr Quick Brown Fox Jr");
    EXPECT_EQ(contact.get("Email1Address").toText(), "quickbrown@gmail.com");
    const com::Variant mail = items.get("Items").get("Item", {2});
    EXPECT_EQ(mail.get("Subject").toText(), "MSG Test File");
    EXPECT_EQ(mail.get("SenderName").toText(), "");
    // rfind from position 0 can match only at the start, so this checks how the body begins and
    // leaves the rest open.
    EXPECT_EQ(mail.get("Body").toText().rfind("MSG test file", 0), 0u);
    // 10 is Outlook's olFolderContacts. The folder qualifies through its one contact .msg, even
    // with a mail beside it, and converts to its name.
    EXPECT_EQ(ns.call("GetDefaultFolder", {10}).toText(), "Guardados");
}

TEST_F(StandInTest, a_damaged_item_file_fails_only_its_own_members) {
    m_dir.write("stores/Archivo/Entrada/1.msg", "no es un .msg");
    m_dir.write("stores/Archivo/Entrada/2.msg",
                msg_test::mailFile("IPM.Note", "Presupuesto", "Luis Pérez", "Hola"));
    writeProfile("../../stores/Archivo\n");
    const com::Variant items =
        connect().call("folders", {"Archivo"}).call("folders", {"Entrada"}).get("Items");
    // The damaged file still counts, so the item after it keeps its number.
    ASSERT_EQ(items.get("Count").toInt(), 2);
    EXPECT_THROW(items.get("Item", {1}).get("Subject"), com::OleError);
    EXPECT_EQ(items.get("Item", {2}).get("SenderName").toText(), cp1252("Luis Pérez"));
}

}  // namespace
