#pragma once

#include <cstdint>
#include <optional>

namespace outlook::mapi {

// The Windows ANSI code page of a locale (an LCID, as PR_MESSAGE_LOCALE_ID holds it): what an
// ANSI program on a system of that locale wrote its 8-bit strings in. Nothing for a locale that
// has only Unicode or that the table does not know.
std::optional<std::uint32_t> ansiCodePageOfLocale(std::uint32_t lcid);

}  // namespace outlook::mapi
