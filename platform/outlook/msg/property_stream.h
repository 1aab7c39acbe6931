#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace outlook::msg {

// One entry of a property stream: the value type, and the 8 bytes that hold a fixed-size value
// or, for a variable-size one, its size.
struct PropertyEntry {
    std::uint16_t type = 0;
    std::uint64_t value = 0;
};

// The size of the header before the entries: the top-level message's is 32 bytes.
inline constexpr std::size_t kTopLevelHeaderSize = 32;

// The entries of a property stream (`__properties_version1.0`) by property id. Throws
// mapi::FormatError when the stream is shorter than its header or its entries do not fill it
// in 16-byte steps.
std::map<std::uint16_t, PropertyEntry> readPropertyStream(std::string_view stream,
                                                          std::size_t headerSize);

// The name of the stream that holds a variable-size value of a storage: "__substg1.0_" and the
// property's tag (id, then type) in upper-case hex. The writers of item files name theirs
// with it too.
std::string valueStreamName(std::uint32_t tag);

}  // namespace outlook::msg
