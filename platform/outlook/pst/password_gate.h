#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

// A password-protected data file keeps only a checksum of its password, which a reader compares
// with what the user types; the data is not encrypted with it.
namespace outlook::pst {

// CRC-32 (polynomial 0xEDB88320, initial value 0, no final complement) of the password's bytes,
// as the file keeps it in PR_PST_PASSWORD.
std::uint32_t passwordChecksum(std::string_view password);

// Lets the file, protected by a password with this checksum, be opened, or throws
// store::PasswordRequired saying why not. Asks through store::passwordPrompt(), again after each
// wrong password, until the right one is given or the user cancels. Only an accepted file (by its
// canonical path) is remembered, so that reopening it later neither asks again nor needs the
// password; a cancelled one is asked for at its next opening. Without a prompt nothing is asked.
// Each password is wiped as soon as it has been checked.
void unlockProtectedFile(const std::filesystem::path& canonicalFile, std::uint32_t checksum);

}  // namespace outlook::pst
