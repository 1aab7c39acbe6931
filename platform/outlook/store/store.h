#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// What the stand-in Outlook's object model sees of a store: a tree of folders whose items are
// parsed on demand. Every text here is UTF-8; the object model turns it into automation strings.
//
// The contract a backend keeps:
// - Threads: every const member of Folder may be called from several threads at once, item()
//   above all, which the read-ahead calls from its workers while the object model asks for
//   names and counts. Store::changedOnDisk() is called from one thread at a time.
// - Stable addresses: the Folder references that root(), folder() and defaultContactsFolder()
//   give stay valid, and the same object for the same folder, for the life of the Store; the
//   tree does not change after opening (a store whose files changed is opened afresh).
// - Caching: a backend may keep what it read for the life of the Store (the .pst folder keeps
//   records within a budget; the store directory reads each file again at every fetch), as a
//   store whose files changed is opened afresh at the next connection (changedOnDisk()). The
//   names, the tree and the counts are read at opening and kept.
namespace outlook::store {

// The kind of an item decides which members the object model offers for it, as Outlook's item
// objects of that kind have them (see item_kind.h).
enum class ItemKind {
    Mail,              // IPM.Note and its subclasses, .eml and Maildir messages
    Meeting,           // IPM.Schedule.Meeting.*: requests, answers, cancellations
    Post,              // IPM.Post
    Sharing,           // IPM.Sharing
    Report,            // REPORT.*: delivery and read reports
    Contact,           // IPM.Contact, a vCard
    DistributionList,  // IPM.DistList, a vCard of KIND group
    Appointment,       // IPM.Appointment
    Task,              // IPM.Task
    TaskRequest,       // IPM.TaskRequest and its answers
    Journal,           // IPM.Activity
    Note,              // IPM.StickyNote
    Document,          // IPM.Document.*
    Other,
};

// One item as read at one fetch. A member that the kind has but the source leaves unset stays
// empty: it reads as an empty string, never as a failure.
struct ItemRecord {
    ItemKind kind = ItemKind::Other;
    // Every item.
    std::string subject;
    std::string body;
    double size = 0;  // bytes
    // Items whose kind has a sender (see item_kind.h).
    std::string senderName;
    // Contact items.
    std::string fullName;
    std::string email1Address;
    std::string mobileTelephoneNumber;
    std::string businessTelephoneNumber;
    std::string homeTelephoneNumber;
    std::string personalHomePage;
};

// Every text of a record, for code that copies or sends them all.
inline constexpr std::array kItemRecordTexts = {
    &ItemRecord::subject,
    &ItemRecord::body,
    &ItemRecord::senderName,
    &ItemRecord::fullName,
    &ItemRecord::email1Address,
    &ItemRecord::mobileTelephoneNumber,
    &ItemRecord::businessTelephoneNumber,
    &ItemRecord::homeTelephoneNumber,
    &ItemRecord::personalHomePage,
};

// An item read in a run: its record, or the exception that reading it threw.
struct ItemReading {
    std::optional<ItemRecord> record;
    std::exception_ptr error;
};

// A store, a folder or an item that cannot be read. what() is a description for the user, in
// UTF-8, that names the file and the reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file protected by a password that was not given, or not rightly: the store is there, locked.
class PasswordRequired : public StoreError {
public:
    using StoreError::StoreError;
};

class Folder {
public:
    virtual ~Folder() = default;

    virtual std::string name() const = 0;

    // Subfolders in the store's own order; 0-based, index < folderCount(). O(1).
    virtual std::size_t folderCount() const = 0;
    virtual const Folder& folder(std::size_t index) const = 0;

    // Items in the store's own order; 0-based, index < itemCount(). Counting is O(1); item()
    // reads and parses the item, or gives what the backend kept of it (see above), and throws
    // StoreError when it is damaged.
    virtual std::size_t itemCount() const = 0;
    virtual ItemRecord item(std::size_t index) const = 0;

    // Items begin, begin + 1, ... read in turn, `count` at most, each handed to `take` with its
    // index as item() gives it, until `take` answers false. A backend that reads a run of items
    // faster than one by one does so here (a store directory's read-ahead workers have a run's
    // mail parsed ahead in their reader processes). Called from several threads at once like
    // item().
    using TakeReading = std::function<bool(std::size_t index, ItemReading reading)>;
    virtual void readRun(std::size_t begin, std::size_t count, const TakeReading& take) const {
        for (std::size_t index = begin; index < begin + count; ++index) {
            ItemReading reading;
            try {
                reading.record = item(index);
            } catch (...) {
                reading.error = std::current_exception();
            }
            if (!take(index, std::move(reading))) return;
        }
    }
};

class Store {
public:
    virtual ~Store() = default;

    // The top of the store; its name is the store's display name.
    virtual const Folder& root() const = 0;

    // The folder that GetDefaultFolder(olFolderContacts) answers; throws StoreError saying why
    // when the store has none.
    virtual const Folder& defaultContactsFolder() const = 0;

    // True when the files behind the store changed since it was opened, so that the server
    // opens it again for the next connection.
    virtual bool changedOnDisk() const = 0;
};

}  // namespace outlook::store
