#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "com/dispatch_object.h"
#include "com/variant.h"

// Checks shared by the server's members: flags, argument counts, how an index argument reads,
// and how a call fails with a description.
namespace outlook::server {

bool isPropertyGet(std::uint16_t flags);
bool isMethodCall(std::uint16_t flags);

// Fails the call with DISP_E_BADPARAMCOUNT unless the count is within [least, most].
void expectArguments(const std::vector<com::Variant>& args, std::size_t least, std::size_t most);

// Fails the call with the code and the description (UTF-8), which the client shows.
[[noreturn]] void failWith(com::HRESULT code, const std::string& utf8Description);

// An index argument: a number is a 1-based position, a text a name.
struct Key {
    std::optional<std::int32_t> position;
    std::u16string name;
};
Key readKey(const com::Variant& argument);

// Outlook finds folders by name without regard to letter case.
bool sameName(std::u16string_view a, std::u16string_view b);

}  // namespace outlook::server
