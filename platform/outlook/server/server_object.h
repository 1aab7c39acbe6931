#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "com/dispatch_object.h"
#include "com/variant.h"

// The stand-in's objects: each lists its members by name and by use (the kind of call each takes
// and how many arguments), and a call is checked against that use in one place before the object
// answers it.
namespace outlook::server {

enum class CallKind { PropertyGet, Method, PropertyGetOrMethod, Any };

struct MemberUse {
    com::DISPID id;
    CallKind kind;
    std::size_t leastArguments;
    std::size_t mostArguments;
};

class ServerObject : public com::DispatchObject {
protected:
    // The first use listed is the object's default member (DISPID_VALUE). Both tables are static.
    ServerObject(std::span<const com::MemberName> names, std::span<const MemberUse> uses)
        : m_names(names), m_uses(uses) {}

    // Asked only for a member the object has, called the way its use says, with a number of
    // arguments within it; a call of DISPID_VALUE comes with the default member's id. A call
    // that fails those checks fails with DISP_E_MEMBERNOTFOUND or DISP_E_BADPARAMCOUNT.
    virtual com::Variant answer(com::DISPID id, const std::vector<com::Variant>& args) = 0;

private:
    std::span<const com::MemberName> memberNames() const final { return m_names; }
    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) final;

    std::span<const com::MemberName> m_names;
    std::span<const MemberUse> m_uses;
};

}  // namespace outlook::server
