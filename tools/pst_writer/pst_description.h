#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a generated .pst or .ost holds, for tests and benchmarks. Every text is UTF-8; the writer
// stores it as UTF-16. Folders are described whole; their items come one at a time from a source,
// so that a file of any size is written in memory that does not grow with the number of items.
namespace pst_writer {

enum class Encryption { None, Compressible, High };

// Which file: a Unicode .pst (512-byte pages), or the .ost that Outlook 2013 and later keep for
// Exchange and Outlook.com accounts (4 KiB pages, compressed blocks, the mailbox under "Root -
// Mailbox").
enum class FileFormat { Pst, Ost };

// Meeting is a meeting request or an answer to one (IPM.Schedule.Meeting.*): mail with a sender,
// recipients and a body, plus the meeting's time and place.
//
// Not the store's outlook::store::ItemKind: that one names every kind Outlook's object model tells
// apart, for reading, while these are the kinds the writer knows how to fill in, each with the
// properties it writes. The writer stays apart from the reader it is used to check, sharing only
// the file format's own definitions (pst_format), so that a fault in the reader cannot hide
// itself in the files that test it.
enum class ItemKind { Mail, Meeting, Contact, DistributionList, Appointment, Other };

// Which body a mail carries. Plain is PR_BODY; Html and Rtf are the only body, as Outlook leaves
// it for mail that came in as HTML or as rich text.
enum class BodyKind { Plain, Html, Rtf };

struct Recipient {
    std::string name;
    std::string address;
};

// One member of a distribution list, kept as a one-off entry (a name and an SMTP address).
struct ListMember {
    std::string name;
    std::string address;
};

struct Item {
    ItemKind kind = ItemKind::Mail;
    // Empty: the usual class of the kind ("IPM.Note", "IPM.Schedule.Meeting.Request" …).
    std::string messageClass;
    std::string subject;
    // Mails and meetings (and other items that have them).
    std::string senderName;
    std::string senderAddress;
    std::vector<Recipient> to;
    BodyKind bodyKind = BodyKind::Plain;
    std::string body;  // plain text, HTML or RTF, as bodyKind says
    // PR_MESSAGE_SIZE; nullopt: an estimate of the bytes the item takes.
    std::optional<std::int32_t> size;
    // Contacts: the full name is the display name (and the subject when subject is empty).
    std::string fullName;
    std::string email1Address;
    std::string mobileTelephoneNumber;
    std::string businessTelephoneNumber;
    std::string homeTelephoneNumber;
    std::string personalHomePage;
    // Distribution lists: the name is the subject.
    std::vector<ListMember> members;
    // Appointments and meetings: times in seconds since 1970 (UTC).
    std::string location;
    std::int64_t startTime = 0;
    std::int64_t endTime = 0;
};

// The items of a folder in order: count of them, and the item at an index (called once per
// index, in increasing order).
struct ItemSource {
    std::size_t count = 0;
    std::function<Item(std::size_t)> at;
};
ItemSource itemsFrom(std::vector<Item> items);

struct Folder {
    std::string name;
    std::string containerClass;  // "IPF.Note", "IPF.Contact" …; empty: none
    bool hidden = false;         // PR_ATTR_HIDDEN
    ItemSource items;
    std::vector<Folder> subfolders;
    // The folder that the store marks as its contacts folder (PR_IPM_CONTACT_ENTRYID); at most
    // one in a store.
    bool defaultContacts = false;
    // The Inbox, where an .ost keeps the entry ids of the special folders (the contacts folder's
    // among them), as Exchange does; at most one in a store.
    bool inbox = false;
};

struct Store {
    FileFormat format = FileFormat::Pst;
    std::string displayName = "Personal Folders";
    // The top of the mailbox (the IPM subtree): its name, items and subfolders. In an .ost it
    // sits under "Root - Mailbox" and holds no items, as Outlook's does.
    Folder top{"Top of Personal Folders", "", false, {}, {}, false, false};
    // Whether the message store names the IPM subtree (PR_IPM_SUBTREE_ENTRYID); nullopt: as
    // Outlook writes the format (a .pst names it, an .ost does not).
    std::optional<bool> namesIpmSubtree;
    Encryption encryption = Encryption::Compressible;
    // Stored as its CRC, as Outlook does; an .ost has none (its store says 0xFFFFFFFF).
    std::optional<std::string> password;
};

}  // namespace pst_writer
