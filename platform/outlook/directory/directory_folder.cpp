/*
 * Answers item requests by mapping an item number to a file of the shared index, then reading that
 * file anew on each call. While no card file has been added, the number is an offset into one run
 * of files and no slots exist; the first call to addCards turns the folder to a slot per item for
 * good. The add methods must therefore run in index order and before the first read. Reading
 * leaves the folder unchanged, and the index must outlive it.
 */
#include "directory/directory_folder.h"

#include <stdexcept>

#include "directory/file_bytes.h"
#include "directory/file_index.h"
#include "directory/item_file_record.h"
#include "directory/mail_message.h"
#include "directory/mail_reader_process.h"
#include "directory/text_decoding.h"
#include "directory/vcard_contact.h"
#include "text/ascii_text.h"

namespace outlook::directory {

namespace {

constexpr std::string_view kChangedSinceOpened =
    "el archivo ha cambiado desde que se abrió el almacén";

bool isItemFileName(std::string_view path) {
    return text::endsWithIgnoringCase(path, ".msg");
}

}  // namespace

DirectoryFolder::DirectoryFolder(std::string name, const FileIndex& files)
    : m_name(std::move(name)), m_files(files) {}

std::string DirectoryFolder::name() const {
    return m_name;
}

std::size_t DirectoryFolder::folderCount() const {
    return m_folders.size();
}

const store::Folder& DirectoryFolder::folder(std::size_t index) const {
    return *m_folders.at(index);
}

std::size_t DirectoryFolder::itemCount() const {
    // A slotted folder can't count files: one card file may give three items and an empty one
    // none.
    return m_slotted ? m_slots.size() : m_fileCount;
}

store::ItemRecord DirectoryFolder::item(std::size_t index) const {
    if (!m_slotted) {
        // Without this check, a number past the run would name a file belonging to another folder.
        if (index >= m_fileCount) throw std::out_of_range("DirectoryFolder::item");
        return readMessage(m_files.filePath(m_firstFile + index));
    }
    const Slot& slot = m_slots.at(index);
    const std::filesystem::path file = m_files.filePath(slot.file);
    switch (slot.source) {
        case Source::Message:
            return readMessage(file);
        case Source::Card:
            return readCard(file, slot.card);
        case Source::UnreadableCards:
            readFileBytes(file);  // throws with today's reason if it still cannot be read
            break;
    }
    // Reached when a card file that was unreadable at opening can now be read: its cards were
    // never indexed, so there is still no item to give.
    throw cannotReadError(file, kChangedSinceOpened);
}

void DirectoryFolder::readRun(std::size_t begin, std::size_t count, const TakeReading& take) const {
    // Testing begin first keeps the subtraction from wrapping. With 4 files, begin 2 and count 3,
    // 3 > 4 - 2 sends the run to the base class.
    if (m_slotted || begin >= m_fileCount || count > m_fileCount - begin) {
        Folder::readRun(begin, count, take);
        return;
    }
    std::vector<std::filesystem::path> files;
    files.reserve(count);
    for (std::size_t index = begin; index < begin + count; ++index) {
        files.push_back(m_files.filePath(m_firstFile + index));
        // Item files are read by libgsf here.
        if (m_holdsItemFiles && isItemFileName(files.back().native())) {
            // No reading has been handed to take yet, so the base class can start the whole run
            // again without repeating an item.
            Folder::readRun(begin, count, take);
            return;
        }
    }
    readMailFilesOnThisThread(files, [&](std::size_t k, store::ItemReading reading) {
        // The reader counts from 0 within the files passed; the caller expects folder positions,
        // so with begin 10 its file 2 is item 12.
        return take(begin + k, std::move(reading));
    });
}

store::ItemRecord DirectoryFolder::readMessage(const std::filesystem::path& file) const {
    if (m_holdsItemFiles && isItemFileName(file.native())) return readItemFileRecord(file);
    return readMailFile(file);
}

store::ItemRecord DirectoryFolder::readCard(const std::filesystem::path& file,
                                            const CardSpan& card) const {
    const std::string where =
        " de la línea " + std::to_string(card.line) + " de " + pathForDisplay(file);
    // A card found broken at opening throws here without its file being opened again.
    switch (card.problem) {
        case CardProblem::NoBegin:
            throw store::StoreError("El archivo " + pathForDisplay(file) +
                                    " no contiene ninguna vCard: no tiene la línea BEGIN:VCARD");
        case CardProblem::NoEnd:
            throw store::StoreError("La vCard" + where + " no tiene la línea END:VCARD");
        case CardProblem::None:
            break;
    }
    const std::string text = readFileRange(file, card.offset, card.length);
    // The file may have been rewritten since the index was made; the bytes must still be
    // exactly one whole card.
    const std::vector<CardSpan> found = findCards(text);
    if (found.size() != 1 || found[0].problem != CardProblem::None || found[0].offset != 0) {
        throw cannotReadItemError("la vCard" + where, kChangedSinceOpened);
    }
    return readCardRecord(text);
}

DirectoryFolder& DirectoryFolder::addFolder(std::string name) {
    m_folders.push_back(std::make_unique<DirectoryFolder>(std::move(name), m_files));
    // The reference stays valid as more folders are added, since the vector moves only the
    // pointers.
    return *m_folders.back();
}

void DirectoryFolder::addFile(std::uint32_t file) {
    // Only the first file sets the start of the run; later ones are just counted, so their numbers
    // must follow on without gaps. A first file 40 makes item 2 file 42.
    if (m_fileCount == 0) m_firstFile = file;
    ++m_fileCount;
}

void DirectoryFolder::addMessage(std::uint32_t file) {
    addFile(file);
    if (m_slotted) m_slots.push_back(Slot{file, Source::Message, {}});
}

void DirectoryFolder::addItemFile(std::uint32_t file) {
    addMessage(file);
    m_holdsItemFiles = true;
}

void DirectoryFolder::addCards(std::uint32_t file, const std::vector<CardSpan>& cards) {
    if (!m_slotted) {
        // The files so far were one item each and had no slots, so they get theirs now, before the
        // card file is counted, and keep their item numbers.
        for (std::uint32_t i = 0; i < m_fileCount; ++i) {
            m_slots.push_back(Slot{m_firstFile + i, Source::Message, {}});
        }
        m_slotted = true;
    }
    addFile(file);
    for (const CardSpan& card : cards) m_slots.push_back(Slot{file, Source::Card, card});
    if (!cards.empty()) m_holdsCards = true;
}

void DirectoryFolder::addUnreadableCardFile(std::uint32_t file) {
    // The empty list adds no item but counts the file and switches to slots, which the next line
    // relies on.
    addCards(file, {});
    m_slots.push_back(Slot{file, Source::UnreadableCards, {}});
    m_holdsCards = true;
}

bool DirectoryFolder::holdsContactItemFiles(std::size_t maxFiles) const {
    if (!m_holdsItemFiles) return false;
    std::size_t checked = 0;
    // Walks files, not items, so it also works in a slotted folder; only item files count towards
    // maxFiles.
    for (std::uint32_t i = 0; i < m_fileCount && checked < maxFiles; ++i) {
        const std::filesystem::path file = m_files.filePath(m_firstFile + i);
        if (!isItemFileName(file.native())) continue;
        ++checked;
        if (holdsContactItem(file)) return true;
    }
    return false;
}

void DirectoryFolder::finish() {
    m_slots.shrink_to_fit();
    for (const auto& folder : m_folders) folder->finish();
}

}  // namespace outlook::directory
