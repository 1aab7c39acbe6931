#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace outlook::pst {

// The data of a block that the file keeps compressed (a zlib stream, in .ost files of Outlook
// 2013 and later), which must come to exactly the size the file declares for it. Throws
// mapi::FormatError for a damaged stream or one that comes to more or less; never makes more than
// that size.
std::string inflateBlock(std::string_view stored, std::size_t inflatedSize);

}  // namespace outlook::pst
