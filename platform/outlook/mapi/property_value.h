#pragma once

#include <cstdint>
#include <string>

namespace outlook::mapi {

// A property's value type (the low half of its tag) and its bytes as the file keeps them.
struct PropertyValue {
    std::uint16_t type = 0;
    std::string bytes;
};

}  // namespace outlook::mapi
