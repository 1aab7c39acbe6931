#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace com {

// A 128-bit identifier of a class or an interface, laid out as Windows' GUID.
struct GUID {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    bool operator==(const GUID&) const = default;
};

using CLSID = GUID;
using IID = GUID;

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::string toString(const GUID& guid);

}  // namespace com
