#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// MAPI's value types, the lower half of a property tag, and how large a value of each is. What a
// file format does beyond that (where it keeps a value, how it pads it) stays with the format.
namespace outlook::mapi::tags {

inline constexpr std::uint32_t kTypeNull = 0x0001;
inline constexpr std::uint32_t kTypeInt16 = 0x0002;
inline constexpr std::uint32_t kTypeInt32 = 0x0003;
inline constexpr std::uint32_t kTypeFloat = 0x0004;
inline constexpr std::uint32_t kTypeDouble = 0x0005;
inline constexpr std::uint32_t kTypeCurrency = 0x0006;
inline constexpr std::uint32_t kTypeApplicationTime = 0x0007;
inline constexpr std::uint32_t kTypeError = 0x000A;
inline constexpr std::uint32_t kTypeBoolean = 0x000B;
inline constexpr std::uint32_t kTypeObject = 0x000D;
inline constexpr std::uint32_t kTypeInt64 = 0x0014;
inline constexpr std::uint32_t kTypeString8 = 0x001E;
inline constexpr std::uint32_t kTypeUnicode = 0x001F;
inline constexpr std::uint32_t kTypeTime = 0x0040;
inline constexpr std::uint32_t kTypeGuid = 0x0048;
inline constexpr std::uint32_t kTypeBinary = 0x0102;
// A multi-valued type is a single-valued one with this bit set.
inline constexpr std::uint32_t kTypeMultiple = 0x1000;
inline constexpr std::uint32_t kTypeMultipleBinary = kTypeMultiple | kTypeBinary;

// The bytes one value of a single-valued type takes: 0 for null, 1 for a boolean; nothing for
// the types of variable length (strings, binary, objects), for multi-valued and unknown types.
std::optional<std::size_t> fixedSizeOf(std::uint32_t type);

// Strings, binary and objects: a value carries its own length.
bool hasVariableLength(std::uint32_t type);

}  // namespace outlook::mapi::tags
