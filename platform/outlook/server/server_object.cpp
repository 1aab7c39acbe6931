/*
 * Checks a call against the object's table of uses, by member id, kind of call and number of
 * arguments, before the derived object's answer runs.
 */
#include "server/server_object.h"

#include "server/arguments.h"

namespace outlook::server {

namespace {

bool allows(CallKind kind, std::uint16_t flags) {
    switch (kind) {
        case CallKind::PropertyGet:
            return isPropertyGet(flags);
        case CallKind::Method:
            return isMethodCall(flags);
        case CallKind::PropertyGetOrMethod:
            return isPropertyGet(flags) || isMethodCall(flags);
        case CallKind::Any:
            break;
    }
    return true;
}

}  // namespace

com::Variant ServerObject::invokeMember(com::DISPID id, std::uint16_t flags,
                                        const std::vector<com::Variant>& args) {
    if (id == com::DISPID_VALUE && !m_uses.empty()) id = m_uses.front().id;
    for (const MemberUse& use : m_uses) {
        if (use.id != id) continue;
        // The first use with this id decides: a call of the wrong kind leaves the loop for the
        // same DISP_E_MEMBERNOTFOUND as an unknown id.
        if (!allows(use.kind, flags)) break;
        expectArguments(args, use.leastArguments, use.mostArguments);
        return answer(id, args);
    }
    throw com::DispatchError{com::DISP_E_MEMBERNOTFOUND, {}};
}

}  // namespace outlook::server
