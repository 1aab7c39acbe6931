#pragma once

#include <string>
#include <string_view>

namespace outlook::mapi {

// The RTF of a message's compressed RTF property (PR_RTF_COMPRESSED): LZ77 over a 4 KiB
// dictionary primed with common RTF ("LZFu"), or stored as it is ("MELA"). Throws FormatError
// when the header or the compressed data is damaged; never writes more than the header's raw
// size, which is itself held to what the compressed bytes can give.
std::string decompressRtf(std::string_view compressed);

}  // namespace outlook::mapi
