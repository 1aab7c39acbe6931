#pragma once

#include <stdexcept>

namespace outlook::mapi {

// The file's structures contradict each other or the file: a size or offset past its end, a
// checksum that does not match, a tree that loops or is deeper than the format allows. what() is
// a short reason, for the caller to put in context.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace outlook::mapi
