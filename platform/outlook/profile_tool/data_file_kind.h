#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// What kind of Outlook data file a file is, as the first bytes of its header say. The search for
// the user's files goes by this, never by a name alone: a file named .pst may be anything.
namespace outlook::profile_tool {

enum class DataFileKind {
    PstAnsi,     // Outlook 97 to 2002
    PstUnicode,  // Outlook 2003 and later
    OstAnsi,     // the offline file of Outlook 97 to 2002
    Ost2003,     // the offline file of Outlook 2003 to 2010, in the Unicode format
    Ost2013,     // the offline file of Outlook 2013 and later, with 4 KiB pages
};

// How many bytes from the file's start dataFileKind needs.
inline constexpr std::size_t kDataFileKindBytes = 12;

// The kind that a file's first bytes give: "!BDN", then at offset 8 the content type ("SM" a
// .pst, "SO" an .ost) and at offset 10 the format version, 16-bit little-endian. Nothing for
// anything else: too short, another signature, Outlook's personal address book ("AB"), which is
// no store, or a version no Outlook wrote.
std::optional<DataFileKind> dataFileKind(std::string_view firstBytes);

// The kind in the tool's words, in Spanish (UTF-8): ".pst Unicode", ".ost de Outlook 2013 o
// posterior".
const char* dataFileKindText(DataFileKind kind);

}  // namespace outlook::profile_tool
