/*
 * Answers the automation members of the namespace object: the stores' top-level folders, the
 * default contacts folder, the type and the profile name. The tables of names and permitted uses
 * go to ServerObject at construction, and answer then works from an id and its arguments. The
 * folders collection is made on first request and kept, while a folder looked up by key is fetched
 * at each call.
 */
#include "com/dispatch_object.h"
#include "server/arguments.h"
#include "server/object_model.h"
#include "server/server_object.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

enum : com::DISPID { kFolders = 1, kGetDefaultFolder, kType, kCurrentProfileName };

// OlDefaultFolders: the stand-in keeps contacts folders only.
constexpr std::int32_t olFolderContacts = 10;

constexpr com::MemberName kMembers[] = {{u"FOLDERS", kFolders},
                                        {u"GETDEFAULTFOLDER", kGetDefaultFolder},
                                        {u"TYPE", kType},
                                        {u"CURRENTPROFILENAME", kCurrentProfileName}};

// Type is the default member.
constexpr MemberUse kUses[] = {{kType, CallKind::PropertyGet, 0, 0},
                               {kFolders, CallKind::PropertyGetOrMethod, 0, 1},
                               {kGetDefaultFolder, CallKind::Method, 1, 1},
                               {kCurrentProfileName, CallKind::PropertyGet, 0, 0}};

class NamespaceObject final : public ServerObject {
public:
    // The list of stores must not be empty by the time a default folder is asked for, since
    // defaultFolder takes the first one.
    explicit NamespaceObject(std::vector<StorePtr> stores)
        : ServerObject(kMembers, kUses), m_stores(std::move(stores)) {}

protected:
    com::Variant answer(com::DISPID id, const std::vector<com::Variant>& args) override {
        switch (id) {
            case kFolders:
                // Folders("name") applies the collection's default member, as Outlook does.
                if (args.empty()) {
                    // Made once, so that repeated reads of Folders give the same collection;
                    // makeStoreFolders receives its own copy of the store list.
                    if (m_folders.isEmpty()) m_folders = makeStoreFolders(m_stores);
                    return m_folders;
                }
                // args[0] is the only argument possible here, as kUses allows Folders at most one.
                return findStoreFolder(m_stores, args[0]);
            case kGetDefaultFolder:
                // Indexing is sound because kUses demands exactly one argument.
                return defaultFolder(args[0]);
            case kCurrentProfileName:
                return com::Variant(std::u16string(u"Outlook"));
            default:  // kType, the default member
                return com::Variant(std::u16string(u"MAPI"));
        }
    }

private:
    com::Variant defaultFolder(const com::Variant& kind) const {
        // The type is checked before any conversion, so the string "10" is a type mismatch rather
        // than a request for contacts.
        if (kind.type() != com::Variant::Type::Integer && kind.type() != com::Variant::Type::Double)
            throw com::DispatchError{com::DISP_E_TYPEMISMATCH, {}};
        if (kind.toInt() != olFolderContacts) {
            failWith(com::E_INVALIDARG, "La carpeta predeterminada " +
                                            std::to_string(kind.toInt()) +
                                            " no está disponible: este Outlook solo tiene la "
                                            "de contactos (10)");
        }
        // The first store is the profile's default one, the order openProfileStores preserves.
        const StorePtr& store = m_stores.front();
        try {
            return makeFolder(store, store->defaultContactsFolder());
        } catch (const store::StoreError& e) {
            // Turns a store error into a failed automation call. The function has no return after
            // this, so failWith must not come back.
            failWith(com::E_FAIL, e.what());
        }
    }

    std::vector<StorePtr> m_stores;
    com::Variant m_folders;
};

}  // namespace

com::Variant makeNamespace(std::vector<StorePtr> stores) {
    return com::makeObject(new NamespaceObject(std::move(stores)));
}

}  // namespace outlook::server
