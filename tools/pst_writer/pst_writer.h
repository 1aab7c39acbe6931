#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "pst_description.h"

namespace pst_writer {

// Writes the store as a Unicode .pst file, replacing any file there. Throws std::runtime_error
// when the file cannot be written, std::length_error when the store holds more than the format
// allows.
void writePst(const std::filesystem::path& file, const Store& store);

// The CRC that the message store keeps of its password (PR_PST_PASSWORD).
std::uint32_t passwordChecksum(std::string_view password);

}  // namespace pst_writer
