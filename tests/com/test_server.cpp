/*
 * Serves folder objects, and a class factory that makes them, to tests that call objects by member
 * name. A lookup turns the name into an id, which then selects a case in invokeMember; a case
 * fails by throwing DispatchError. Folder steps in before its base class in both stages, to shift
 * or refuse a lookup and to raise an error without a description. Objects are counted by
 * reference: the code that creates one must release its own reference or pass it on, or the live
 * object count checked after a test will not return to its baseline.
 */
#include "test_server.h"

#include "text/ascii_text.h"
#include "text/code_page.h"

namespace comtest {

const com::CLSID kClsid = {0x5A1E7E57, 0x7E57, 0x4C0D, {0x9A, 0x1B, 0, 0, 0, 0, 0, 0x42}};

namespace {

// Numbering starts at 1 because COM reserves 0, DISPID_VALUE, for the default member.
enum : com::DISPID {
    kName = 1,
    kCount,
    kItem,
    kJoin,
    kFlags,
    kRaise,
    kRaiseBlank,
    kPlain,
    kNothing,
    kAnswerFirst,
    kAnswerSecond,
    kRelay,
};

// ANSWER and LOCKED are missing on purpose: GetIDsOfNames settles both before it falls back to the
// base class.
constexpr com::MemberName kFolderMembers[] = {
    {u"NAME", kName},
    {u"COUNT", kCount},
    {u"ITEM", kItem},
    {u"JOIN", kJoin},
    {u"FLAGS", kFlags},
    {u"RAISE", kRaise},
    {u"RAISEBLANK", kRaiseBlank},
    {u"PLAIN", kPlain},
    {u"NOTHING", kNothing},
    {u"RELAY", kRelay},
};

// Ids belong to one class of object: 1 is the name on a Folder and MEMBER on a Plain.
constexpr com::DISPID kPlainMember = 1;
constexpr com::MemberName kPlainMembers[] = {{u"MEMBER", kPlainMember}};

// Being noreturn, it can end a function that returns a Variant without a return statement after
// it.
[[noreturn]] void notFound() {
    throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
}

}  // namespace

// The counter rises before the name is examined, so failed lookups count too. On a new folder,
// looking up Answer twice gives 1 % 2 = 1, the first id, then 2 % 2 = 0, the second. A lookup of
// another name in between shifts that order, and a caller that reuses an old id gets the same
// answer again.
com::HRESULT Folder::GetIDsOfNames(const std::u16string& name, com::LCID locale, com::DISPID* id) {
    ++m_lookups;
    const std::u16string upper = text::asciiUpper(name);
    if (upper == u"ANSWER") {
        *id = m_lookups % 2 ? kAnswerFirst : kAnswerSecond;
        return com::S_OK;
    }
    if (upper == u"LOCKED") return com::E_ACCESSDENIED;
    return DispatchObject::GetIDsOfNames(name, locale, id);
}

com::HRESULT Folder::Invoke(com::DISPID id, com::LCID locale, std::uint16_t flags,
                            const com::DISPPARAMS& params, com::Variant* result,
                            com::EXCEPINFO* exception) {
    // DispatchObject never reports an exception without a description; real servers may.
    if (id == kRaiseBlank) {
        // The scode is the one field written; the rest of the record stays as the caller passed
        // it.
        exception->scode = params.args.at(0).toInt();
        return com::DISP_E_EXCEPTION;
    }
    return DispatchObject::Invoke(id, locale, flags, params, result, exception);
}

std::span<const com::MemberName> Folder::memberNames() const {
    return kFolderMembers;
}

// The flags do not influence which case runs, so reading a property and calling a method reach the
// same code.
com::Variant Folder::invokeMember(com::DISPID id, std::uint16_t flags,
                                  const std::vector<com::Variant>& args) {
    switch (id) {
        case com::DISPID_VALUE:
        case kName:
            return com::Variant(m_name);
        case kCount:
            return com::Variant(m_children);
        case kItem: {
            const std::int32_t index = args.at(0).toInt();
            // With the default of 3 children, 1 to 3 pass while 0 and 4 throw.
            if (index < 1 || index > m_children) {
                throw com::DispatchError{com::DISP_E_BADINDEX, {}};
            }
            // The child starts with the default child count, not its parent's, so paths can go on:
            // item 1 of "Inbox/2" is "Inbox/2/1".
            return makeFolder(m_name + u"/" + text::fromCodePage(std::to_string(index)));
        }
        case kJoin: {
            std::string joined;
            for (std::size_t i = 0; i < args.size(); ++i) {
                if (i > 0) joined += ',';
                joined += args[i].toText();
            }
            // Without arguments the loop adds nothing and the result is an empty string.
            return com::Variant(std::string_view(joined));
        }
        case kFlags:
            return com::Variant(static_cast<std::int32_t>(flags));
        case kRaise:
            // The arguments come as description, then code, but DispatchError takes the code
            // first.
            throw com::DispatchError{args.at(1).toInt(), args.at(0).toWide()};
        case kRelay: {
            // Calls Raise on a child through the client side, so its OleError passes through here.
            const com::Variant child = makeFolder(m_name + u"/relay");
            return child.call("Raise", {args.at(0), args.at(1)});
        }
        case kPlain:
            return com::makeObject(new Plain);
        case kNothing:
            // This holds an object reference that is null, which is not the same as an empty
            // Variant: converting it fails, where an empty one gives "" or 0.
            return com::Variant(com::ComPtr<com::IDispatch>());
        case kAnswerFirst:
            return com::Variant("first");
        case kAnswerSecond:
            return com::Variant("second");
    }
    // Reached by an id without a case, such as kRaiseBlank if it came here without passing through
    // Folder::Invoke.
    notFound();
}

std::span<const com::MemberName> Plain::memberNames() const {
    return kPlainMembers;
}

com::Variant Plain::invokeMember(com::DISPID id, std::uint16_t, const std::vector<com::Variant>&) {
    if (id == kPlainMember) return com::Variant(true);
    notFound();
}

// The reference is added before the pointer goes out, so the caller owns it and must release it.
// For an unknown interface the pointer is set to null.
com::HRESULT Factory::QueryInterface(const com::IID& iid, void** object) {
    if (iid == com::IID_IUnknown || iid == com::IID_IClassFactory) {
        AddRef();
        *object = static_cast<com::IClassFactory*>(this);
        return com::S_OK;
    }
    *object = nullptr;
    return com::E_NOINTERFACE;
}

com::ULONG Factory::Release() {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const com::ULONG left = --m_references;
    if (left == 0) delete this;
    return left;
}

com::HRESULT Factory::CreateInstance(com::IUnknown* outer, const com::IID& iid, void** object) {
    if (outer) return com::CLASS_E_NOAGGREGATION;
    auto* folder = new Folder(u"Inbox");
    const com::HRESULT hr = folder->QueryInterface(iid, object);
    // Gives up the creator's reference. After a successful query the caller's reference keeps the
    // folder alive; after a failed one this call destroys it.
    folder->Release();
    return hr;
}

// No Release follows makeObject, unlike in CreateInstance: the creator's reference passes to the
// returned value.
com::Variant makeFolder(std::u16string name, Folder** raw) {
    auto* folder = new Folder(std::move(name));
    if (raw) *raw = folder;
    return com::makeObject(folder);
}

// The new factory starts with one reference, which belongs to this object until its destructor.
Registration::Registration() : m_factory(new Factory) {
    com::registerClass(kProgId, kClsid, m_factory);
}

Registration::~Registration() {
    // The class is unregistered first, so the registration never outlasts the reference held here.
    com::unregisterClass(kProgId);
    m_factory->Release();
}

}  // namespace comtest
