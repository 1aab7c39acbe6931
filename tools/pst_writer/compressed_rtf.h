#pragma once

#include <string>
#include <string_view>

namespace pst_writer {

// RTF in the form PR_RTF_COMPRESSED holds it: LZFu, the LZ77 variant whose dictionary starts
// out holding a common RTF preamble.
std::string compressRtf(std::string_view rtf);

}  // namespace pst_writer
