/*
 * Answers property lookups for one node from its PropertyContext. Numeric ids go straight to the
 * context, while a named property is first turned into an id by the shared NameToIdMap and then
 * read the same way.
 */
#include "pst/messaging/context_properties.h"

namespace outlook::pst {

namespace {

class ContextProperties final : public mapi::PropertySource {
public:
    ContextProperties(PropertyContext context, const NameToIdMap& names)
        : m_context(std::move(context)), m_names(names) {}

    std::optional<std::uint32_t> typeOf(std::uint32_t id) const override {
        // The interface takes 32-bit ids but the context 16-bit ones: without this test the cast
        // would turn 0x10037 into 0x0037 and answer for another property.
        if (id > 0xFFFF) return std::nullopt;
        return m_context.typeOf(static_cast<std::uint16_t>(id));
    }

    std::optional<mapi::PropertyValue> value(std::uint32_t id) const override {
        if (id > 0xFFFF) return std::nullopt;
        return m_context.value(static_cast<std::uint16_t>(id));
    }

    std::optional<mapi::PropertyValue> namedValue(const tags::NamedId& name) const override {
        // Throws when the map is damaged, while lookups by number keep working.
        const auto id = m_names.idOf(name);
        if (!id) return std::nullopt;
        return m_context.value(*id);
    }

private:
    PropertyContext m_context;
    const NameToIdMap& m_names;
};

}  // namespace

std::unique_ptr<mapi::PropertySource> contextProperties(PropertyContext context,
                                                        const NameToIdMap& names) {
    return std::make_unique<ContextProperties>(std::move(context), names);
}

}  // namespace outlook::pst
