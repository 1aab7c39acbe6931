#include "pst/folder_tree.h"

#include <set>
#include <vector>

#include "mapi/format_error.h"
#include "mapi/item_properties.h"
#include "pst/format/property_tags.h"
#include "text/ascii_text.h"

namespace outlook::pst {

namespace {

// Deeper than any real folder tree; stops a damaged file whose folders contain each other.
constexpr int kMaxDepth = 64;

// The node ids of the folder's items, as its contents table lists them, in its order. A damaged
// table leaves the folder without items.
std::vector<Nid> itemIdentifiersOf(const OpenPstFile& file, Nid folder) {
    try {
        return file.nodes->items(folder);
    } catch (const mapi::FormatError&) {
        return {};
    }
}

// Whether the folder is there to be shown: its node can be found.
bool hasNode(const OpenPstFile& file, Nid folder) {
    try {
        return file.nodes->has(folder);
    } catch (const mapi::FormatError&) {
        return false;
    }
}

struct FolderFacts {
    std::string name;
    std::string containerClass;
    bool hidden = false;
};

FolderFacts factsOf(const OpenPstFile& file, Nid folder) {
    FolderFacts facts;
    try {
        mapi::ItemProperties properties = file.nodes->properties(folder);
        properties.setCodePage(mapi::codePageOf(properties, file.codePage));
        facts.name = properties.text(tags::kDisplayName).value_or(std::string());
        facts.containerClass = properties.text(tags::kContainerClass).value_or(std::string());
        facts.hidden = properties.integer(tags::kAttrHidden).value_or(0) != 0;
    } catch (const mapi::FormatError&) {
        // A folder whose properties are damaged still shows its items, under no name.
    }
    return facts;
}

void addSubfolders(OpenPstFile& file, PstFolder& parent, int depth, std::set<Nid>& seen) {
    if (depth >= kMaxDepth) return;
    std::vector<Nid> subfolders;
    try {
        subfolders = file.nodes->subfolders(parent.identifier());
    } catch (const mapi::FormatError&) {
        return;
    }
    for (const Nid identifier : subfolders) {
        if (nodeType(identifier) == kNodeTypeSearchFolder) continue;
        if (!hasNode(file, identifier) || !seen.insert(identifier).second) continue;
        FolderFacts facts = factsOf(file, identifier);
        // Outlook keeps its own settings in hidden folders (quick steps, conversation
        // actions); a user never sees them, so neither do the folder lists.
        if (facts.hidden) continue;
        auto folder = std::make_unique<PstFolder>(file, std::move(facts.name), identifier,
                                                  std::move(facts.containerClass),
                                                  itemIdentifiersOf(file, identifier));
        addSubfolders(file, *folder, depth + 1, seen);
        parent.addSubfolder(std::move(folder));
    }
}

}  // namespace

std::unique_ptr<PstFolder> makeFolderTree(OpenPstFile& file, Nid folder, std::string name) {
    FolderFacts facts = factsOf(file, folder);
    auto root =
        std::make_unique<PstFolder>(file, std::move(name), folder, std::move(facts.containerClass),
                                    itemIdentifiersOf(file, folder));
    std::set<Nid> seen{folder};
    addSubfolders(file, *root, 0, seen);
    return root;
}

std::optional<Nid> subfolderNamed(const OpenPstFile& file, Nid folder, std::string_view name) {
    std::vector<Nid> subfolders;
    try {
        subfolders = file.nodes->subfolders(folder);
    } catch (const mapi::FormatError&) {
        return std::nullopt;
    }
    for (const Nid identifier : subfolders) {
        if (hasNode(file, identifier) &&
            text::equalsIgnoringCase(factsOf(file, identifier).name, name)) {
            return identifier;
        }
    }
    return std::nullopt;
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
