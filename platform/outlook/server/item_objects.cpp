/*
 * Presents a store folder's items to automation clients. A collection object hands each key to
 * findItem, which accepts a 1-based position and passes makeItem a 0-based index. makeItem reads
 * the record straight away and wraps it in an item object, or wraps the text of the read error
 * instead. An item object then answers property reads from its own immutable record, listing names
 * from tables built once per process.
 */
#include <array>
#include <memory>
#include <vector>

#include "com/dispatch_object.h"
#include "server/arguments.h"
#include "server/collection_object.h"
#include "server/object_model.h"
#include "store/item_kind.h"

namespace outlook::server {

namespace {

using store::ItemKind;
using store::ItemRecord;

// Holds no items itself: the count is asked of the folder at each call, and a lookup reads the
// item anew through findItem.
class ItemsObject final : public CollectionObject {
public:
    ItemsObject(StorePtr owner, const store::Folder& folder)
        : m_owner(std::move(owner)), m_folder(folder) {}

protected:
    std::size_t count() const override { return m_folder.itemCount(); }
    com::Variant item(const com::Variant& key) const override {
        return findItem(m_owner, m_folder, key);
    }

private:
    // Must be held as long as m_folder, which is a bare reference and does not keep the store
    // open.
    StorePtr m_owner;
    const store::Folder& m_folder;
};

// Ids of every item member; each kind offers its own subset, as Outlook's item classes do.
enum : com::DISPID {
    // Ids start at 1 because 0 is DISPID_VALUE, which invokeMember refuses. A new member needs an
    // id here, an entry in one of the tables below and a case in invokeMember.
    kClass = 1,
    kMessageClass,
    kSubject,
    kBody,
    kSize,
    kSenderName,
    kFullName,
    kEmail1Address,
    kMobileTelephoneNumber,
    kBusinessTelephoneNumber,
    kHomeTelephoneNumber,
    kPersonalHomePage,
    kDLName,
};

constexpr com::MemberName kCommon[] = {{u"CLASS", kClass},
                                       {u"MESSAGECLASS", kMessageClass},
                                       {u"SUBJECT", kSubject},
                                       {u"BODY", kBody},
                                       {u"SIZE", kSize}};
constexpr com::MemberName kSender[] = {{u"SENDERNAME", kSenderName}};
constexpr com::MemberName kContact[] = {{u"FULLNAME", kFullName},
                                        {u"EMAIL1ADDRESS", kEmail1Address},
                                        {u"MOBILETELEPHONENUMBER", kMobileTelephoneNumber},
                                        {u"BUSINESSTELEPHONENUMBER", kBusinessTelephoneNumber},
                                        {u"HOMETELEPHONENUMBER", kHomeTelephoneNumber},
                                        {u"PERSONALHOMEPAGE", kPersonalHomePage}};
constexpr com::MemberName kDistList[] = {{u"DLNAME", kDLName}};

// The members of each combination of groups, made once: an item object is made for every item
// read, so it points into these rather than copying its own.
std::span<const com::MemberName> membersOf(bool sender, bool contact, bool distList) {
    // A function-local static is initialised once even when threads race to it. The vectors never
    // change afterwards, so spans into them stay valid.
    static const auto tables = [] {
        std::array<std::vector<com::MemberName>, 8> made;
        // The index is a bit mask: 1 adds the sender name, 2 the contact members, 4 the list name.
        // Index 5, for example, holds the five common names plus SENDERNAME and DLNAME, seven in
        // all.
        for (std::size_t groups = 0; groups < made.size(); ++groups) {
            auto& members = made[groups];
            members.assign(std::begin(kCommon), std::end(kCommon));
            if (groups & 1) members.insert(members.end(), std::begin(kSender), std::end(kSender));
            if (groups & 2) members.insert(members.end(), std::begin(kContact), std::end(kContact));
            if (groups & 4) {
                members.insert(members.end(), std::begin(kDistList), std::end(kDistList));
            }
        }
        return made;
    }();
    // The bits must match those tested while building. A contact whose traits give no sender has
    // index 2: five common names and six contact ones.
    return tables[(sender ? 1 : 0) | (contact ? 2 : 0) | (distList ? 4 : 0)];
}

class ItemObject final : public com::DispatchObject {
public:
    explicit ItemObject(ItemRecord record)
        : m_record(std::make_shared<const ItemRecord>(std::move(record))) {
        // Read through m_record, since the parameter has already been moved from.
        const ItemKind kind = m_record->kind;
        m_members = membersOf(store::traitsOf(kind).hasSender, kind == ItemKind::Contact,
                              kind == ItemKind::DistributionList);
    }

