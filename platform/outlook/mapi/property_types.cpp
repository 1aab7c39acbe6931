/*
 * Sizes MAPI value types from a table, with the variable-length ones tested apart; a type in
 * neither group, such as multi-valued 0x1003, gets nullopt from one function and false from the
 * other.
 */
#include "mapi/property_types.h"

#include <array>

namespace outlook::mapi::tags {

namespace {

struct FixedSize {
    std::uint32_t type;
    std::uint8_t bytes;
};

constexpr std::array<FixedSize, 12> kFixedSizes = {{
    {kTypeNull, 0},
    {kTypeInt16, 2},
    {kTypeInt32, 4},
    {kTypeFloat, 4},
    {kTypeDouble, 8},
    {kTypeCurrency, 8},
    {kTypeApplicationTime, 8},
    {kTypeError, 4},
    {kTypeBoolean, 1},
    {kTypeInt64, 8},
    {kTypeTime, 8},
    {kTypeGuid, 16},
}};

}  // namespace

// Null yields a present 0, so callers must test the optional, not the number.
std::optional<std::size_t> fixedSizeOf(std::uint32_t type) {
    for (const FixedSize& entry : kFixedSizes) {
        if (entry.type == type) return entry.bytes;
    }
    return std::nullopt;
}

bool hasVariableLength(std::uint32_t type) {
    return type == kTypeString8 || type == kTypeUnicode || type == kTypeBinary ||
           type == kTypeObject;
}

}  // namespace outlook::mapi::tags
