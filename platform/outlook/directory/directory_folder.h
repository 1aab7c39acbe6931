#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "directory/vcard_cards.h"
#include "store/store.h"

namespace outlook::directory {

class FileIndex;

// A folder of a store directory: its subfolders and where each of its items lies, indexed when
// the store opens. item() reads and parses the item's file (or the card's bytes) at every call.
//
// A folder's files are one run of the store's file index, so a folder of messages alone needs
// nothing per item: item k is the run's file k. A folder with .vcf files, whose files may hold
// many items or none, keeps a slot per item.
class DirectoryFolder final : public store::Folder {
public:
    DirectoryFolder(std::string name, const FileIndex& files);

    std::string name() const override;
    std::size_t folderCount() const override;
    const store::Folder& folder(std::size_t index) const override;
    std::size_t itemCount() const override;
    store::ItemRecord item(std::size_t index) const override;
    void readRun(std::size_t begin, std::size_t count, const TakeReading& take) const override;

    // Building the index, in the order the items are to have; each file is the index's next.
    DirectoryFolder& addFolder(std::string name);
    void addMessage(std::uint32_t file);
    // An Outlook item file (.msg): one item, like a message.
    void addItemFile(std::uint32_t file);
    void addCards(std::uint32_t file, const std::vector<CardSpan>& cards);
    // A .vcf file that could not be read at opening: one item that reports why when fetched.
    void addUnreadableCardFile(std::uint32_t file);
    // Gives back what growing the index left unused, here and in the subfolders.
    void finish();

    // Whether any item came from a .vcf file, broken ones included.
    bool holdsCards() const { return m_holdsCards; }
    // Whether one of the folder's first `maxFiles` item files (.msg) holds a contact. Reads
    // those files' message classes.
    bool holdsContactItemFiles(std::size_t maxFiles) const;
    const DirectoryFolder& subfolder(std::size_t index) const { return *m_folders[index]; }

private:
    enum class Source : std::uint8_t { Message, Card, UnreadableCards };
    struct Slot {
        std::uint32_t file = 0;
        Source source = Source::Message;
        CardSpan card;
    };

    void addFile(std::uint32_t file);
    store::ItemRecord readMessage(const std::filesystem::path& file) const;
    store::ItemRecord readCard(const std::filesystem::path& file, const CardSpan& card) const;

    std::string m_name;
    const FileIndex& m_files;
    std::vector<std::unique_ptr<DirectoryFolder>> m_folders;
    std::uint32_t m_firstFile = 0;
    std::uint32_t m_fileCount = 0;
    std::vector<Slot> m_slots;  // only once a .vcf file came
    bool m_slotted = false;
    bool m_holdsCards = false;
    bool m_holdsItemFiles = false;  // never in a Maildir, whose files are all messages
};

}  // namespace outlook::directory