    // A damaged item answers to every member name, and every member fails with the damage.
    explicit ItemObject(std::string damage)
        : m_damage(std::move(damage)), m_members(membersOf(true, true, true)) {}

protected:
    std::span<const com::MemberName> memberNames() const override { return m_members; }

    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) override {
        // Items have no default member and are read-only. This comes before the damage check, so a
        // damaged item also answers such calls with DISP_E_MEMBERNOTFOUND.
        if (id == com::DISPID_VALUE || !isPropertyGet(flags)) {
            throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
        }
        expectArguments(args, 0, 0);
        // m_record is null only for a damaged item; the dereference below relies on failWith not
        // returning.
        if (!m_record) failWith(com::E_FAIL, m_damage);
        const ItemRecord& r = *m_record;
        // The value shares the record's text: the client converts it once, to what it reads.
        const auto text = [this](const std::string& utf8) {
            // The aliasing constructor shares m_record's reference count but points at one string
            // inside it, so the text outlives this object without being copied.
            return com::Variant::fromUtf8(std::shared_ptr<const std::string>(m_record, &utf8));
        };
        // The id is not compared with m_members: narrowing by kind rests on the names memberNames
        // lists.
        switch (id) {
            case kClass:
                return com::Variant(store::traitsOf(r.kind).objectClass);
            case kMessageClass:
                return com::Variant(std::u16string(store::traitsOf(r.kind).messageClass));
            case kSubject:
                return text(r.subject);
            case kBody:
                return text(r.body);
            case kSize:
                return com::Variant(static_cast<std::int32_t>(r.size));
            case kSenderName:
                return text(r.senderName);
            case kFullName:
                return text(r.fullName);
            case kEmail1Address:
                return text(r.email1Address);
            case kMobileTelephoneNumber:
                return text(r.mobileTelephoneNumber);
            case kBusinessTelephoneNumber:
                return text(r.businessTelephoneNumber);
            case kHomeTelephoneNumber:
                return text(r.homeTelephoneNumber);
            case kPersonalHomePage:
                return text(r.personalHomePage);
            // A distribution list keeps its name in the subject, so DLName and Subject give the
            // same text.
            case kDLName:
                return text(r.subject);
        }
        throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
    }

private:
    // Shared rather than owned alone, so that text values handed out can keep the record alive.
    std::shared_ptr<const ItemRecord> m_record;
    std::string m_damage;
    // Points into the static tables of membersOf, hence nothing to free or copy per item.
    std::span<const com::MemberName> m_members;
};

}  // namespace

com::Variant makeItems(StorePtr owner, const store::Folder& folder) {
    return com::makeObject(new ItemsObject(std::move(owner), folder));
}

com::Variant findItem(StorePtr owner, const store::Folder& folder, const com::Variant& key) {
    const Key k = readKey(key);
    const std::size_t n = folder.itemCount();
    if (!k.position) {
        failWith(com::DISP_E_TYPEMISMATCH,
                 "Los elementos se buscan por su posición, no por un nombre");
    }
    // The test against 1 comes first, so a negative position is never cast to a huge unsigned
    // number. With three items, 1 to 3 pass; in an empty folder nothing does.
    if (*k.position < 1 || static_cast<std::size_t>(*k.position) > n) {
        failWith(com::DISP_E_BADINDEX, "El índice de elemento " + std::to_string(*k.position) +
                                           " está fuera de rango: la carpeta \"" + folder.name() +
                                           "\" tiene " + std::to_string(n) + " elementos");
    }
    // Clients count from 1 and the store from 0: position 3 reads index 2.
    return makeItem(std::move(owner), folder, static_cast<std::size_t>(*k.position - 1));
}

// The owner goes unused because an item object keeps its own record and no reference into the
// folder.
com::Variant makeItem(StorePtr, const store::Folder& folder, std::size_t index) {
    try {
        return com::makeObject(new ItemObject(folder.item(index)));
    } catch (const store::StoreError& e) {
        // The message is copied into the object because e ends with this handler. Exceptions other
        // than StoreError pass on to the caller.
        return com::makeObject(new ItemObject(std::string(e.what())));
    }
}

}  // namespace outlook::server
