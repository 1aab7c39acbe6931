/*
 * Loads the named property map once, in the constructor, and answers lookups from it. A format
 * error met while loading is kept as text rather than thrown, and idOf raises it on every later
 * call.
 */
#include "pst/messaging/name_to_id_map.h"

#include <string_view>

#include "mapi/format_error.h"
#include "pst/format/property_tags.h"
#include "pst/ltp/property_context.h"

namespace outlook::pst {

NameToIdMap::NameToIdMap(const NodeDatabase& database) {
    try {
        read(database);
    } catch (const mapi::FormatError& failure) {
        m_ids = {};
        m_failure = std::string("el mapa de propiedades con nombre del archivo está dañado (") +
                    failure.what() + ")";
    }
}

void NameToIdMap::read(const NodeDatabase& database) {
    const auto node = database.findNode(kNameToIdMapNode);
    // Leaves m_ids empty without setting m_failure, so idOf finds no names instead of throwing.
    if (!node) return;
    const PropertyContext context(database, *node);
    const auto entries = context.value(tags::kNameidStreamEntry);
    if (!entries) return;
    const auto guids = context.value(tags::kNameidStreamGuid);
    // A missing GUID stream is passed as an empty view; only a missing entry stream ends the load.
    m_ids = mapi::NamedPropertyMap(guids ? std::string_view(guids->bytes) : std::string_view(),
                                   entries->bytes);
}

std::optional<std::uint16_t> NameToIdMap::idOf(const tags::NamedId& name) const {
    if (m_failure) throw mapi::FormatError(*m_failure);
    return m_ids.idOf(name);
}

}  // namespace outlook::pst
