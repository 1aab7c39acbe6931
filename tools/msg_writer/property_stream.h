#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "compound_file_writer.h"
#include "named_properties.h"
#include "property_value.h"

// The properties of one object of an item file (the message, a recipient) as its storage keeps
// them: the `__properties_version1.0` stream, a header and then a 16-byte entry per property
// (fixed-size values inline), and a `__substg1.0_TTTTTTTT` stream for each value of variable
// size, multi-valued ones as a stream of lengths and a stream per value.
namespace msg_writer {

using Properties = std::map<std::uint32_t, pst_writer::PropertyValue>;  // by tag

// header: what comes before the entries (32 bytes for the message, 8 for a recipient or an
// attachment). codePage: Unicode strings are written as 8-bit strings (001E) in this Windows
// code page; nullopt: as they are.
void writeProperties(Storage& storage, const Properties& properties, const std::string& header,
                     std::optional<std::uint32_t> codePage);

// The value streams alone, giving the entries of the property stream, for a caller that writes
// that stream itself.
std::string writeValues(Storage& storage, const Properties& properties,
                        std::optional<std::uint32_t> codePage);

// One entry of a property stream: the tag, the flags Outlook gives what it saves, and the
// fixed-size value's bytes or a variable-size value's size.
std::string propertyEntry(std::uint32_t tag, std::uint64_t value);

// The `__nameid_version1.0` storage of the map: its GUID, entry and (empty) string streams,
// and, withBuckets, the hash buckets that hold the entries again as Outlook writes them.
void writeNameMap(Storage& root, const pst_writer::NameMap& map, bool withBuckets);

}  // namespace msg_writer
