#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "com/dispatch_object.h"
#include "com/variant.h"

// How each member of a server object may be called, checked in one place before the object
// answers: the kind of call it takes and how many arguments.
namespace outlook::server {

enum class CallKind { PropertyGet, Method, PropertyGetOrMethod, Any };

struct MemberUse {
    com::DISPID id;
    CallKind kind;
    std::size_t leastArguments;
    std::size_t mostArguments;
};

// The member a call reaches, DISPID_VALUE standing for the object's default member (the first
// use listed). Fails the call with DISP_E_MEMBERNOTFOUND for a member the object does not have or
// one called the wrong way, and DISP_E_BADPARAMCOUNT for a wrong number of arguments.
com::DISPID checkedMember(std::span<const MemberUse> uses, com::DISPID id, std::uint16_t flags,
                          const std::vector<com::Variant>& args);

}  // namespace outlook::server
