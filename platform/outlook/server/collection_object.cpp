/*
 * Dispatches the calls common to collections, checking the arguments and then delegating to the
 * derived class's count() and item().
 */
#include "server/collection_object.h"

#include <cstdint>

#include "server/arguments.h"

namespace outlook::server {

namespace {

// Starts at 1 because 0 is DISPID_VALUE, the default member.
enum : com::DISPID { kCount = 1, kItem };

constexpr com::MemberName kCollectionMembers[] = {{u"COUNT", kCount}, {u"ITEM", kItem}};

}  // namespace

std::span<const com::MemberName> CollectionObject::memberNames() const {
    return kCollectionMembers;
}

com::Variant CollectionObject::invokeMember(com::DISPID id, std::uint16_t flags,
                                            const std::vector<com::Variant>& args) {
    switch (id) {
        case kCount:
            // Anything but a property get leaves the switch and fails as member not found, before
            // arguments are counted.
            if (!isPropertyGet(flags)) break;
            expectArguments(args, 0, 0);
            return com::Variant(static_cast<std::int32_t>(count()));
        case com::DISPID_VALUE:
        // Flags are not checked, so Item works both as a method and as a property.
        case kItem:
            expectArguments(args, 1, 1);
            return item(args[0]);
    }
    throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
}

}  // namespace outlook::server
