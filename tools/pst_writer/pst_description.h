#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a generated .pst holds, for tests and benchmarks. Every text is UTF-8; the writer stores
// it as UTF-16. Folders are described whole; their items come one at a time from a source, so
// that a file of any size is written in memory that does not grow with the number of items.
namespace pst_writer {

enum class Encryption { None, Compressible, High };

enum class ItemKind { Mail, Contact, DistributionList, Appointment, Other };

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
    std::string messageClass;  // empty: the usual class of the kind ("IPM.Note" …)
    std::string subject;
    // Mails (and other items that have them).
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
    // Appointments: times in seconds since 1970 (UTC).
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
};

struct Store {
    std::string displayName = "Personal Folders";
    // The top of the mailbox (the IPM subtree): its name, items and subfolders.
    Folder top{"Top of Personal Folders", "", false, {}, {}, false};
    Encryption encryption = Encryption::Compressible;
    std::optional<std::string> password;  // stored as its CRC, as Outlook does
};

}  // namespace pst_writer
