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

    com::Variant find(const com::Variant& argument) const {
        const Key key = readKey(argument);
        const std::size_t n = count();
        if (key.position) {
            const std::int32_t position = *key.position;
            if (position < 1 || static_cast<std::size_t>(position) > n) {
                failWith(com::DISP_E_BADINDEX, "El índice de carpeta " + std::to_string(position) +
                                                   " está fuera de rango: " + where() + " tiene " +
                                                   std::to_string(n) + " carpetas");
            }
            return at(static_cast<std::size_t>(position - 1));
        }
        // An exact match wins over one that differs only in letter case.
        for (std::size_t i = 0; i < n; ++i) {
            if (nameAt(i) == key.name) return at(i);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (sameName(nameAt(i), key.name)) return at(i);
        }
        failWith(com::E_FAIL,
                 "La carpeta \"" + text::utf16ToUtf8(key.name) + "\" no existe en " + where());
    }
};

class FoldersObject final : public CollectionObject {
public:
    explicit FoldersObject(FolderList list) : m_list(std::move(list)) {}

protected:
    std::size_t count() const override { return m_list.count(); }
    com::Variant item(const com::Variant& key) const override { return m_list.find(key); }

private:
    FolderList m_list;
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
                if (args.empty()) return makeSubfolders(m_owner, m_folder);
                return FolderList{{}, m_owner, &m_folder}.find(args[0]);
            case kItems:
                if (args.empty()) return makeItems(m_owner, m_folder);
                return findItem(m_owner, m_folder, args[0]);
            default:  // kName, the default member
                return com::Variant(text::utf8ToUtf16(m_folder.name()));
        }
    }

private:
    StorePtr m_owner;
    const store::Folder& m_folder;
};

}  // namespace

com::Variant makeStoreFolders(std::vector<StorePtr> stores) {
    return com::makeObject(new FoldersObject(FolderList{std::move(stores), {}, nullptr}));
}

com::Variant findStoreFolder(const std::vector<StorePtr>& stores, const com::Variant& key) {
    return FolderList{stores, {}, nullptr}.find(key);
}

com::Variant makeSubfolders(StorePtr owner, const store::Folder& parent) {
    return com::makeObject(new FoldersObject(FolderList{{}, std::move(owner), &parent}));
}

com::Variant makeFolder(StorePtr owner, const store::Folder& folder) {
    return com::makeObject(new FolderObject(std::move(owner), folder));
}

}  // namespace outlook::server
