#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include "text/text_list.h"

namespace text {

// Hands the lines over in UTF-8, each line ended by CR LF, as a text box holds them, to `take`,
// in order, in slices of about half a megabyte. With `helpers` above zero that many threads
// convert the slices ahead while `take` has the one before; a few slices wait at most. Once
// `stop` is set no more slices are handed over.
void forEachUtf8Slice(const text::TextList& lines, std::size_t helpers,
                      const std::function<void(const std::string&)>& take,
                      const std::atomic<bool>& stop);

// The bytes the lines take in UTF-8, each ended by CR LF, counted on this thread and `helpers`
// others.
std::size_t utf8SizeOfLines(const text::TextList& lines, std::size_t helpers);

// The threads worth converting on beside the one that takes the slices.
std::size_t utf8SliceHelpers();

}  // namespace text
