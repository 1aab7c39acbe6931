#include "pst/folder_tree.h"

#include <set>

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

std::size_t itemCountOf(libpff_item_t* folder) {
    int count = 0;
    if (libpff_folder_get_number_of_sub_messages(folder, &count, nullptr) != 1 || count < 0) {
        return 0;
    }
    return static_cast<std::size_t>(count);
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
        const std::size_t items = itemCountOf(handle.get());
        auto folder =
            std::make_unique<PstFolder>(file, std::move(handle), std::move(facts.name), identifier,
                                        std::move(facts.containerClass), items);
        addSubfolders(file, *folder, depth + 1, seen);
        parent.addSubfolder(std::move(folder));
    }
}

}  // namespace

std::unique_ptr<PstFolder> makeFolderTree(OpenPstFile& file, PffItem handle, std::string name) {
    const std::uint32_t identifier = identifierOf(handle.get());
    FolderFacts facts = factsOf(handle.get(), file);
    const std::size_t items = itemCountOf(handle.get());
    auto root = std::make_unique<PstFolder>(file, std::move(handle), std::move(name), identifier,
                                            std::move(facts.containerClass), items);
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
