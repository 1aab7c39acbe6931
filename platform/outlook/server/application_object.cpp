#include "com/dispatch_object.h"
#include "server/arguments.h"
#include "server/object_model.h"
#include "server/opened_stores.h"
#include "server/profile.h"
#include "server/server_object.h"
#include "text/code_page.h"

namespace outlook::server {

namespace {

enum : com::DISPID { kName = 1, kGetNameSpace, kVersion };

constexpr com::MemberName kMembers[] = {
    {u"NAME", kName}, {u"GETNAMESPACE", kGetNameSpace}, {u"VERSION", kVersion}};

// Name is the default member.
constexpr MemberUse kUses[] = {{kName, CallKind::PropertyGet, 0, 0},
                               {kVersion, CallKind::PropertyGet, 0, 0},
                               {kGetNameSpace, CallKind::Method, 1, 1}};

class ApplicationObject final : public ServerObject {
public:
    ApplicationObject() : ServerObject(kMembers, kUses) {}

protected:
    com::Variant answer(com::DISPID id, const std::vector<com::Variant>& args) override {
        switch (id) {
            case kVersion:
                return com::Variant(std::u16string(u"16.0.0.0"));
            case kGetNameSpace:
                return getNameSpace(args[0]);
            default:  // kName, the default member
                return com::Variant(std::u16string(u"Outlook"));
        }
    }

private:
    static com::Variant getNameSpace(const com::Variant& type) {
        if (type.type() != com::Variant::Type::String || !sameName(type.toWide(), u"MAPI")) {
            failWith(com::E_INVALIDARG, "El único espacio de nombres es \"MAPI\"");
        }
        // Every connection reads the profile again, so an edited profile applies at the next
        // command; the stores themselves stay open between connections.
        return makeNamespace(openProfileStores(readProfile(profileLocation())));
    }
};

}  // namespace

com::Variant makeApplication() {
    return com::makeObject(new ApplicationObject);
}

}  // namespace outlook::server
