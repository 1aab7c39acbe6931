#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "directory/vcard_cards.h"
#include "store/store.h"

namespace outlook::directory {

// A folder of a store directory: its subfolders and where each of its items lies, indexed when
// the store opens. item() reads and parses the item's file (or the card's bytes) at every call.
class DirectoryFolder final : public store::Folder {
public:
    explicit DirectoryFolder(std::string name);

    std::string name() const override;
    std::size_t folderCount() const override;
    const store::Folder& folder(std::size_t index) const override;
    std::size_t itemCount() const override;
    store::ItemRecord item(std::size_t index) const override;

    // Building the index, in the order the items are to have.
    DirectoryFolder& addFolder(std::string name);
    void addMessage(std::filesystem::path file);
    void addCards(std::filesystem::path file, const std::vector<CardSpan>& cards);
    // A .vcf file that could not be read at opening: one item that reports why when fetched.
    void addUnreadableCardFile(std::filesystem::path file);

    // Whether any item came from a .vcf file, broken ones included.
    bool holdsCards() const { return m_holdsCards; }
    const DirectoryFolder& subfolder(std::size_t index) const { return *m_folders[index]; }

private:
    enum class Source : std::uint8_t { Message, Card, UnreadableCards };
    struct Slot {
        std::uint32_t file = 0;  // index in m_files
        Source source = Source::Message;
        CardSpan card;
    };

    store::ItemRecord readCard(const std::filesystem::path& file, const CardSpan& card) const;

    std::string m_name;
    std::vector<std::unique_ptr<DirectoryFolder>> m_folders;
    std::vector<std::filesystem::path> m_files;
    std::vector<Slot> m_slots;
    bool m_holdsCards = false;
};

}  // namespace outlook::directory
