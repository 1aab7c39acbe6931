#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapi/property_source.h"

namespace outlook::tnef {

// A MAPI property list as TNEF encodes it (attMsgProps, attAttachment): a count, then each
// property's tag, its name when the id is a named one, and its values padded to 4 bytes.
// Strings and binaries give their bytes; a multi-valued property gives its values one after the
// other, each after its 32-bit length where the type has variable length. Throws
// mapi::FormatError from the constructor when the list runs past its bytes.
class PropertyList : public mapi::PropertySource {
public:
    explicit PropertyList(std::string_view bytes);

    std::optional<std::uint32_t> typeOf(std::uint32_t id) const override;
    std::optional<mapi::PropertyValue> value(std::uint32_t id) const override;
    std::optional<mapi::PropertyValue> namedValue(const mapi::tags::NamedId& name) const override;

private:
    struct Entry {
        std::uint32_t id = 0;
        std::optional<mapi::tags::NamedId> name;  // set for named properties with a numeric id
        mapi::PropertyValue value;
    };
    const Entry* find(std::uint32_t id) const;

    std::vector<Entry> m_entries;
};

}  // namespace outlook::tnef
