#include "pst/folder_tree.h"

#include <set>
#include <vector>

#include "pst/item_properties.h"
#include "pst/property_tags.h"

namespace outlook::pst {

namespace {

// The low five bits of a node id give its type; search folders have their own.
constexpr std::uint32_t kNodeTypeMask = 0x1F;
constexpr std::uint32_t kNodeTypeSearchFolder = 0x03;
// Deeper than any real folder tree; stops a damaged file whose folders contain each other.
constexpr int kMaxDepth = 64;

std::uint32_t identifierOf(libpff_item_t* item) {
    std::uint32_t identifier = 0;
    libpff_item_get_identifier(item, &identifier, nullptr);
    return identifier;
}

// The node ids of the folder's items, as its contents table lists them, in its order; a row
// without one gets 0, which names no item, so that reading it reports the damage. libpff keeps a
// table it has read with the folder's handle, all of it as record sets (some kilobytes a row), as
// long as the handle lives: the caller drops the handle this was read through.
std::vector<std::uint32_t> itemIdentifiersOf(libpff_item_t* folder) {
    PffItem table;
    if (libpff_folder_get_sub_messages(folder, table.out(), nullptr) != 1 || !table) return {};
    int rows = 0;
    if (libpff_item_get_number_of_record_sets(table.get(), &rows, nullptr) != 1 || rows < 0) {
        return {};
    }
    std::vector<std::uint32_t> identifiers(static_cast<std::size_t>(rows), 0);
    for (int i = 0; i < rows; ++i) {
        PffRecordSet row;
        PffRecordEntry entry;
        if (libpff_item_get_record_set_by_index(table.get(), i, row.out(), nullptr) == 1 &&
            libpff_record_set_get_entry_by_type(row.get(), tags::kSubItemIdentifier,
                                                tags::kTypeInt32, entry.out(), 0, nullptr) == 1) {
            libpff_record_entry_get_data_as_32bit_integer(entry.get(), &identifiers[i], nullptr);
        }
    }
    return identifiers;
}

struct FolderFacts {
    std::string name;
    std::string containerClass;
    bool hidden = false;
};

FolderFacts factsOf(libpff_item_t* folder, const OpenPstFile& file) {
    FolderFacts facts;
    try {
        ItemProperties properties(folder, file.size);
        properties.setCodePage(codePageOf(properties, file.codePage));
        facts.name = properties.text(tags::kDisplayName).value_or(std::string());
        facts.containerClass = properties.text(tags::kContainerClass).value_or(std::string());
        facts.hidden = properties.integer(tags::kAttrHidden).value_or(0) != 0;
    } catch (const PffFailure&) {
        // A folder whose properties are damaged still shows its items, under no name.
    }
    return facts;
}

void addSubfolders(OpenPstFile& file, PstFolder& parent, int depth, std::set<std::uint32_t>& seen) {
    int count = 0;
    if (depth >= kMaxDepth ||
        libpff_folder_get_number_of_sub_folders(parent.handle(), &count, nullptr) != 1) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        PffItem handle;
        if (libpff_folder_get_sub_folder(parent.handle(), i, handle.out(), nullptr) != 1) continue;
        const std::uint32_t identifier = identifierOf(handle.get());
        if ((identifier & kNodeTypeMask) == kNodeTypeSearchFolder) continue;
        if (!seen.insert(identifier).second) continue;
        FolderFacts facts = factsOf(handle.get(), file);
        // Outlook keeps its own settings in hidden folders (quick steps, conversation
        // actions); a user never sees them, so neither do the folder lists.
        if (facts.hidden) continue;
        std::vector<std::uint32_t> items = itemIdentifiersOf(handle.get());
        // A fresh handle, without the contents table the old one holds.
        PffItem fresh;
        if (libpff_folder_get_sub_folder(parent.handle(), i, fresh.out(), nullptr) == 1) {
            handle = std::move(fresh);
        }
        auto folder =
            std::make_unique<PstFolder>(file, std::move(handle), std::move(facts.name), identifier,
                                        std::move(facts.containerClass), std::move(items));
        addSubfolders(file, *folder, depth + 1, seen);
        parent.addSubfolder(std::move(folder));
    }
}

}  // namespace

std::unique_ptr<PstFolder> makeFolderTree(OpenPstFile& file, PffItem handle, std::string name) {
    const std::uint32_t identifier = identifierOf(handle.get());
    FolderFacts facts = factsOf(handle.get(), file);
    auto items = itemIdentifiersOf(handle.get());
    auto root = std::make_unique<PstFolder>(file, std::move(handle), std::move(name), identifier,
                                            std::move(facts.containerClass), std::move(items));
    std::set<std::uint32_t> seen{identifier};
    addSubfolders(file, *root, 0, seen);
    return root;
}

const PstFolder* findFolder(const PstFolder& root,
                            const std::function<bool(const PstFolder&)>& condition) {
    if (condition(root)) return &root;
    for (std::size_t i = 0; i < root.folderCount(); ++i) {
        if (const PstFolder* found = findFolder(root.subfolder(i), condition)) return found;
    }
    return nullptr;
}

}  // namespace outlook::pst
