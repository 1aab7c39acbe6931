#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compound_file_writer.h"
#include "property_value.h"

// The properties of one object of an item file (the message, a recipient) as its storage keeps
// them: the `__properties_version1.0` stream, a header and then a 16-byte entry per property
// (fixed-size values inline), and a `__substg1.0_TTTTTTTT` stream for each value of variable
// size, multi-valued ones as a stream of lengths and a stream per value.
namespace msg_writer {

using Properties = std::map<std::uint32_t, pst_writer::PropertyValue>;  // by tag

// header: what comes before the entries (32 bytes for the message, 8 for a recipient).
// codePage: Unicode strings are written as 8-bit strings (001E) in this Windows code page;
// nullopt: as they are.
void writeProperties(Storage& storage, const Properties& properties, const std::string& header,
                     std::optional<std::uint32_t> codePage);

// The stream name of a property's value: "__substg1.0_" and its tag in upper-case hex.
std::string valueStreamName(std::uint32_t tag);

}  // namespace msg_writer
