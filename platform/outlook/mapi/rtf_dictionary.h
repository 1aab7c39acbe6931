#pragma once

#include <string_view>

namespace outlook::mapi {

// What the dictionary of compressed RTF (LZFu) holds before the first byte, as the format
// publishes it: common RTF, so that even the start of a document compresses.
inline constexpr std::string_view kRtfDictionaryPreamble =
    "{\\rtf1\\ansi\\mac\\deff0\\deftab720{\\fonttbl;}{\\f0\\fnil \\froman \\fswiss \\fmodern "
    "\\fscript \\fdecor MS Sans SerifSymbolArialTimes New RomanCourier{\\colortbl\\red0\\green0"
    "\\blue0\r\n\\par \\pard\\plain\\f0\\fs20\\b\\i\\u\\tab\\tx";

}  // namespace outlook::mapi
