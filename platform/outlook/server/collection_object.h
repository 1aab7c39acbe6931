#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "com/dispatch_object.h"
#include "com/variant.h"

namespace outlook::server {

// What Outlook's collections (Folders, Items) answer to: Count, and Item(key), which is also
// the collection's default member. Each collection says how many it holds and how a key finds
// one of them.
class CollectionObject : public com::DispatchObject {
protected:
    virtual std::size_t count() const = 0;
    virtual com::Variant item(const com::Variant& key) const = 0;

    std::span<const com::MemberName> memberNames() const final;
    com::Variant invokeMember(com::DISPID id, std::uint16_t flags,
                              const std::vector<com::Variant>& args) final;
};

}  // namespace outlook::server
