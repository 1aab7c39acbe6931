#include "com/dispatch_object.h"
#include "server/arguments.h"
#include "server/collection_object.h"
#include "server/object_model.h"
#include "server/server_object.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

// One folders collection: either the stores of a namespace or the subfolders of one folder.
struct FolderList {
    std::vector<StorePtr> stores;
    StorePtr owner;
    const store::Folder* parent = nullptr;

    std::size_t count() const { return parent ? parent->folderCount() : stores.size(); }

    std::u16string nameAt(std::size_t index) const {
        const store::Folder& folder = parent ? parent->folder(index) : stores[index]->root();
        return text::utf8ToUtf16(folder.name());
    }

    com::Variant at(std::size_t index) const {
        if (parent) return makeFolder(owner, parent->folder(index));
        return makeFolder(stores[index], stores[index]->root());
    }

    std::string where() const {
        return parent ? "la carpeta \"" + parent->name() + "\"" : "el perfil";
    }

    // The place (0-based) that a key names; fails the call when there is none.
    std::size_t find(const com::Variant& argument) const {
        const Key key = readKey(argument);
        const std::size_t n = count();
        if (key.position) {
            const std::int32_t position = *key.position;
            if (position < 1 || static_cast<std::size_t>(position) > n) {
                failWith(com::DISP_E_BADINDEX, "El índice de carpeta " + std::to_string(position) +
                                                   " está fuera de rango: " + where() + " tiene " +
                                                   std::to_string(n) + " carpetas");
            }
            return static_cast<std::size_t>(position - 1);
        }
        // An exact match wins over one that differs only in letter case.
        for (std::size_t i = 0; i < n; ++i) {
            if (nameAt(i) == key.name) return i;
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (sameName(nameAt(i), key.name)) return i;
        }
        failWith(com::E_FAIL,
                 "La carpeta \"" + text::utf16ToUtf8(key.name) + "\" no existe en " + where());
    }
};

// A client walking the tree asks a collection for the same folder again and again (the window
// reads Folders.Item(i) afresh at every use, several times for each e-mail): each folder object
// is made at the first ask and handed out again after. A store's tree does not change while it
// is open, so a place keeps its folder. Calls come from one thread, the client's apartment.
class FoldersObject final : public CollectionObject {
public:
    explicit FoldersObject(FolderList list) : m_list(std::move(list)), m_made(m_list.count()) {}

    com::Variant find(const com::Variant& key) const {
        const std::size_t index = m_list.find(key);
        com::Variant& folder = m_made[index];
        if (folder.isEmpty()) folder = m_list.at(index);
        return folder;
    }

protected:
    std::size_t count() const override { return m_list.count(); }
    com::Variant item(const com::Variant& key) const override { return find(key); }

private:
    FolderList m_list;
    mutable std::vector<com::Variant> m_made;
};

enum : com::DISPID { kName = 1, kFolders, kItems };

constexpr com::MemberName kFolderMembers[] = {
    {u"NAME", kName}, {u"FOLDERS", kFolders}, {u"ITEMS", kItems}};

// Name is the default member; Folders and Items take an index as well, however they are called.
constexpr MemberUse kFolderUses[] = {{kName, CallKind::PropertyGet, 0, 0},
                                     {kFolders, CallKind::Any, 0, 1},
                                     {kItems, CallKind::Any, 0, 1}};

class FolderObject final : public ServerObject {
public:
    FolderObject(StorePtr owner, const store::Folder& folder)
        : ServerObject(kFolderMembers, kFolderUses), m_owner(std::move(owner)), m_folder(folder) {}

protected:
    com::Variant answer(com::DISPID id, const std::vector<com::Variant>& args) override {
        switch (id) {
            case kFolders:
                if (args.empty())
                    return com::Variant(com::ComPtr<com::IDispatch>::share(subfolders()));
                return subfolders()->find(args[0]);
            case kItems:
                if (args.empty()) {
                    // Made once, as the folder objects are: the window asks for it as often.
                    if (m_items.isEmpty()) m_items = makeItems(m_owner, m_folder);
                    return m_items;
                }
                return findItem(m_owner, m_folder, args[0]);
            default:  // kName, the default member
                return com::Variant(text::utf8ToUtf16(m_folder.name()));
        }
    }

private:
    FoldersObject* subfolders() {
        if (!m_subfolders) {
            m_subfolders = com::ComPtr<FoldersObject>::attach(
                new FoldersObject(FolderList{{}, m_owner, &m_folder}));
        }
        return m_subfolders.get();
    }

    StorePtr m_owner;
    const store::Folder& m_folder;
    com::ComPtr<FoldersObject> m_subfolders;
    com::Variant m_items;
};

}  // namespace

com::Variant makeStoreFolders(std::vector<StorePtr> stores) {
    return com::makeObject(new FoldersObject(FolderList{std::move(stores), {}, nullptr}));
}

com::Variant findStoreFolder(const std::vector<StorePtr>& stores, const com::Variant& key) {
    const FolderList list{stores, {}, nullptr};
    return list.at(list.find(key));
}

com::Variant makeFolder(StorePtr owner, const store::Folder& folder) {
    return com::makeObject(new FolderObject(std::move(owner), folder));
}

}  // namespace outlook::server
